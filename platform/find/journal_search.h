#pragma once
// Find in a text box: the find bar's word, under its rules, searched straight in the box's
// bytes. Typing moves to the nearest match from where the search started; next and previous
// go round the ends; the matches in view are marked; the count is made a stretch at a time
// between events, so counting the matches of a large journal never holds the window up.
#include "core/search/search_rules.h"
#include "core/search/text_search.h"
#include "platform/find/find_bar.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string_view>

class QTimer;

namespace tormel {

class RomajiReading;
class TextBox;

class JournalSearch : public QObject {
    Q_OBJECT
public:
    JournalSearch(TextBox *box, FindBar *bar);
    ~JournalSearch() override;

    // Opens the bar on the selection of the box that has the focus, when it is one line, else
    // on the last word; the search starts from the caret.
    void openOnSelection();
    void findNext();
    void findPrevious();
    // Closes the bar; the box gets the focus back with the match still selected.
    void close();

    // How many bytes a turn of the event loop searches at most.
    static constexpr std::size_t stretch = std::size_t(4) << 20;

private:
    // Opens the bar on this word; an empty one keeps the last.
    void open(const QString &word);
    std::string_view text() const;
    bool readyToMove();
    void restart();
    bool compile();
    void seek(std::size_t from, std::size_t until, bool wrapped);
    void select(const Found &found, FindBar::Wrap wrap);
    void startCount();
    void countStretch();
    void markMatchesInView();
    void clearMarks();

    TextBox *box_;
    FindBar *bar_;
    std::unique_ptr<TextSearch> search_;
    std::unique_ptr<RomajiReading> romaji_;
    bool romajiTried_ = false;
    std::size_t origin_ = 0;
    std::optional<Found> current_;
    // The nearest match is sought in stretches too: from the origin to the end, then round.
    QTimer *seeker_;
    std::size_t seekAt_ = 0, seekUntil_ = 0;
    bool seekWrapped_ = false;
    QTimer *counter_;
    std::size_t countAt_ = 0, counted_ = 0, before_ = 0;
};

} // namespace tormel
