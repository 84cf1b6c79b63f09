#pragma once
// Find in a text box: the find bar's word, under its rules, searched straight in the box's
// bytes. Typing moves to the nearest match from where the search started; next and previous
// go on from the box's selection as it is, round the ends; the matches in view are marked.
// Every search runs a stretch at a time between events, so a journal of any size never holds
// the window up. One pass over the journal finds the nearest match and counts them all, and
// its list of matches serves next and previous until the journal changes.
#include "core/search/romaji_reading.h"
#include "core/search/search_rules.h"
#include "core/search/text_search.h"
#include "platform/find/find_bar.h"
#include "platform/find/romaji_dictionary_for_tests.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <future>
#include <utility>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QTimer;

namespace tormel {

class TextBox;

class JournalSearch : public QObject {
    Q_OBJECT
public:
    JournalSearch(TextBox *box, FindBar *bar, std::string romajiDictionary = romajiDictionaryInUse());
    ~JournalSearch() override;

    // Opens the bar on the selection of the box that has the focus, when it is one line, else
    // on the last word; the search starts from the caret.
    void openOnSelection();
    void findNext();
    void findPrevious();
    // Closes the bar; the box gets the focus back with the match still selected.
    void close();

    // How many bytes a turn of the event loop searches at most, and at first: the stretch
    // grows while a turn costs little and shrinks when it costs much (a romaji reading's
    // pattern can cost a hundred times a plain word's per byte).
    static constexpr std::size_t stretch = std::size_t(4) << 20;
    static constexpr std::size_t firstStretch = std::size_t(64) << 10;
    // The most match positions kept for next, previous and the index (8 bytes each).
    static constexpr std::size_t keptMatches = std::size_t(1) << 21;

private:
    // What the user had when a search began: it may select its match only while that holds
    // (the focus where it was, the selection unmoved, the box unchanged).
    struct Expectation {
        bool mayMove = false;
        QPointer<QWidget> focus;
        long selectionStart = 0, selectionEnd = 0;
    };
    // The pass that counts every match, from the origin to the end, then from the top to the
    // origin; while seeking, its first match is the nearest one.
    struct Tally {
        bool running = false, complete = false, capped = false, seeking = false;
        std::uint64_t version = 0;
        std::size_t origin = 0, at = 0;
        bool wrapped = false;
        std::vector<std::size_t> starts, wrappedStarts;
        std::size_t total = 0;
        Expectation expectation;
    };
    // Next or previous when the tally cannot answer: a stretch at a time, round the end.
    struct Walk {
        bool running = false, forward = true, wrapped = false;
        std::size_t from = 0, at = 0;
        Expectation expectation;
    };

    // Opens the bar on this word; an empty one keeps the last.
    void open(const QString &word);
    std::string_view text() const;
    Expectation expectationNow() const;
    bool stillAsExpected(const Expectation &expectation) const;
    bool readyToMove();
    void move(bool forward);
    void restart();
    enum class Compiled { Search, Nothing, WaitingForTheDictionary };
    Compiled compile();
    // The dictionary loads on a thread of its own (a tenth of a second), from the moment a
    // romaji search may come.
    void startLoadingRomaji();
    bool romajiLoaded();
    void startTally(bool seeking, const Expectation &expectation, bool stepNow);
    void tallyStep();
    // The next stretch's size from what this one cost.
    void adaptStretch(qint64 nanoseconds);
    void startWalk(bool forward, const Expectation &expectation, bool stepNow);
    void walkStep();
    void journalChanged();
    void deliver(std::size_t start, FindBar::Wrap wrap, const Expectation &expectation);
    void select(const Found &found, FindBar::Wrap wrap);
    void scrollIntoView(const Found &found);
    void showIndex();
    void markMatchesInView();
    void clearMarks();

    TextBox *box_;
    FindBar *bar_;
    std::string romajiDictionary_;
    std::unique_ptr<TextSearch> search_;
    std::unique_ptr<RomajiReading> romaji_;
    bool romajiTried_ = false;
    std::future<std::pair<std::unique_ptr<RomajiReading>, std::string>> romajiLoad_;
    // Where the typing-driven search starts; after a change of the journal, from the live
    // selection at the next search.
    std::size_t origin_ = 0;
    bool originStale_ = false;
    // Each change of the box's text counts one up: what was found in another version is stale.
    std::uint64_t version_ = 1;
    std::optional<Found> current_;
    Tally tally_;
    Walk walk_;
    std::size_t stretch_ = firstStretch;
    QTimer *tallyTimer_;
    QTimer *walkTimer_;
    QTimer *romajiWait_;
};

} // namespace tormel
