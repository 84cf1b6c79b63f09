#include "platform/boxes/text_box_accessible.h"

#include "platform/boxes/box_text_decoder.h"
#include "platform/boxes/text_box.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>

namespace tormel {

namespace {

using Sci = QsciScintillaBase;

// A change larger than this is not told with its text: the message would outgrow what the
// accessibility bus carries. The caret's move to the start still is.
constexpr long largestToldChange = 8L << 20;

long send(const TextBox *box, unsigned int message, unsigned long wParam = 0, long lParam = 0)
{
    return const_cast<TextBox *>(box)->SendScintilla(message, wParam, lParam);
}

// Where a box's noncharacters are (see noncharacterPositions). A change the box tells moves
// those after it and is looked at itself, at the cost of the change; a text replaced without
// a word (the box's quiet replacement says only textChanged) is looked at again when first
// asked. A noncharacter is found from its first byte and the three after it, so a change
// affects only those that start up to three bytes before it.
class Noncharacters : public QObject {
public:
    explicit Noncharacters(TextBox *box)
        : QObject(box), box_(box)
    {
        setObjectName(QStringLiteral("noncharacters"));
        // QScintilla's own textChanged comes first for a change the box tells.
        connect(box, &QsciScintilla::textChanged, this, [this] { untold_ = true; });
        connect(box, &QsciScintillaBase::SCN_MODIFIED, this,
                [this](int position, int modification, const char *, int length, int, int, int, int, int, int) {
                    if (modification & (Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT)) {
                        follow(position, (modification & Sci::SC_MOD_INSERTTEXT) ? length : -long(length));
                        untold_ = false;
                    }
                });
    }

    static Noncharacters *of(const TextBox *box)
    {
        return static_cast<Noncharacters *>(box->findChild<QObject *>(QStringLiteral("noncharacters"), Qt::FindDirectChildrenOnly));
    }

    // The UTF-16 units the editor's line index leaves out before a position.
    long unitsMissingBefore(long position)
    {
        find();
        return 2 * (std::lower_bound(positions_.begin(), positions_.end(), static_cast<std::size_t>(position)) - positions_.begin());
    }

    // Looks for them now if a text came in untold.
    void find()
    {
        if (!known_ || untold_) {
            positions_ = noncharacterPositions(box_->bytesView());
            known_ = true;
            untold_ = false;
        }
    }

private:
    // `added` bytes at position (fewer when negative), already made.
    void follow(long position, long added)
    {
        if (!known_)
            return;
        const auto from = static_cast<std::size_t>(std::max(position - 3, 0L));
        const auto changedEnd = static_cast<std::size_t>(position + std::max(added, 0L));
        const auto oldEnd = static_cast<std::size_t>(position + std::max(-added, 0L));
        auto first = std::lower_bound(positions_.begin(), positions_.end(), from);
        auto last = std::lower_bound(first, positions_.end(), oldEnd);
        for (auto after = last; after != positions_.end(); ++after)
            *after = std::size_t(long(*after) + added);
        const auto at = positions_.erase(first, last) - positions_.begin();
        const long length = box_->byteLength();
        const auto to = std::min(static_cast<std::size_t>(length), changedEnd + 3);
        std::string bytes(to - from + 1, '\0');
        box_->SendScintilla(Sci::SCI_GETTEXTRANGE, static_cast<unsigned long>(from), long(to), bytes.data());
        bytes.resize(to - from);
        std::vector<std::size_t> found;
        for (const std::size_t inRange : noncharacterPositions(bytes))
            if (from + inRange < changedEnd)
                found.push_back(from + inRange);
        positions_.insert(positions_.begin() + at, found.begin(), found.end());
    }

