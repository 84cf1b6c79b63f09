#pragma once
// The timestamps' regional values, read from the system's locale, and again whenever the
// locale changes under the window (the desktop's regional settings changed while it runs).
#include "core/time/regional_settings.h"

#include <QObject>

class QWidget;

namespace tormel {

class SystemRegionalSettings : public QObject {
public:
    explicit SystemRegionalSettings(QWidget &window);

    const RegionalSettings &current() const { return current_; }
    // A seam for tests: these values until the locale changes.
    void set(RegionalSettings regional) { current_ = std::move(regional); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    RegionalSettings current_;
};

} // namespace tormel
