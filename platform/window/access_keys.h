#pragma once
// Keeps the access keys of one menu level distinct: an item whose "(&X)" repeats an earlier
// item's key gets a free one, tried from the end of the alphabet.
#include <QList>

class QAction;

namespace tormel {

void makeAccessKeysDistinct(const QList<QAction *> &level);

} // namespace tormel
