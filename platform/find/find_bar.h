#pragma once
// The bar at the bottom of the window where the journal is searched: the word, the rules as
// toggles, the way forward and back, and what the search found ("12 / 345", none, wrapped
// round). It knows nothing of the text; the search listens to it and tells it what it found.
#include "core/search/search_rules.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace tormel {

class FindBar : public QWidget {
    Q_OBJECT
public:
    // The bar lies over the bottom of its parent, the width of it, while it is open: opening
    // it moves nothing else in the window.
    explicit FindBar(QWidget *parent);

    // Shows the bar with the word selected in its field, the field focused.
    void open(const QString &word);
    QString word() const;
    QLineEdit *field() const { return field_; }

    // The rules the user chose, kept as chosen (the settings file's) ...
    SearchRules rules() const;
    void setRules(const SearchRules &rules);
    // ... and the ones a search applies: no romaji without its dictionary.
    SearchRules activeRules() const;
    // A romaji reading needs a sound dictionary; without one the toggle is off and says why.
    void setRomajiUnavailable(const QString &why);
    bool romajiUnavailable() const;
    QString romajiReason() const;
    // The longest word the field takes; a longer paste is cut, and the bar says so.
    static constexpr int longestWord = 32767;

    enum class Wrap { None, ToTop, ToBottom };
    // A match was selected: by going round the end of the journal, or not.
    void showMoved(Wrap wrap);
    // Which match of how many is selected: index from 1, 0 while the count goes on.
    void showCount(qsizetype index, qsizetype count);
    // How many matches there are, when none of them is selected.
    void showTotal(qsizetype count);
    void showNotFound();
    // A short remark before the figures (a limit the word met), the whole of it in the
    // tooltip, until the next clearStatus.
    void showRemark(const QString &remark, const QString &detail = {});
    void clearStatus();

signals:
    void wordChanged();
    void rulesChanged();
    void nextWanted();
    void previousWanted();
    void closeWanted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeAtTheBottom();
    QToolButton *toggle(const QString &text, const QString &meaning);

    QLineEdit *field_;
    QToolButton *ignoreCase_;
    QToolButton *ignoreWidth_;
    QToolButton *kanaAlike_;
    QToolButton *romaji_;
    void showStatus();

    QLabel *status_;
    QString remark_;
    QString wrapNote_;
    QString countText_;
};

} // namespace tormel
