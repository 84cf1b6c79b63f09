#include "platform/find/journal_search.h"

#include "core/search/romaji_reading.h"
#include "core/search/search_pattern.h"
#include "platform/boxes/box_indicators.h"
#include "platform/boxes/scintilla_colour.h"
#include "platform/boxes/text_box.h"

#include <QApplication>
#include <QPalette>
#include <QTimer>

#include <stdexcept>

namespace tormel {

namespace {

using Sci = QsciScintillaBase;


} // namespace

JournalSearch::JournalSearch(TextBox *box, FindBar *bar)
    : QObject(box), box_(box), bar_(bar), seeker_(new QTimer(this)), counter_(new QTimer(this))
{
    seeker_->setSingleShot(true);
    counter_->setSingleShot(true);
    connect(seeker_, &QTimer::timeout, this, [this] { seek(seekAt_, seekUntil_, seekWrapped_); });
    connect(counter_, &QTimer::timeout, this, &JournalSearch::countStretch);
    connect(bar_, &FindBar::wordChanged, this, &JournalSearch::restart);
    connect(bar_, &FindBar::rulesChanged, this, &JournalSearch::restart);
    connect(bar_, &FindBar::nextWanted, this, &JournalSearch::findNext);
    connect(bar_, &FindBar::previousWanted, this, &JournalSearch::findPrevious);
    connect(bar_, &FindBar::closeWanted, this, &JournalSearch::close);
    // A changed journal has other matches in other places.
    connect(box_, &QsciScintilla::textChanged, this, [this] {
        if (bar_->isVisible() && search_) {
            markMatchesInView();
            startCount();
        }
    });
    connect(box_, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (bar_->isVisible() && (updated & (Sci::SC_UPDATE_V_SCROLL | Sci::SC_UPDATE_H_SCROLL)))
            markMatchesInView();
    });
    if (const auto reason = RomajiReading::missing(RomajiReading::debianDictionary))
        bar_->setRomajiUnavailable(QString::fromStdString(*reason));
    box_->SendScintilla(Sci::SCI_INDICSETSTYLE, indicators::findMatch, Sci::INDIC_ROUNDBOX);
    box_->SendScintilla(Sci::SCI_INDICSETALPHA, indicators::findMatch, 90L);
    box_->SendScintilla(Sci::SCI_INDICSETOUTLINEALPHA, indicators::findMatch, 200L);
    box_->SendScintilla(Sci::SCI_INDICSETFORE, indicators::findMatch, bgr(box_->palette().color(QPalette::Highlight)));
}

JournalSearch::~JournalSearch() = default;

std::string_view JournalSearch::text() const
{
    return box_->bytesView();
}

void JournalSearch::openOnSelection()
{
    QString word;
    if (const auto *box = qobject_cast<const TextBox *>(QApplication::focusWidget())) {
        word = box->selectedText();
        if (word.contains(QLatin1Char('\n')) || word.contains(QLatin1Char('\r')))
            word.clear();
    }
    open(word);
}

void JournalSearch::open(const QString &word)
{
    if (!bar_->isVisible())
        origin_ = std::size_t(box_->SendScintilla(Sci::SCI_GETSELECTIONSTART));
    const bool sameWord = word.isEmpty() || word == bar_->word();
    bar_->open(word);
    if (sameWord)
        restart();
}

// F3 with no word yet opens the bar; with one, the bar shows again and the search goes on
// from the match last selected.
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
    return search_ != nullptr;
}

void JournalSearch::findNext()
{
    if (!readyToMove())
        return;
    const std::size_t from = current_ ? current_->start + std::max<std::size_t>(current_->length, 1)
                                      : std::size_t(box_->SendScintilla(Sci::SCI_GETSELECTIONEND));
    if (const auto found = search_->next(text(), from))
        select(*found, FindBar::Wrap::None);
    else if (const auto first = search_->next(text(), 0))
        select(*first, FindBar::Wrap::ToTop);
    else
        bar_->showNotFound();
}

void JournalSearch::findPrevious()
{
    if (!readyToMove())
        return;
    const std::size_t before = current_ ? current_->start : std::size_t(box_->SendScintilla(Sci::SCI_GETSELECTIONSTART));
    if (const auto found = search_->previous(text(), before))
        select(*found, FindBar::Wrap::None);
    else if (const auto last = search_->previous(text(), text().size()))
        select(*last, FindBar::Wrap::ToBottom);
    else
        bar_->showNotFound();
}

void JournalSearch::close()
{
    seeker_->stop();
    counter_->stop();
    clearMarks();
    bar_->hide();
    box_->setFocus(Qt::OtherFocusReason);
}

