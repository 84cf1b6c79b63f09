/*
 * Drives a find bar over a text box with timers on the event loop instead of one long search. A
 * change of word or rules goes through restart, which compiles the pattern and starts a tally that
 * both seeks the nearest match from the origin and counts the matches, stretch by stretch. Next
 * and previous use the tally's list once it is whole, and until then a separate walk. Both hand a
 * match's start to deliver, which selects it only if focus and selection are as they were. Results
 * belong to a version of the text, which each change of the journal raises.
 */
#include "platform/find/journal_search.h"

#include "core/search/search_pattern.h"
#include "platform/boxes/box_indicators.h"
#include "platform/boxes/scintilla_colour.h"
#include "platform/boxes/text_box.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPalette>
#include <QTimer>

#include <algorithm>
#include <stdexcept>
#include <system_error>

namespace tormel {

namespace {

using Sci = QsciScintillaBase;


// How far back from a match its entry's date line is looked for.
constexpr long dateLineReach = 200;

// True for a line wholly in square brackets with at least one byte between them: "[x]" passes,
// "[]" and "[x] y" do not.
bool isDateLine(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    return line.size() >= 3 && line.front() == '[' && line.back() == ']';
}

} // namespace

JournalSearch::JournalSearch(TextBox *box, FindBar *bar, std::string romajiDictionary)
    : QObject(box)
    , box_(box)
    , bar_(bar)
    , romajiDictionary_(std::move(romajiDictionary))
    , tallyTimer_(new QTimer(this))
    , walkTimer_(new QTimer(this))
    , romajiWait_(new QTimer(this))
{
    romajiWait_->setSingleShot(true);
    // The dictionary may load on another thread, so its end is polled here every 10 ms. The
    // restart that follows compiles the word again, now with the reading or without it.
    connect(romajiWait_, &QTimer::timeout, this, [this] {
        if (romajiLoaded())
            restart();
        else
            romajiWait_->start(10);
    });
    tallyTimer_->setSingleShot(true);
    walkTimer_->setSingleShot(true);
    connect(tallyTimer_, &QTimer::timeout, this, &JournalSearch::tallyStep);
    connect(walkTimer_, &QTimer::timeout, this, &JournalSearch::walkStep);
    connect(bar_, &FindBar::wordChanged, this, &JournalSearch::restart);
    connect(bar_, &FindBar::rulesChanged, this, [this] {
        if (bar_->activeRules().romaji)
            startLoadingRomaji();
        restart();
    });
    connect(bar_, &FindBar::nextWanted, this, &JournalSearch::findNext);
    connect(bar_, &FindBar::previousWanted, this, &JournalSearch::findPrevious);
    connect(bar_, &FindBar::closeWanted, this, &JournalSearch::close);
    connect(box_, &QsciScintilla::textChanged, this, &JournalSearch::journalChanged);
    // Marks are set only for the lines on screen, so each scroll has to set them anew.
    connect(box_, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (bar_->isVisible() && (updated & (Sci::SC_UPDATE_V_SCROLL | Sci::SC_UPDATE_H_SCROLL)))
            markMatchesInView();
    });
    // Known before any load is tried: with a reason set here the toggle is off from the start.
    if (const auto reason = RomajiReading::missing(romajiDictionary_))
        bar_->setRomajiUnavailable(QString::fromStdString(*reason));
    box_->SendScintilla(Sci::SCI_INDICSETSTYLE, indicators::findMatch, Sci::INDIC_ROUNDBOX);
    box_->SendScintilla(Sci::SCI_INDICSETALPHA, indicators::findMatch, 90L);
    box_->SendScintilla(Sci::SCI_INDICSETOUTLINEALPHA, indicators::findMatch, 200L);
    // The highlight colour is read once, here; Scintilla takes it as blue, green, red.
    box_->SendScintilla(Sci::SCI_INDICSETFORE, indicators::findMatch, bgr(box_->palette().color(QPalette::Highlight)));
}

// Defined here because the unique_ptr needs RomajiReading as a complete type, which the header
// only declares. A load still running on its thread is waited for when its future is destroyed.
JournalSearch::~JournalSearch() = default;

// A view of the box's bytes, not a copy. The steps fetch it afresh on each turn and keep only
// offsets between turns, since an edit may come in between.
std::string_view JournalSearch::text() const
{
    return box_->bytesView();
}