    TextBox *box_;
    std::vector<std::size_t> positions_;
    // Made with its box, which is empty then.
    bool known_ = true;
    bool untold_ = false;
};

bool hasScreenReaderIndex(const TextBox *box)
{
    return send(box, Sci::SCI_GETLINECHARACTERINDEX) & Sci::SC_LINECHARACTERINDEX_UTF16;
}

void buildScreenReaderIndex(const TextBox *box)
{
    if (!hasScreenReaderIndex(box))
        send(box, Sci::SCI_ALLOCATELINECHARACTERINDEX, Sci::SC_LINECHARACTERINDEX_UTF16);
}

// Byte positions and character offsets, through the document's own index of where each line
// starts in UTF-16 units, so that neither way costs more than one line's length. Within a
// line the editor counts as boxText() splits; its line index takes a noncharacter as fewer
// units, which the offsets add back.
class Offsets {
public:
    explicit Offsets(const TextBox *box)
        : box_(box), noncharacters_(Noncharacters::of(box))
    {
        buildScreenReaderIndex(box);
    }

    int offsetOf(long position) const
    {
        const long line = send(box_, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
        const long lineStart = send(box_, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        return int(lineOffset(line) + send(box_, Sci::SCI_COUNTCODEUNITS, static_cast<unsigned long>(lineStart), position));
    }

    long positionOf(int offset) const
    {
        const long length = send(box_, Sci::SCI_GETLENGTH);
        if (offset <= 0)
            return 0;
        if (offset >= offsetOf(length))
            return length;
        // The index's line for the offset, or a later one when noncharacters come before it.
        long line = send(box_, Sci::SCI_LINEFROMINDEXPOSITION, static_cast<unsigned long>(offset),
                         Sci::SC_LINECHARACTERINDEX_UTF16);
        while (line > 0 && lineOffset(line) > offset)
            --line;
        const long lineStart = send(box_, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        return send(box_, Sci::SCI_POSITIONRELATIVECODEUNITS, static_cast<unsigned long>(lineStart), offset - lineOffset(line));
    }

private:
    long lineOffset(long line) const
    {
        const long lineStart = send(box_, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        const long indexed = send(box_, Sci::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line),
                                  Sci::SC_LINECHARACTERINDEX_UTF16);
        return indexed + (noncharacters_ ? noncharacters_->unitsMissingBefore(lineStart) : 0);
    }

    const TextBox *box_;
    Noncharacters *noncharacters_;
};

// Only the range is made contiguous: the whole text's view would move the document's free
// room, a copy of the text before it, at every change told.
QString textBetween(TextBox *box, long from, long to)
{
    if (from >= to)
        return {};
    const auto *bytes = reinterpret_cast<const char *>(
        box->SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
    return boxText(std::string_view(bytes, static_cast<std::size_t>(to - from)));
}

class AccessibleTextBox : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleTextBox(TextBox *box)
        : QAccessibleWidget(box, QAccessible::EditableText)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !box()->isReadOnly();
        state.readOnly = box()->isReadOnly();
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return boxText(box()->bytesView());
        return QAccessibleWidget::text(kind);
    }

    // --- QAccessibleTextInterface, in characters ---

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        const long start = send(box(), Sci::SCI_GETSELECTIONSTART);
        const long end = send(box(), Sci::SCI_GETSELECTIONEND);
        if (selectionIndex != 0 || start == end)
            return;
        *startOffset = offsets().offsetOf(start);
        *endOffset = offsets().offsetOf(end);
    }

    int selectionCount() const override
    {
        return send(box(), Sci::SCI_GETSELECTIONSTART) == send(box(), Sci::SCI_GETSELECTIONEND) ? 0 : 1;
    }

    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }

    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            send(box(), Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(send(box(), Sci::SCI_GETCURRENTPOS)));
    }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0)
            return;
        const Offsets at = offsets();
        send(box(), Sci::SCI_SETSEL, static_cast<unsigned long>(at.positionOf(startOffset)), at.positionOf(endOffset));
    }

    int cursorPosition() const override { return offsets().offsetOf(send(box(), Sci::SCI_GETCURRENTPOS)); }

    void setCursorPosition(int position) override
    {
        send(box(), Sci::SCI_GOTOPOS, static_cast<unsigned long>(offsets().positionOf(position)));
    }

    QString text(int startOffset, int endOffset) const override
    {
        const Offsets at = offsets();
        const long from = at.positionOf(startOffset);
        const long to = at.positionOf(endOffset);
        return from < to ? textBetween(box(), from, to) : QString();
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                             int *endOffset) const override
    {
        int start = 0, end = 0;
        unitAt(offset, boundary, &start, &end);
        if (start <= 0) {
            *startOffset = *endOffset = 0;
            return {};
        }
        return textAtOffset(start - 1, boundary, startOffset, endOffset);
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const override
    {
        int start = 0, end = 0;
        unitAt(offset, boundary, &start, &end);
        if (end >= characterCount()) {
            *startOffset = *endOffset = characterCount();
            return {};
        }
        return textAtOffset(end, boundary, startOffset, endOffset);
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const override
    {
        unitAt(offset, boundary, startOffset, endOffset);
        return text(*startOffset, *endOffset);
    }

    int characterCount() const override { return offsets().offsetOf(send(box(), Sci::SCI_GETLENGTH)); }

    // Where the character is drawn, on the screen; empty when it is scrolled out of sight.
    QRect characterRect(int offset) const override
    {
        const Offsets at = offsets();
        const long position = at.positionOf(offset);
        const long next = send(box(), Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(position));
        const long line = send(box(), Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
        const int x = int(send(box(), Sci::SCI_POINTXFROMPOSITION, 0, position));
        const int y = int(send(box(), Sci::SCI_POINTYFROMPOSITION, 0, position));
        const bool sameLine = send(box(), Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(next)) == line && next > position;
        const int width = sameLine ? int(send(box(), Sci::SCI_POINTXFROMPOSITION, 0, next)) - x
                                   : int(box()->SendScintilla(Sci::SCI_TEXTWIDTH, Sci::STYLE_DEFAULT, " "));
        const int height = int(send(box(), Sci::SCI_TEXTHEIGHT, static_cast<unsigned long>(line)));
        const QRect inView(x, y, std::max(width, 1), height);
        if (!box()->viewport()->rect().intersects(inView))
            return {};
        return QRect(box()->viewport()->mapToGlobal(inView.topLeft()), inView.size());
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint inView = box()->viewport()->mapFromGlobal(point);
        const long position = send(box(), Sci::SCI_CHARPOSITIONFROMPOINTCLOSE, static_cast<unsigned long>(inView.x()), inView.y());
        return position < 0 ? -1 : offsets().offsetOf(position);
    }

    void scrollToSubstring(int startIndex, int endIndex) override
    {
        const Offsets at = offsets();
        send(box(), Sci::SCI_SCROLLRANGE, static_cast<unsigned long>(at.positionOf(endIndex)), at.positionOf(startIndex));
    }

    // Plain text: one run without attributes.
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        Q_UNUSED(offset);
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    TextBox *box() const { return static_cast<TextBox *>(widget()); }
    Offsets offsets() const { return Offsets(box()); }

    void unitAt(int offset, QAccessible::TextBoundaryType boundary, int *startOffset, int *endOffset) const
    {
        const Offsets at = offsets();
        const long length = send(box(), Sci::SCI_GETLENGTH);
        const long position = at.positionOf(offset);
        long start = position, end = position;
        switch (boundary) {
        case QAccessible::CharBoundary:
            end = send(box(), Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(position));
            break;
        case QAccessible::WordBoundary:
            start = send(box(), Sci::SCI_WORDSTARTPOSITION, static_cast<unsigned long>(position), 1L);
            end = send(box(), Sci::SCI_WORDENDPOSITION, static_cast<unsigned long>(position), 1L);
            if (start == end)
                end = send(box(), Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(position));
            break;
        case QAccessible::SentenceBoundary:
        case QAccessible::ParagraphBoundary:
        case QAccessible::LineBoundary: {
            const long line = send(box(), Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
            start = send(box(), Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
            end = send(box(), Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1));
            if (end < start)
                end = length;
            break;
        }
        case QAccessible::NoBoundary:
            start = 0;
            end = length;
            break;
        }
        *startOffset = at.offsetOf(start);
        *endOffset = at.offsetOf(std::min(end, length));
    }
};

QAccessibleInterface *accessibleTextBoxFor(const QString &className, QObject *object)
{
    if (className == QLatin1String(TextBox::staticMetaObject.className()))
        return new AccessibleTextBox(static_cast<TextBox *>(object));
    return nullptr;
}

// Tells assistive technology of each change as the box makes it, in characters: a removal
// is measured before the bytes go, an insertion after they came.
class ChangeAnnouncer : public QObject, private QAccessible::ActivationObserver {
public:
    explicit ChangeAnnouncer(TextBox *box)
        : QObject(box), box_(box)
    {
        QAccessible::installActivationObserver(this);
        connect(box, &QsciScintillaBase::SCN_MODIFIED, this,
                [this](int position, int modification, const char *text, int length, int, int, int, int, int, int) {
                    if (QAccessible::isActive())
                        modified(position, modification, text, length);
                });
        connect(box, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
            if (QAccessible::isActive() && (updated & Sci::SC_UPDATE_SELECTION))
                caretMoved();
        });
    }

    ~ChangeAnnouncer() override { QAccessible::removeActivationObserver(this); }

private:
    // Assistive technology that turns up after the text came in has the index built and the
    // noncharacters found now, once, rather than at its first question or the first change.
    void accessibilityActiveChanged(bool active) override
    {
        if (!active)
            return;
        buildScreenReaderIndex(box_);
        if (Noncharacters *noncharacters = Noncharacters::of(box_))
            noncharacters->find();
    }

    void modified(long position, int modification, const char *text, long length)
    {
        if (modification & Sci::SC_MOD_BEFOREDELETE) {
            removedAt_ = Offsets(box_).offsetOf(position);
            removed_ = length <= largestToldChange ? textBetween(box_, position, position + length) : QString();
            removedTold_ = length <= largestToldChange;
        } else if ((modification & Sci::SC_MOD_DELETETEXT) && removedTold_) {
            QAccessibleTextRemoveEvent event(box_, removedAt_, removed_);
            QAccessible::updateAccessibility(&event);
            removed_.clear();
        } else if ((modification & Sci::SC_MOD_INSERTTEXT) && length <= largestToldChange) {
            QAccessibleTextInsertEvent event(box_, Offsets(box_).offsetOf(position),
                                             boxText(std::string_view(text, static_cast<std::size_t>(length))));
            QAccessible::updateAccessibility(&event);
        }
    }

    void caretMoved()
    {
        const Offsets at(box_);
        const long start = box_->SendScintilla(Sci::SCI_GETSELECTIONSTART);
        const long end = box_->SendScintilla(Sci::SCI_GETSELECTIONEND);
        if (start != end) {
            QAccessibleTextSelectionEvent selected(box_, at.offsetOf(start), at.offsetOf(end));
            selected.setCursorPosition(at.offsetOf(box_->SendScintilla(Sci::SCI_GETCURRENTPOS)));
            QAccessible::updateAccessibility(&selected);
            return;
        }
        QAccessibleTextCursorEvent moved(box_, at.offsetOf(box_->SendScintilla(Sci::SCI_GETCURRENTPOS)));
        QAccessible::updateAccessibility(&moved);
    }

    TextBox *box_;
    int removedAt_ = 0;
    QString removed_;
    bool removedTold_ = false;
};

} // namespace

// Scintilla's index of where each line starts in UTF-16 units answers a screen reader at the
// cost of one line, but built over a whole journal at once it holds the window (0.3 s at
// 100 MiB, at the first entry). Begun on an empty document, it is kept up as the text comes
// in, at the cost of each piece.
void keepScreenReaderIndex(TextBox *box)
{
    if (QAccessible::isActive())
        buildScreenReaderIndex(box);
}

void makeAccessible(TextBox *box)
{
    static std::once_flag factoryInstalled;
    std::call_once(factoryInstalled, [] { QAccessible::installFactory(accessibleTextBoxFor); });
    new Noncharacters(box);
    new ChangeAnnouncer(box);
}

} // namespace tormel