bool JournalSearch::compile()
{
    search_.reset();
    current_.reset();
    const QByteArray word = bar_->word().toUtf8();
    if (word.isEmpty())
        return false;
    SearchRules rules = bar_->rules();
    std::string pattern;
    if (rules.romaji) {
        if (!romajiTried_) {
            romajiTried_ = true;
            std::string why;
            romaji_ = RomajiReading::open(RomajiReading::debianDictionary, &why);
            if (!romaji_)
                bar_->setRomajiUnavailable(QString::fromStdString(why));
        }
        if (romaji_)
            pattern = romaji_->patternFor(std::string_view(word.constData(), std::size_t(word.size())));
    }
    if (pattern.empty())
        pattern = searchPatternFor(std::string_view(word.constData(), std::size_t(word.size())), rules);
    try {
        search_ = std::make_unique<TextSearch>(pattern, rules.ignoreCase);
    } catch (const std::invalid_argument &) {
        return false; // a reading the dictionary spells as no pattern finds nothing
    }
    return true;
}

// Each change of the word or the rules: the nearest match from where the search started.
void JournalSearch::restart()
{
    seeker_->stop();
    counter_->stop();
    clearMarks();
    if (!compile()) {
        if (bar_->word().isEmpty())
            bar_->clearStatus();
        else
            bar_->showNotFound();
        return;
    }
    bar_->showMoved(FindBar::Wrap::None);
    bar_->showCount(0, 0);
    seek(origin_, text().size(), false);
}

// One stretch of the search for the nearest match; the rest on later turns.
void JournalSearch::seek(std::size_t from, std::size_t until, bool wrapped)
{
    const std::string_view all = text();
    until = std::min(until, all.size());
    if (from < until) {
        const std::size_t last = std::min(from + stretch, until) - 1;
        if (const auto found = search_->next(all, from, last)) {
            select(*found, wrapped ? FindBar::Wrap::ToTop : FindBar::Wrap::None);
            return;
        }
        if (last + 1 < until) {
            seekAt_ = last + 1, seekUntil_ = until, seekWrapped_ = wrapped;
            seeker_->start(0);
            return;
        }
    }
    if (!wrapped && origin_ > 0) {
        seekAt_ = 0, seekUntil_ = origin_, seekWrapped_ = true;
        seeker_->start(0);
        return;
    }
    bar_->showNotFound();
}

void JournalSearch::select(const Found &found, FindBar::Wrap wrap)
{
    seeker_->stop();
    current_ = found;
    // Anchor at the end, caret at the start: the view shows the match's beginning.
    box_->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(found.start + found.length), long(found.start));
    const long line = box_->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(found.start));
    const long shown = box_->SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(line));
    const long lines = box_->SendScintilla(Sci::SCI_LINESONSCREEN);
    // A third of the way down: clear of the bar over the box's bottom.
    box_->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(std::max(0L, shown - lines / 3)));
    box_->SendScintilla(Sci::SCI_SCROLLRANGE, static_cast<unsigned long>(found.start + found.length), long(found.start));
    bar_->showMoved(wrap);
    markMatchesInView();
    startCount();
}

void JournalSearch::startCount()
{
    countAt_ = 0;
    counted_ = 0;
    before_ = 0;
    bar_->showCount(0, 0);
    counter_->start(0);
}

void JournalSearch::countStretch()
{
    if (!search_)
        return;
    const std::string_view all = text();
    const std::size_t to = std::min(all.size(), countAt_ + stretch);
    // The matches before the selected one give its number.
    if (current_ && countAt_ <= current_->start && current_->start < to) {
        counted_ += search_->count(all, countAt_, current_->start, &countAt_);
        before_ = counted_;
    }
    if (countAt_ < to)
        counted_ += search_->count(all, countAt_, to, &countAt_);
    if (countAt_ < all.size()) {
        counter_->start(0);
        return;
    }
    if (counted_ == 0)
        bar_->showNotFound();
    else
        bar_->showCount(current_ ? qsizetype(before_) + 1 : 0, qsizetype(counted_));
}

void JournalSearch::markMatchesInView()
{
    clearMarks();
    if (!search_)
        return;
    const std::string_view all = text();
    const long first = box_->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, box_->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE));
    const long lines = box_->SendScintilla(Sci::SCI_LINESONSCREEN) + 1;
    const auto from = std::size_t(box_->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(first)));
    const auto to = std::size_t(box_->SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(first + lines)));
    box_->SendScintilla(Sci::SCI_SETINDICATORCURRENT, indicators::findMatch);
    for (auto found = search_->next(all, from, to); found && found->start < to;
         found = search_->next(all, found->start + std::max<std::size_t>(found->length, 1), to))
        box_->SendScintilla(Sci::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(found->start), long(found->length));
}

void JournalSearch::clearMarks()
{
    box_->SendScintilla(Sci::SCI_SETINDICATORCURRENT, indicators::findMatch);
    box_->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0UL, box_->SendScintilla(Sci::SCI_GETLENGTH));
}

} // namespace tormel