// A snapshot of the focus and the selection, taken when a search begins and compared when its
// match arrives turns later.
JournalSearch::Expectation JournalSearch::expectationNow() const
{
    return {true, bar_->window()->focusWidget(), box_->SendScintilla(Sci::SCI_GETSELECTIONSTART),
            box_->SendScintilla(Sci::SCI_GETSELECTIONEND)};
}

// The user may have gone on meanwhile: into the box to type, or elsewhere in it.
bool JournalSearch::stillAsExpected(const Expectation &expectation) const
{
    // A snapshot with no focused widget never matches, so a search started with an empty
    // expectation can count but not select.
    const Expectation now = expectationNow();
    return expectation.mayMove && expectation.focus && expectation.focus == now.focus &&
           expectation.selectionStart == now.selectionStart && expectation.selectionEnd == now.selectionEnd;
}

void JournalSearch::openOnSelection()
{
    QString word;
    // The focused box need not be the one searched: a word selected in another text box is taken
    // too. A selection over several lines is dropped, and the bar keeps its last word.
    if (const auto *box = qobject_cast<const TextBox *>(QApplication::focusWidget())) {
        word = box->selectedText();
        if (word.contains(QLatin1Char('\n')) || word.contains(QLatin1Char('\r')))
            word.clear();
    }
    open(word);
}

void JournalSearch::open(const QString &word)
{
    // While the bar stays open the origin holds still, so a word typed letter by letter is sought
    // from the same place each time and not from the last match. Only an edit of the journal makes
    // it move.
    if (!bar_->isVisible() || originStale_) {
        origin_ = std::size_t(box_->SendScintilla(Sci::SCI_GETSELECTIONSTART));
        originStale_ = false;
    }
    // Compared before the bar takes the word, as afterwards the two would be equal. An unchanged
    // word is no change to react to, so the search is started by hand below.
    const bool sameWord = word.isEmpty() || word == bar_->word();
    if (bar_->activeRules().romaji)
        startLoadingRomaji();
    bar_->open(word);
    if (sameWord)
        restart();
}

// F3 with no word yet opens the bar; with one, the bar shows again and the search goes on
// from the box's selection.
bool JournalSearch::readyToMove()
{
    if (bar_->word().isEmpty()) {
        open({});
        return false;
    }
    if (!bar_->isVisible()) {
        bar_->open({});
        markMatchesInView();
    }
    // False also while the dictionary is awaited or the word gave no pattern: there is nothing to
    // move with yet.
    return search_ != nullptr;
}

void JournalSearch::findNext()
{
    move(true);
}

void JournalSearch::findPrevious()
{
    move(false);
}

// From the live selection: the tally's list when it is whole and of this journal, else a walk.
void JournalSearch::move(bool forward)
{
    if (!readyToMove())
        return;
    // Taken after readyToMove, which may show the bar and so shift the focus.
    const Expectation expectation = expectationNow();
    walkTimer_->stop();
    walk_.running = false;
    // A capped tally has thrown its list away, and one of an older version holds offsets into text
    // that has changed.
    const bool listed = tally_.complete && !tally_.capped && tally_.version == version_;
    if (!listed) {
        // A tally already under way for this text is left to go on. A new one only counts, so that
        // the walk alone moves the selection.
        if (!tally_.running || tally_.version != version_)
            startTally(false, {}, false);
        startWalk(forward, expectation, true);
        return;
    }
    const std::vector<std::size_t> &starts = tally_.starts;
    if (starts.empty()) {
        bar_->showNotFound();
        return;
    }
    // With matches at 10, 40 and 90 and 40 to 43 selected, the first start not below 43 is 90.
    // From 90 to 93 there is none, so it goes round to 10.
    if (forward) {
        const auto at = std::lower_bound(starts.begin(), starts.end(), std::size_t(expectation.selectionEnd));
        deliver(at == starts.end() ? starts.front() : *at, at == starts.end() ? FindBar::Wrap::ToTop : FindBar::Wrap::None,
                expectation);
    } else {
        // Going back looks from the selection's start: with 40 selected, lower_bound lands on 40
        // itself and the one before it is 10. From 10 it goes round to 90.
        const auto at = std::lower_bound(starts.begin(), starts.end(), std::size_t(expectation.selectionStart));
        deliver(at == starts.begin() ? starts.back() : *std::prev(at),
                at == starts.begin() ? FindBar::Wrap::ToBottom : FindBar::Wrap::None, expectation);
    }
}

