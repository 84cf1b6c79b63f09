/*
 * Builds a find bar along the bottom edge of its parent and reports what the user does as signals,
 * leaving the search itself to whoever listens. The word and the rules are held by the field and
 * the buttons themselves, so the getters read the widgets. The status text is joined from a
 * remark, a wrap note and a count, which are kept apart so that one can change while the others
 * stay. One event filter serves both the field's keys and the parent's resizes.
 */
#include "platform/find/find_bar.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace tormel {

// The parent must not be null, since the bar takes its place from it and watches it. toggle() can
// run in the initialiser list because it needs only the finished QWidget base and none of the
// members.
FindBar::FindBar(QWidget *parent)
    : QWidget(parent)
    , field_(new QLineEdit(this))
    , ignoreCase_(toggle(QStringLiteral("Aa"), QStringLiteral("英字の大文字と小文字を区別しない")))
    , ignoreWidth_(toggle(QStringLiteral("全半"), QStringLiteral("全角と半角を区別しない")))
    , kanaAlike_(toggle(QStringLiteral("かな"), QStringLiteral("ひらがなとカタカナを区別しない")))
    , romaji_(toggle(QStringLiteral("ローマ字"), QStringLiteral("ローマ字の読みで探す")))
    , status_(new QLabel(this))
{
    setObjectName(QStringLiteral("findBar"));
    setAutoFillBackground(true);
    setAccessibleName(QStringLiteral("検索"));
    field_->setObjectName(QStringLiteral("findField"));
    field_->setAccessibleName(QStringLiteral("検索する文字列"));
    field_->setClearButtonEnabled(true);
    field_->installEventFilter(this);
    // A longer text is cut to this length, whether it is typed, pasted or passed to open().
    field_->setMaxLength(longestWord);
    status_->setObjectName(QStringLiteral("findStatus"));
    // "末尾から先頭へ 12345 / 67890" fits without the bar changing its layout.
    status_->setMinimumWidth(status_->fontMetrics().horizontalAdvance(QStringLiteral("末尾から先頭へ 00000 / 00000")) + 8);
    status_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *back = new QToolButton(this);
    back->setText(QStringLiteral("▲"));
    back->setToolTip(QStringLiteral("前を検索 (Shift+Enter)"));
    back->setAccessibleName(QStringLiteral("前を検索"));
    auto *forward = new QToolButton(this);
    forward->setText(QStringLiteral("▼"));
    forward->setToolTip(QStringLiteral("次を検索 (Enter)"));
    forward->setAccessibleName(QStringLiteral("次を検索"));
    auto *close = new QToolButton(this);
    close->setText(QStringLiteral("×"));
    close->setToolTip(QStringLiteral("閉じる (Esc)"));
    close->setAccessibleName(QStringLiteral("検索を閉じる"));

    auto *wordRow = new QHBoxLayout;
    wordRow->addWidget(field_, 1);
    wordRow->addWidget(back);
    wordRow->addWidget(forward);
    wordRow->addWidget(close);
    auto *rulesRow = new QHBoxLayout;
    for (QToolButton *rule : {ignoreCase_, ignoreWidth_, kanaAlike_, romaji_})
        rulesRow->addWidget(rule);
    rulesRow->addWidget(status_, 1, Qt::AlignRight);
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(2, 2, 2, 2);
    rows->setSpacing(1);
    rows->addLayout(wordRow);
    rows->addLayout(rulesRow);

    connect(field_, &QLineEdit::textChanged, this, &FindBar::wordChanged);
    connect(back, &QToolButton::clicked, this, &FindBar::previousWanted);
    connect(forward, &QToolButton::clicked, this, &FindBar::nextWanted);
    connect(close, &QToolButton::clicked, this, &FindBar::closeWanted);
    for (QToolButton *rule : {ignoreCase_, ignoreWidth_, kanaAlike_, romaji_})
        connect(rule, &QToolButton::toggled, this, &FindBar::rulesChanged);
    // The bar's geometry is set by hand, so it has to hear of the parent's resizes to stay at the
    // bottom.
    parent->installEventFilter(this);
    // Hidden explicitly, or the bar would appear together with its parent; open() shows it.
    hide();
}

void FindBar::placeAtTheBottom()
{
    // In a parent 600 wide and 400 high, a bar whose hint is 60 high is placed at y = 340 over the
    // full width.
    const int height = sizeHint().height();
    setGeometry(0, parentWidget()->height() - height, parentWidget()->width(), height);
}

QToolButton *FindBar::toggle(const QString &text, const QString &meaning)
{
    auto *button = new QToolButton(this);
    button->setText(text);
    button->setCheckable(true);
    button->setToolTip(meaning);
    button->setAccessibleName(meaning);
    // On is the selection's colours, off the button's own: the two apart in any theme, light
    // or dark; a screen reader hears the checked state of the checkable button.
    button->setStyleSheet(QStringLiteral(
        "QToolButton { padding: 1px 4px; border: 1px solid palette(mid); border-radius: 3px; }"
        "QToolButton:checked { background: palette(highlight); color: palette(highlighted-text);"
        " border-color: palette(highlight); font-weight: bold; }"
        "QToolButton:!checked { background: palette(button); color: palette(button-text); }"
        "QToolButton:disabled { color: palette(mid); background: palette(window); }"));
    return button;
}

