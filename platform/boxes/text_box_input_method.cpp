// The box and the input method: the word being composed, how it looks, and what the input
// method is told about the text around the caret.
#include "platform/boxes/text_box.h"

#include "platform/boxes/box_indicators.h"
#include "platform/boxes/box_text_decoder.h"
#include "platform/boxes/x11_key_press.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>

#include <algorithm>

namespace tormel {

namespace {

// How far the text around the caret reaches on each side, in bytes: enough for an input
// method's context, and each answer costs the same whatever the size of the text.
constexpr long contextBytes = 4096;

} // namespace

// Input methods mark the parts of the word being composed; the box draws them the way the
// desktop's editors do: underlined at the caret, the part being converted with a thick line.
// Scintilla's own defaults leave a word that the input method did not mark undecorated.
void TextBox::setUpInputMethod()
{
    QCoreApplication::instance()->installNativeEventFilter(this);
    SendScintilla(SCI_INDICSETSTYLE, indicators::composing, INDIC_COMPOSITIONTHIN);
    SendScintilla(SCI_INDICSETSTYLE, indicators::converting, INDIC_COMPOSITIONTHICK);
    SendScintilla(SCI_INDICSETSTYLE, indicators::converted, INDIC_COMPOSITIONTHIN);
    SendScintilla(SCI_INDICSETSTYLE, indicators::composedUnmarked, INDIC_COMPOSITIONTHIN);
}

// On X the input method is given every key before the window's shortcuts, and keeps those
// it uses while a word is being composed (anthy keeps every key without Ctrl or Alt: Shift+Del
// and F1 never reached the menu). A menu key settles the word first; the input method, reset
// and holding nothing, then lets the key through to the menu as at any other time.
bool TextBox::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!preedit_.isEmpty()) {
        const std::optional<QKeyCombination> key = x11KeyPress(eventType, message);
        if (key && isMenuShortcut(*key))
            settleComposition();
    }
    return false;
}

void TextBox::colourComposition(long ink)
{
    for (int indicator = indicators::composing; indicator <= indicators::composedUnmarked; ++indicator)
        SendScintilla(SCI_INDICSETFORE, indicator, ink);
}

void TextBox::inputMethodEvent(QInputMethodEvent *e)
{
    if (!settledWord_.isEmpty()) {
        if (e->commitString() == settledWord_ && e->replacementLength() == 0) {
            // The input method's own copy of the word the box has already committed.
            settledWord_.clear();
            QInputMethodEvent rest(e->preeditString(), e->attributes());
            takeInputMethodEvent(&rest);
            return;
        }
        // A new word, or a commit of something else: the input method kept no copy.
        if (!e->commitString().isEmpty() || !e->preeditString().isEmpty())
            settledWord_.clear();
    }
    takeInputMethodEvent(e);
}

void TextBox::takeInputMethodEvent(QInputMethodEvent *e)
{
    QsciScintilla::inputMethodEvent(e);
    tellChangeMade();
    // The editor shows the preedit of an event only when it commits nothing.
    preedit_ = e->commitString().isEmpty() ? e->preeditString() : QString();
}

// The word is committed, not discarded: it stands in the box as the user sees it, and the
// command that follows (an entry, a load, a save, the close) must keep what the user saw,
// once. The input method is reset after, or it would still hold the word and bring it back
// with the next key. The commit is the box's own, so it works whichever window has the focus
// and the command finds the word in place at once.
//
// Input methods differ in what a reset does with the word. ibus with anthy drops it. ibus
// with Mozc commits it once more, a moment later: Mozc composes in the mode where the
// daemon commits what is shown when the context is reset. fcitx5's Qt module commits its
// copy itself, before reset() returns. So the word is remembered until the input method
// either sends that copy, which is dropped, or starts on something new; an event that only
// clears the composition keeps waiting, as both kinds send one around their copy.
void TextBox::settleComposition()
{
    if (preedit_.isEmpty())
        return;
    QInputMethodEvent commit;
    commit.setCommitString(preedit_);
    takeInputMethodEvent(&commit);
    settledWord_ = commit.commitString();
    QGuiApplication::inputMethod()->reset();
}

struct TextBox::Surroundings {
    QString text;
    int cursor = 0;
    int anchor = 0;
};

// The caret's line, at most contextBytes either side of the caret, cut at the start of a
// character; positions in it count UTF-16 code units, as Qt's do, and a byte that is not
// UTF-8 counts as the one character it is shown as. An anchor outside the text is put at
// its nearer end.
TextBox::Surroundings TextBox::surroundings() const
{
    auto *self = const_cast<TextBox *>(this);
    const long caret = self->SendScintilla(SCI_GETCURRENTPOS);
    const long line = self->SendScintilla(SCI_LINEFROMPOSITION, caret);
    const long lineStart = self->SendScintilla(SCI_POSITIONFROMLINE, line);
    const long lineEnd = self->SendScintilla(SCI_GETLINEENDPOSITION, line);
    const long from = std::max(lineStart, caret - contextBytes);
    const long to = std::min(lineEnd, caret + contextBytes);
    // One byte more past a cut end tells whether the cut falls inside a character.
    const long fetchTo = to < lineEnd ? to + 1 : to;
    std::string bytes(static_cast<std::size_t>(fetchTo - from) + 1, '\0');
    self->SendScintilla(SCI_GETTEXTRANGE, from, fetchTo, bytes.data());
    bytes.resize(static_cast<std::size_t>(fetchTo - from));

    const auto caretAt = static_cast<std::size_t>(caret - from);
    std::size_t begin = 0;
    if (from > lineStart) {
        while (begin < caretAt && isContinuationByte(bytes[begin]))
            ++begin;
    }
    auto end = static_cast<std::size_t>(to - from);
    if (to < lineEnd) {
        while (end > caretAt && isContinuationByte(bytes[end]))
            --end;
    }
    const std::string_view view(bytes);
    const QString before = boxText(view.substr(begin, caretAt - begin));
    const QString after = boxText(view.substr(caretAt, end - caretAt));
    const auto anchorAt =
        std::clamp(static_cast<std::size_t>(std::max(self->SendScintilla(SCI_GETANCHOR) - from, 0L)), begin, end);
    const qsizetype anchor = anchorAt <= caretAt
                                 ? boxText(view.substr(begin, anchorAt - begin)).size()
                                 : before.size() + boxText(view.substr(caretAt, anchorAt - caretAt)).size();
    return {before + after, static_cast<int>(before.size()), static_cast<int>(anchor)};
}

// Qt counts the positions of these in characters of the text it is given; the editor's own
// answers count bytes, which puts an input method's candidates and edits in the wrong place
// after the first character that is not ASCII.
QVariant TextBox::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImSurroundingText:
        return surroundings().text;
    case Qt::ImCursorPosition:
        return surroundings().cursor;
    case Qt::ImAnchorPosition:
        return surroundings().anchor;
    case Qt::ImTextBeforeCursor: {
        const Surroundings around = surroundings();
        return around.text.left(around.cursor);
    }
    case Qt::ImTextAfterCursor: {
        const Surroundings around = surroundings();
        return around.text.mid(around.cursor);
    }
    default:
        return QsciScintilla::inputMethodQuery(query);
    }
}

} // namespace tormel