void JournalSearch::close()
{
    romajiWait_->stop();
    tallyTimer_->stop();
    walkTimer_->stop();
    walk_.running = false;
    // A half-made tally would stay "running" with its timer stopped, and move would wait on it for
    // ever. A complete one is kept, and serves the next F3 while the text is unchanged.
    if (tally_.running)
        tally_ = {};
    clearMarks();
    bar_->hide();
    box_->setFocus(Qt::OtherFocusReason);
}

void JournalSearch::startLoadingRomaji()
{
    // One try for the life of this object: a load that failed is not repeated at each search.
    if (romajiTried_)
        return;
    romajiTried_ = true;
    // The path is captured by value, so the thread touches no member of this object.
    auto load = [dictionary = romajiDictionary_] {
        std::string why;
        auto reading = RomajiReading::open(dictionary, &why);
        return std::pair{std::move(reading), why};
    };
    try {
        romajiLoad_ = std::async(std::launch::async, load);
    } catch (const std::system_error &) {
        // No thread to be had (a process limit): the load waits for its first use here.
        romajiLoad_ = std::async(std::launch::deferred, load);
    }
}

// Whether the load has ended; then the reading is there, or the toggle says why not.
bool JournalSearch::romajiLoaded()
{
    // No future means the load was never started or its result was already taken: get below leaves
    // the future invalid.
    if (!romajiLoad_.valid())
        return true;
    // Only a load still running on its thread gives timeout. A deferred one reports itself as
    // deferred, so it passes on to get, which runs it right here.
    if (romajiLoad_.wait_for(std::chrono::seconds(0)) == std::future_status::timeout)
        return false;
    auto [reading, why] = romajiLoad_.get();
    romaji_ = std::move(reading);
    if (!romaji_)
        bar_->setRomajiUnavailable(QString::fromStdString(why));
    return true;
}

JournalSearch::Compiled JournalSearch::compile()
{
    // The stretch is learned anew for each pattern, since one may cost far more per byte than
    // another.
    stretch_ = firstStretch;
    search_.reset();
    current_.reset();
    const QByteArray word = bar_->word().toUtf8();
    if (word.isEmpty())
        return Compiled::Nothing;
    const std::string_view bytes(word.constData(), std::size_t(word.size()));
    // A cut word is exactly as long as the limit, so a word that just fits gets the remark as
    // well.
    if (bar_->word().size() >= FindBar::longestWord)
        bar_->showRemark(QStringLiteral("検索語は %1 文字までです").arg(FindBar::longestWord));
    if (bar_->activeRules().romaji) {
        startLoadingRomaji();
        if (!romajiLoaded()) {
            romajiWait_->start(10);
            return Compiled::WaitingForTheDictionary;
        }
    }
    // Chosen and not to be had: every search says why it is a plain one.
    if (bar_->rules().romaji && bar_->romajiUnavailable())
        bar_->showRemark(QStringLiteral("ローマ字は使えません"), bar_->romajiReason());
    // Read only now: romajiLoaded may just have turned the romaji toggle off, and the search must
    // then follow the plain rules.
    const SearchRules rules = bar_->activeRules();
    try {
        if (rules.romaji && romaji_) {
            bool cut = false;
            const std::string pattern = romaji_->patternFor(bytes, rules, &cut);
            if (cut)
                bar_->showRemark(QStringLiteral("ローマ字は先頭の %1 文字で探します").arg(RomajiReading::longestReading));
            // An empty pattern means no romaji reading for this word; it falls through to the
            // plain plan below.
            if (!pattern.empty()) {
                search_ = std::make_unique<TextSearch>(pattern, rules.ignoreCase);
                return Compiled::Search;
            }
        }
        const SearchPlan plan = searchPlanFor(bytes, rules);
        if (plan.pieces.empty())
            return Compiled::Nothing;
        search_ = std::make_unique<TextSearch>(plan, rules.ignoreCase);
    } catch (const std::invalid_argument &) {
        return Compiled::Nothing; // a reading the dictionary spells as no pattern finds nothing
    }
    return Compiled::Search;
}

