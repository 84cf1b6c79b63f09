#pragma once
#include <QString>

namespace tormel {

// Application title, main window caption and caption of every message box.
inline QString productTitle() { return QStringLiteral("トルメリ"); }

} // namespace tormel
