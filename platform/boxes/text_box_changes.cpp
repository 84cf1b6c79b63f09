// How the box's listeners hear of its changes, at the cost of the change alone.
//
// QScintilla answers each insertion and deletion Scintilla reports by counting the characters
// from the start of the text up to the change, for accessibility events it makes whether or
// not anything listens: a key typed near the end of a 100 MiB journal cost half a second, at
// the top nothing. So Scintilla reports only that a change is about to be made, which
// QScintilla passes on without counting, and the box tells its listeners of the change once it
// is made, with the same signal and the same figures Scintilla would have given: before the
// next change begins, when the event that made it has been handled, when one of the box's own
// edits returns, and otherwise on the next turn of the event loop.
#include "platform/boxes/text_box.h"

#include <QMetaObject>

namespace tormel {

namespace {

using Sci = QsciScintillaBase;

// Everything Scintilla reports but the changes made, and the flags that come only with those.
constexpr long reportedAhead =
    Sci::SC_MODEVENTMASKALL
    & ~long(Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT | Sci::SC_PERFORMED_USER | Sci::SC_PERFORMED_UNDO
            | Sci::SC_PERFORMED_REDO | Sci::SC_MULTISTEPUNDOREDO | Sci::SC_LASTSTEPINUNDOREDO
            | Sci::SC_MULTILINEUNDOREDO | Sci::SC_STARTACTION);

constexpr int performed = Sci::SC_PERFORMED_USER | Sci::SC_PERFORMED_UNDO | Sci::SC_PERFORMED_REDO;

} // namespace

void TextBox::hearChangesBeforeTheyAreMade()
{
    SendScintilla(SCI_SETMODEVENTMASK, reportedAhead);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int modification, const char *, int length, int, int, int, int, int, int) {
                changeAhead(position, modification, length);
            });
}

void TextBox::changeAhead(long position, int modification, long length)
{
    if (!(modification & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)))
        return;
    // The change before this one is complete; this one has not begun.
    tellChangeMade();
    ChangeMade change;
    change.modification = (modification & SC_MOD_BEFOREINSERT ? SC_MOD_INSERTTEXT : SC_MOD_DELETETEXT)
                          | (modification & performed);
    change.position = position;
    change.length = length;
    change.linesBefore = SendScintilla(SCI_GETLINECOUNT);
    if (modification & SC_MOD_BEFOREDELETE) {
        // Copied without moving the document's free room, which the whole-text view would.
        change.removed.resize(static_cast<std::size_t>(length) + 1);
        SendScintilla(SCI_GETTEXTRANGE, position, position + length, change.removed.data());
        change.removed.resize(static_cast<std::size_t>(length));
    }
    changeMade_ = std::move(change);
    if (!changeTellingQueued_) {
        changeTellingQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                changeTellingQueued_ = false;
                tellChangeMade();
            },
            Qt::QueuedConnection);
    }
}

void TextBox::tellChangeMade()
{
    if (!changeMade_)
        return;
    const ChangeMade change = std::move(*changeMade_);
    changeMade_.reset();
    const long linesAdded = SendScintilla(SCI_GETLINECOUNT) - change.linesBefore;
    // The inserted bytes lie just before the free room, so they are had in place.
    const char *text = change.modification & SC_MOD_INSERTTEXT
                           ? reinterpret_cast<const char *>(SendScintilla(
                                 SCI_GETRANGEPOINTER, static_cast<unsigned long>(change.position), change.length))
                           : change.removed.data();
    emit SCN_MODIFIED(int(change.position), change.modification, text, int(change.length), int(linesAdded), 0, 0,
                      0, 0, 0);
}

void TextBox::append(const QString &text)
{
    QsciScintilla::append(text);
    tellChangeMade();
}

void TextBox::clear()
{
    QsciScintilla::clear();
    tellChangeMade();
}

void TextBox::cut()
{
    QsciScintilla::cut();
    tellChangeMade();
}

void TextBox::insert(const QString &text)
{
    QsciScintilla::insert(text);
    tellChangeMade();
}

void TextBox::insertAt(const QString &text, int line, int index)
{
    QsciScintilla::insertAt(text, line, index);
    tellChangeMade();
}

void TextBox::paste()
{
    QsciScintilla::paste();
    tellChangeMade();
}

void TextBox::redo()
{
    QsciScintilla::redo();
    tellChangeMade();
}

void TextBox::removeSelectedText()
{
    QsciScintilla::removeSelectedText();
    tellChangeMade();
}

void TextBox::replace(const QString &replaceStr)
{
    QsciScintilla::replace(replaceStr);
    tellChangeMade();
}

void TextBox::replaceSelectedText(const QString &text)
{
    QsciScintilla::replaceSelectedText(text);
    tellChangeMade();
}

void TextBox::setText(const QString &text)
{
    QsciScintilla::setText(text);
    tellChangeMade();
}

void TextBox::undo()
{
    QsciScintilla::undo();
    tellChangeMade();
}

} // namespace tormel