// Each change of the word or the rules: the nearest match from where the search started.
void JournalSearch::restart()
{
    // The last word's match, still selected, is no match of this one: the caret stays at its
    // start, and nothing the user types next replaces it.
    if (current_ && box_->SendScintilla(Sci::SCI_GETSELECTIONSTART) == long(current_->start) &&
        box_->SendScintilla(Sci::SCI_GETSELECTIONEND) == long(current_->start + current_->length))
        box_->SendScintilla(Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(current_->start));
    // After an edit the old origin points into text that has moved, so the caret takes its place.
    if (originStale_) {
        origin_ = std::size_t(box_->SendScintilla(Sci::SCI_GETSELECTIONSTART));
        originStale_ = false;
    }
    // Everything of the last search is stopped before compile replaces the pattern, so that no
    // later turn mixes old offsets with the new one.
    tallyTimer_->stop();
    walkTimer_->stop();
    romajiWait_->stop();
    walk_.running = false;
    tally_ = {};
    clearMarks();
    bar_->clearStatus();
    const Compiled compiled = compile();
    if (compiled == Compiled::WaitingForTheDictionary) {
        bar_->showCount(0, 0);
        return;
    }
    if (compiled == Compiled::Nothing) {
        if (!bar_->word().isEmpty())
            bar_->showNotFound();
        return;
    }
    bar_->showMoved(FindBar::Wrap::None);
    bar_->showCount(0, 0);
    // The first stretch runs within this call, so a match near the origin is selected without
    // waiting for a timer.
    startTally(true, expectationNow(), true);
}

void JournalSearch::startTally(bool seeking, const Expectation &expectation, bool stepNow)
{
    tallyTimer_->stop();
    tally_ = {};
    tally_.running = true;
    tally_.seeking = seeking;
    tally_.expectation = expectation;
    tally_.version = version_;
    // The origin may lie past the end if the text has since become shorter, hence the min.
    tally_.origin = tally_.at = std::min(origin_, text().size());
    if (stepNow)
        tallyStep();
    else
        tallyTimer_->start(0);
}

// One stretch of the tally; the rest on later turns.
void JournalSearch::tallyStep()
{
    if (!search_ || !tally_.running)
        return;
    QElapsedTimer cost;
    cost.start();
    const std::string_view all = text();
    // The tally has two legs: from the origin to the end, then from 0 up to the origin. With the
    // origin at 500 in 2000 bytes it covers 500 to 2000, then 0 to 500.
    const std::size_t end = tally_.wrapped ? std::min(tally_.origin, all.size()) : all.size();
    const std::size_t to = std::min(end, tally_.at + stretch_);
    std::vector<std::size_t> &starts = tally_.wrapped ? tally_.wrappedStarts : tally_.starts;
    const std::size_t before = starts.size();
    std::size_t resume = to;
    if (tally_.at < to)
        tally_.total += search_->count(all, tally_.at, to, &resume, tally_.capped ? nullptr : &starts);
    // The next stretch begins where count says to resume, which need not be the end of this one.
    tally_.at = resume;
    adaptStretch(cost.nsecsElapsed());
    // The tally runs forward from the origin, so the first start it adds is the nearest match.
    // Seeking ends there, and the later stretches only count.
    if (tally_.seeking && starts.size() > before) {
        tally_.seeking = false;
        deliver(starts[before], tally_.wrapped ? FindBar::Wrap::ToTop : FindBar::Wrap::None, tally_.expectation);
    }
    // Too many matches to keep: both lists go, while total goes on counting. Swapping with an
    // empty vector frees the memory, which clear would not do.
    if (tally_.starts.size() + tally_.wrappedStarts.size() > keptMatches) {
        tally_.capped = true;
        std::vector<std::size_t>().swap(tally_.starts);
        std::vector<std::size_t>().swap(tally_.wrappedStarts);
    }
    if (tally_.at < end) {
        tallyTimer_->start(0);
        return;
    }
    // With the origin at 0 the first leg was already the whole text.
    if (!tally_.wrapped && tally_.origin > 0) {
        tally_.wrapped = true;
        tally_.at = 0;
        tallyTimer_->start(0);
        return;
    }
    tally_.running = false;
    tally_.complete = true;
    tally_.seeking = false;
    // The wrapped starts all lie before the origin, so putting them in front leaves one ascending
    // list, as the binary searches in move and showIndex need.
    tally_.starts.insert(tally_.starts.begin(), tally_.wrappedStarts.begin(), tally_.wrappedStarts.end());
    std::vector<std::size_t>().swap(tally_.wrappedStarts);
    // A walk still running shows the figures itself when it ends.
    if (!walk_.running)
        showIndex();
}

