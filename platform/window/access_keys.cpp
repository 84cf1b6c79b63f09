/*
 * Works in two passes over the level: the first collects the keys in use, the second lets the
 * first holder of a key keep it and rewrites later ones, so of F, F and Z the second F becomes Y.
 */
#include "platform/window/access_keys.h"

#include <QAction>
#include <QSet>

namespace tormel {

namespace {

// "&&" is Qt's escape for a literal ampersand and is skipped as a pair: "A && &B" yields B.
// Without a key the result is a null QChar.
QChar accessKeyOf(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u'&') {
            if (text[i + 1] != u'&')
                return text[i + 1].toUpper();
            ++i;
        }
    }
    return {};
}

// oldKey comes uppercased from accessKeyOf, while the text may hold the lower-case letter.
QString withAccessKey(QString text, QChar oldKey, QChar newKey)
{
    const QString marker = QStringLiteral("&") + oldKey;
    const auto at = text.indexOf(marker, 0, Qt::CaseInsensitive);
    return text.replace(at, marker.size(), QStringLiteral("&") + newKey);
}

} // namespace

void makeAccessKeysDistinct(const QList<QAction *> &level)
{
    // A free key is one that no item of the level uses, earlier or later.
    QSet<QChar> used;
    for (const QAction *item : level)
        used.insert(accessKeyOf(item->text()));
    QSet<QChar> taken;
    for (QAction *item : level) {
        const QChar key = accessKeyOf(item->text());
        if (key.isNull())
            continue;
        if (!taken.contains(key)) {
            taken.insert(key);
            continue;
        }
        // Recording the new key in used keeps it from the next duplicate. With A to Z all in use,
        // the item keeps its repeated key.
        for (char16_t candidate = u'Z'; candidate >= u'A'; --candidate) {
            if (!used.contains(QChar(candidate))) {
                item->setText(withAccessKey(item->text(), key, QChar(candidate)));
                used.insert(QChar(candidate));
                break;
            }
        }
    }
}

} // namespace tormel