void FindBar::open(const QString &word)
{
    // An empty word keeps the one from the last search. A different word makes the field emit
    // textChanged, so wordChanged goes out before the bar is shown.
    if (!word.isEmpty())
        field_->setText(word);
    placeAtTheBottom();
    show();
    // Brings the bar in front of its siblings, which share the parent's area with it.
    raise();
    // With the whole word selected, typing replaces it at once.
    field_->selectAll();
    field_->setFocus(Qt::ShortcutFocusReason);
}

QString FindBar::word() const
{
    return field_->text();
}

SearchRules FindBar::rules() const
{
    // The values are matched by position, so their order must stay that of the fields in
    // SearchRules.
    return {ignoreCase_->isChecked(), ignoreWidth_->isChecked(), kanaAlike_->isChecked(), romaji_->isChecked()};
}

// rules() tells what is checked, this what can be applied: with the romaji button checked but
// disabled, rules() has romaji true and this has it false.
SearchRules FindBar::activeRules() const
{
    SearchRules active = rules();
    active.romaji = active.romaji && romaji_->isEnabled();
    return active;
}

bool FindBar::romajiUnavailable() const
{
    return !romaji_->isEnabled();
}

QString FindBar::romajiReason() const
{
    // The tool tip holds the reason only after setRomajiUnavailable() has replaced the button's
    // usual meaning with it, hence the test first.
    return romaji_->isEnabled() ? QString() : romaji_->toolTip();
}

void FindBar::setRules(const SearchRules &rules)
{
    // Blocks the bar's own signals until the method returns, so setting the buttons sends no
    // rulesChanged. The buttons' signals are not blocked, and they still redraw.
    const QSignalBlocker blocker(this);
    ignoreCase_->setChecked(rules.ignoreCase);
    ignoreWidth_->setChecked(rules.ignoreWidth);
    kanaAlike_->setChecked(rules.kanaAlike);
    romaji_->setChecked(rules.romaji);
}

// The check mark is left alone, so rules() goes on reporting the user's choice while activeRules()
// leaves it out.
void FindBar::setRomajiUnavailable(const QString &why)
{
    romaji_->setEnabled(false);
    romaji_->setToolTip(why);
    romaji_->setAccessibleDescription(why);
}

void FindBar::showMoved(Wrap wrap)
{
    // The note outlives later counts and goes with the next move that does not wrap, with
    // showNotFound() or with clearStatus(). Its trailing space parts it from the count.
    wrapNote_ = wrap == Wrap::ToTop      ? QStringLiteral("末尾から先頭へ ")
                : wrap == Wrap::ToBottom ? QStringLiteral("先頭から末尾へ ")
                                         : QString();
    showStatus();
}

void FindBar::showCount(qsizetype index, qsizetype count)
{
    // The index counts from 1: 3 of 12 shows "3 / 12". Zero or less means the position is not
    // known, and an ellipsis stands in for both numbers.
    countText_ = index > 0 ? QStringLiteral("%1 / %2").arg(index).arg(count) : QStringLiteral("…");
    showStatus();
}

void FindBar::showTotal(qsizetype count)
{
    // A total has no position: 12 shows as "12 件", after whatever remark and wrap note are set.
    countText_ = QStringLiteral("%1 件").arg(count);
    showStatus();
}

void FindBar::showRemark(const QString &remark, const QString &detail)
{
    remark_ = remark.isEmpty() ? QString() : remark + QLatin1Char(' ');
    // Without a detail the tool tip repeats the remark; with both empty it is cleared.
    status_->setToolTip(detail.isEmpty() ? remark : detail);
    showStatus();
}

void FindBar::showNotFound()
{
    // A search without a hit has not wrapped, so the old note must go. The remark and its tool tip
    // stay.
    wrapNote_.clear();
    countText_ = QStringLiteral("見つかりません");
    showStatus();
}

void FindBar::clearStatus()
{
    remark_.clear();
    // The tool tip belongs to the remark and is cleared with it.
    status_->setToolTip({});
    wrapNote_.clear();
    countText_.clear();
    showStatus();
}

void FindBar::showStatus()
{
    // Empty pieces leave no gap, as the remark and the note bring their own spaces: a wrap to the
    // first of 12 hits reads "末尾から先頭へ 1 / 12".
    status_->setText(remark_ + wrapNote_ + countText_);
}

// Enter goes on, Shift+Enter back, Esc closes: the keys of every find bar.
bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    // The parent's event is not consumed: it passes on below, and the parent still handles its own
    // resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        placeAtTheBottom();
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Qt names the main key Return and the keypad's Enter; both count.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Shift is tested first, because the plain Enter branch below would take Shift+Enter as
        // well.
        if (enter && key->modifiers().testFlag(Qt::ShiftModifier)) {
            emit previousWanted();
            // True ends the event here, so the field does not handle the key a second time.
            return true;
        }
        if (enter) {
            emit nextWanted();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            emit closeWanted();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tormel