// About 10 ms a turn: the window answers between turns well within 50 ms.
void JournalSearch::adaptStretch(qint64 nanoseconds)
{
    // The tally and the walk share this. A 2 ms turn makes the next stretch four times as long, up
    // to 4 MiB; a 20 ms turn halves it, down to 16 KiB; between 3 and 12 ms it stays.
    constexpr qint64 cheap = 3'000'000, dear = 12'000'000;
    if (nanoseconds < cheap)
        stretch_ = std::min(stretch, stretch_ * 4);
    else if (nanoseconds > dear)
        stretch_ = std::max(std::size_t(16) << 10, stretch_ / 2);
}

void JournalSearch::startWalk(bool forward, const Expectation &expectation, bool stepNow)
{
    walk_ = {};
    walk_.running = true;
    walk_.forward = forward;
    walk_.expectation = expectation;
    // Starting at the far edge of the selection in the direction of travel keeps the selected
    // match from being found again.
    walk_.from = walk_.at = std::min(std::size_t(forward ? expectation.selectionEnd : expectation.selectionStart), text().size());
    bar_->showCount(0, 0);
    if (stepNow)
        walkStep();
    else
        walkTimer_->start(0);
}

// One stretch of next or previous; round the end once, then nothing.
void JournalSearch::walkStep()
{
    if (!search_ || !walk_.running)
        return;
    QElapsedTimer cost;
    cost.start();
    const std::string_view all = text();
    walk_.from = std::min(walk_.from, all.size());
    std::optional<Found> found;
    bool done = false;
    if (walk_.forward) {
        const std::size_t end = walk_.wrapped ? walk_.from : all.size();
        const std::size_t last = std::min(end, walk_.at + stretch_);
        // The bounds given to next are the first and last places a match may start, both included,
        // hence the minus one. The test before it keeps that from going below zero.
        if (walk_.at < last)
            found = search_->next(all, walk_.at, last - 1);
        walk_.at = last;
        if (!found && walk_.at >= end) {
            // The walk is over after its second leg, or after the first when that began at 0 and
            // so saw everything.
            done = walk_.wrapped || walk_.from == 0;
            walk_.wrapped = true;
            walk_.at = 0;
        }
    } else {
        const std::size_t low = walk_.wrapped ? walk_.from : 0;
        // Backwards, with at 100000 and a stretch of 65536, the first turn searches from 34464 and
        // the second from 0. Comparing before subtracting keeps the unsigned difference from
        // wrapping.
        const std::size_t from = walk_.at > low + stretch_ ? walk_.at - stretch_ : low;
        found = search_->lastIn(all, from, walk_.at);
        walk_.at = from;
        if (!found && walk_.at <= low) {
            done = walk_.wrapped || walk_.from == all.size();
            walk_.wrapped = true;
            walk_.at = all.size();
        }
    }
    adaptStretch(cost.nsecsElapsed());
    if (found) {
        walk_.running = false;
        const FindBar::Wrap wrap = !walk_.wrapped ? FindBar::Wrap::None
                                   : walk_.forward ? FindBar::Wrap::ToTop
                                                   : FindBar::Wrap::ToBottom;
        deliver(found->start, wrap, walk_.expectation);
        return;
    }
    if (done) {
        walk_.running = false;
        bar_->showNotFound();
        return;
    }
    walkTimer_->start(0);
}

// The journal changed under the bar: what was found is in other places now. A running search
// no longer selects anything (the user's text moved under it); the count starts again.
void JournalSearch::journalChanged()
{
    // Raising the version makes every earlier tally stale for move and showIndex.
    ++version_;
    current_.reset();
    originStale_ = true;
    walkTimer_->stop();
    walk_.running = false;
    if (!search_)
        return;
    // With the bar open the new count starts on a later turn, so a keystroke does not pay for a
    // stretch of searching. With it hidden the tally is dropped, and the next F3 starts one.
    if (bar_->isVisible()) {
        markMatchesInView();
        startTally(false, {}, false);
        bar_->showCount(0, 0);
    } else {
        tallyTimer_->stop();
        tally_ = {};
    }
}

// A match was found: selected when the user is still where the search began, else only
// counted.
void JournalSearch::deliver(std::size_t start, FindBar::Wrap wrap, const Expectation &expectation)
{
    // Lists and walks hand on only the start; searching with it as both bounds gives the match
    // back with its length.
    const auto found = search_->next(text(), start, start);
    if (!found)
        return;
    if (stillAsExpected(expectation)) {
        select(*found, wrap);
        return;
    }
    // The user has moved on, so no match counts as selected and showIndex gives the total alone.
    current_.reset();
    showIndex();
}

void JournalSearch::select(const Found &found, FindBar::Wrap wrap)
{
    current_ = found;
    // Anchor at the end, caret at the start: the view shows the match's beginning.
    box_->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(found.start + found.length), long(found.start));
    // The order matters: marking reads which lines are on screen, so it comes after the scroll,
    // and showIndex needs current_ set.
    scrollIntoView(found);
    bar_->showMoved(wrap);
    markMatchesInView();
    showIndex();
}

// The match clear of the bar over the box's bottom, its entry's date line above it in view
// when both fit, else the match a third of the way down.
void JournalSearch::scrollIntoView(const Found &found)
{
    const std::string_view all = text();
    const long line = box_->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(found.start));
    // Scintilla's display lines differ from document lines where text is wrapped or folded;
    // scrolling and the distances below are in display lines.
    const long shown = box_->SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(line));
    const long lineHeight = std::max(1L, box_->SendScintilla(Sci::SCI_TEXTHEIGHT, static_cast<unsigned long>(line)));
    // Rounded up, since a line half under the bar cannot be read: a bar of 30 pixels over lines of
    // 20 covers 2.
    const long covered = bar_->isVisible() ? (bar_->height() + lineHeight - 1) / lineHeight : 0;
    const long usable = std::max(1L, box_->SendScintilla(Sci::SCI_LINESONSCREEN) - covered);
    long first = std::max(0L, shown - usable / 3);
    for (long back = line; back >= 0 && line - back <= dateLineReach; --back) {
        const auto from = std::size_t(box_->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(back)));
        const auto to = std::size_t(box_->SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(back)));
        if (from <= to && to <= all.size() && isDateLine(all.substr(from, to - from))) {
            const long dateShown = box_->SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(back));
            if (shown - dateShown < usable)
                first = dateShown;
            break;
        }
    }
    box_->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(first));
    // Comes after the first line is set, to bring the match itself into view, sideways too; its
    // start has priority over its end.
    box_->SendScintilla(Sci::SCI_SCROLLRANGE, static_cast<unsigned long>(found.start + found.length), long(found.start));
}

// Which match of how many: the selected match's place among the counted ones, never above
// their number; only the number when none is selected.
void JournalSearch::showIndex()
{
    if (!tally_.complete || tally_.version != version_) {
        bar_->showCount(0, 0);
        return;
    }
    if (tally_.total == 0) {
        bar_->showNotFound();
        return;
    }
    if (!current_ || tally_.capped) {
        bar_->showTotal(qsizetype(tally_.total));
        return;
    }
    // The number of starts up to and including the current one: with 10, 40 and 90, a match at 40
    // is 2 of 3. A walk may find a start the tally did not list, and one before the first gives 0,
    // which has no place to show.
    const auto place = std::upper_bound(tally_.starts.begin(), tally_.starts.end(), current_->start) - tally_.starts.begin();
    if (place == 0)
        bar_->showTotal(qsizetype(tally_.total));
    else
        bar_->showCount(qsizetype(place), qsizetype(tally_.total));
}

void JournalSearch::markMatchesInView()
{
    clearMarks();
    if (!search_)
        return;
    const std::string_view all = text();
    const long first = box_->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, box_->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE));
    // One line more for the one partly in view. Past the last line Scintilla gives the end of the
    // text.
    const long lines = box_->SendScintilla(Sci::SCI_LINESONSCREEN) + 1;
    const auto from = std::size_t(box_->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(first)));
    const auto to = std::size_t(box_->SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(first + lines)));
    box_->SendScintilla(Sci::SCI_SETINDICATORCURRENT, indicators::findMatch);
    // The next search begins after the whole match, and at least one byte on, so an empty match
    // cannot hold the loop in place.
    for (auto found = search_->next(all, from, to); found && found->start < to;
         found = search_->next(all, found->start + std::max<std::size_t>(found->length, 1), to))
        box_->SendScintilla(Sci::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(found->start), long(found->length));
}

void JournalSearch::clearMarks()
{
    // Clearing works on the current indicator, so it is set first; the box's other indicators stay
    // as they are.
    box_->SendScintilla(Sci::SCI_SETINDICATORCURRENT, indicators::findMatch);
    box_->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0UL, box_->SendScintilla(Sci::SCI_GETLENGTH));
}

} // namespace tormel
