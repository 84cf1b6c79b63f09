#include "platform/boxes/text_box.h"

#include "core/messages/errors.h"
#include "core/settings/font_size.h"
#include "platform/desktop/readable_colours.h"
#include "platform/boxes/box_capacity_for_tests.h"
#include "platform/boxes/box_indicators.h"
#include "platform/boxes/scintilla_colour.h"
#include "platform/boxes/text_box_accessible.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>

#include <algorithm>
#include <array>
#include <new>

#include <sys/mman.h>

namespace tormel {

namespace {

// The keys of a plain edit box: moving, selecting, deleting, the clipboard and undo.
// Everything else QScintilla binds (line duplicate/cut/transpose, case change, zoom,
// rectangular selection, ...) is removed.
constexpr std::array plainEditCommands = {
    QsciCommand::LineDown, QsciCommand::LineDownExtend, QsciCommand::LineUp, QsciCommand::LineUpExtend,
    QsciCommand::CharLeft, QsciCommand::CharLeftExtend, QsciCommand::CharRight, QsciCommand::CharRightExtend,
    QsciCommand::WordLeft, QsciCommand::WordLeftExtend, QsciCommand::WordRight, QsciCommand::WordRightExtend,
    QsciCommand::Home, QsciCommand::HomeExtend, QsciCommand::VCHome, QsciCommand::VCHomeExtend,
    QsciCommand::LineEnd, QsciCommand::LineEndExtend,
    QsciCommand::DocumentStart, QsciCommand::DocumentStartExtend,
    QsciCommand::DocumentEnd, QsciCommand::DocumentEndExtend,
    QsciCommand::PageUp, QsciCommand::PageUpExtend, QsciCommand::PageDown, QsciCommand::PageDownExtend,
    QsciCommand::Delete, QsciCommand::DeleteBack, QsciCommand::Newline, QsciCommand::Cancel,
    QsciCommand::Undo, QsciCommand::SelectionCut, QsciCommand::SelectionCopy, QsciCommand::Paste,
    QsciCommand::SelectAll, QsciCommand::EditToggleOvertype,
};

constexpr int markerFreeMargins = 5;

// Free room kept ahead of need for a text of this length: thousands of entries, or a large
// one, before the box's buffer has to grow, which copies the whole text. An eighth of the
// text keeps those copies rare however the text grows, at an eighth more memory; past
// 512 MiB the room stays at 64 MiB, still weeks of entries, where an eighth would add more
// than that to the memory the program holds from its start.
qsizetype freeRoomFor(qsizetype length)
{
    return std::clamp(length / 8, qsizetype(1) << 20, qsizetype(64) << 20);
}

} // namespace

TextBox::TextBox(QWidget *parent)
    : QsciScintilla(parent)
    , capacity_(boxCapacityForTests().value_or(defaultCapacity))
{
    setUpAsPlainEditBox();
    keepOnlyPlainEditKeys();
    makeAccessible(this);
    setBoxFont({std::string(defaultBoxFont.name), pixelHeightFromSize(defaultBoxFont.size, screenPixelsPerInch()), 0,
                clWindowText});
}

// Plain text has no styles to keep: a document without style bytes holds a large text in half
// the memory and time. The per-document settings go with it.
void TextBox::startEmptyDocument()
{
    const long document = SendScintilla(SCI_CREATEDOCUMENT, 0UL, long(SC_DOCUMENTOPTION_STYLES_NONE));
    SendScintilla(SCI_SETDOCPOINTER, 0UL, reinterpret_cast<void *>(document));
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, reinterpret_cast<void *>(document));
    SendScintilla(SCI_SETSTATUS, long(SC_STATUS_OK));
    changeMade_.reset();
    keepScreenReaderIndex(this);
    allocated_ = 0;
    damaged_ = false;
    setUtf8(true);
    setEolMode(EolWindows);
    setIndentationsUseTabs(true);
    setTabIndents(false);
    setBackspaceUnindents(false);
}

void TextBox::setUpAsPlainEditBox()
{
    startEmptyDocument();
    setEolVisibility(false);
    SendScintilla(SCI_SETPASTECONVERTENDINGS, 1L);
    setWrapMode(WrapNone);
    setFolding(NoFoldStyle);
    for (int margin = 0; margin < markerFreeMargins; ++margin)
        setMarginWidth(margin, 0);
    SendScintilla(SCI_SETMARGINLEFT, 0UL, 2L);
    SendScintilla(SCI_SETMARGINRIGHT, 0UL, 2L);
    setAutoIndent(false);
    setBraceMatching(NoBraceMatch);
    setCaretLineVisible(false);
    setScrollWidth(1);
    setScrollWidthTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SendScintilla(SCI_HIDESELECTION, 1L);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);

    SendScintilla(SCI_INDICSETSTYLE, indicators::strikeOut, INDIC_STRIKE);
    SendScintilla(SCI_INDICSETALPHA, indicators::strikeOut, 255L);
    SendScintilla(SCI_SETINDICATORCURRENT, indicators::strikeOut);
    setUpInputMethod();
    hearChangesBeforeTheyAreMade();

    connect(this, &QsciScintilla::textChanged, this, [this] {
        if (!editingByUndo_)
            lastEditWasUndo_ = false;
    });
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int modification, const char *, int length, int, int, int, int, int, int) {
                if ((modification & SC_MOD_INSERTTEXT) && (font_.style & fsStrikeOut))
                    strikeOut(position, length);
            });
}

void TextBox::setBoxFont(const BoxFont &font)
{
    const std::string previousName = font_.name;
    font_ = font;
    font_.name = font.name.empty() ? previousName : effectiveFaceName(font.name);
    realiseFont();
}

void TextBox::realiseFont()
{
    const QFont screenFont = screenFontFor(font_, screenPixelsPerInch());
    const QColor chosen = font_.color.windowText ? palette().color(QPalette::WindowText)
                                                 : QColor::fromRgb(QRgb(font_.color.rgb));
    const QColor ink = readableTextColour(chosen, palette());
    const QByteArray face = screenFont.family().toUtf8();
    SendScintilla(SCI_STYLESETFONT, STYLE_DEFAULT, face.constData());
    SendScintilla(SCI_STYLESETSIZEFRACTIONAL, STYLE_DEFAULT, long(screenFont.pointSizeF() * int(SC_FONT_SIZE_MULTIPLIER)));
    SendScintilla(SCI_STYLESETBOLD, STYLE_DEFAULT, long(screenFont.bold()));
    SendScintilla(SCI_STYLESETITALIC, STYLE_DEFAULT, long(screenFont.italic()));
    SendScintilla(SCI_STYLESETUNDERLINE, STYLE_DEFAULT, long(screenFont.underline()));
    SendScintilla(SCI_STYLESETFORE, STYLE_DEFAULT, bgr(ink));
    SendScintilla(SCI_STYLESETBACK, STYLE_DEFAULT, bgr(palette().color(QPalette::Base)));
    SendScintilla(SCI_STYLECLEARALL);
    SendScintilla(SCI_INDICSETFORE, indicators::strikeOut, bgr(ink));
    colourComposition(bgr(ink));
    SendScintilla(SCI_INDICATORCLEARRANGE, 0UL, long(byteLength()));
    if (font_.style & fsStrikeOut)
        strikeOut(0, byteLength());
}

void TextBox::strikeOut(qsizetype from, qsizetype length)
{
    SendScintilla(SCI_SETINDICATORCURRENT, indicators::strikeOut);
    SendScintilla(SCI_INDICATORFILLRANGE, static_cast<unsigned long>(from), long(length));
}

void TextBox::keepOnlyPlainEditKeys()
{
    for (QsciCommand *command : standardCommands()->commands()) {
        const bool kept = std::find(plainEditCommands.begin(), plainEditCommands.end(), command->command())
                          != plainEditCommands.end();
        if (!kept) {
            command->setKey(0);
            command->setAlternateKey(0);
        }
    }
}

std::string_view TextBox::bytesView()
{
    const auto length = static_cast<std::size_t>(SendScintilla(SCI_GETLENGTH));
    if (length == 0)
        return {};
    // The document's own storage: no copy and no conversion, so invalid bytes survive. Its
    // free room goes to the start, where new entries go in anyway, rather than to the end.
    const auto *data = reinterpret_cast<const char *>(SendScintilla(SCI_GETRANGEPOINTER, 0UL, long(length)));
    return {data, length};
}

qsizetype TextBox::byteLength() const
{
    return static_cast<qsizetype>(const_cast<TextBox *>(this)->SendScintilla(SCI_GETLENGTH));
}

void TextBox::checkCapacity(qsizetype length) const
{
    if (length > capacity_)
        throw boxLimitError();
}

void TextBox::replaceAllBytes(std::string_view text)
{
    Replacement replacement(*this, 0, static_cast<qsizetype>(text.size()));
    replacement.append(text);
    replacement.commit();
}

void TextBox::clearAll()
{
    if (byteLength() > 0) {
        const Unrecorded unrecorded(*this);
        SendScintilla(SCI_CLEARALL);
        tellChangeMade();
    }
    damaged_ = false;
    resetViewToStart();
}

// The buffer grows ahead of need, by the free room of the text it then holds, in one step.
// Scintilla's buffer that fails to grow is left inconsistent, so the room is tried first, as
// the buffer will take it (beside the old one): when it cannot be had, the text stays as it is.
void TextBox::makeRoom(qsizetype length)
{
    if (length <= allocated_)
        return;
    const qsizetype wanted = length + freeRoomFor(length);
    void *trial = ::mmap(nullptr, std::size_t(wanted), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (trial == MAP_FAILED)
        throw std::bad_alloc();
    ::munmap(trial, std::size_t(wanted));
    SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(wanted));
    throwIfOutOfMemory();
    allocated_ = wanted;
}

// Scintilla answers an allocation that fails inside a change with a status, not an exception,
// and keeps it; the change may have stopped half-way, so the document is no longer trusted.
bool TextBox::ranOutOfMemory()
{
    return SendScintilla(SCI_GETSTATUS) == SC_STATUS_BADALLOC;
}

void TextBox::throwIfOutOfMemory()
{
    if (ranOutOfMemory())
        throw std::bad_alloc();
}

void TextBox::insertAtStart(std::string_view prefix)
{
    SendScintilla(SCI_SETTARGETRANGE, 0UL, 0L);
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(prefix.size()), prefix.data());
}

// An entry costs its own bytes and what its listeners take (the change log keeps the entry
// it hears of): without the undo record's copy of it, a 200 MiB entry peaks far lower.
void TextBox::prependBytes(std::string_view prefix)
{
    if (damaged_)
        throw std::bad_alloc();
    const qsizetype before = byteLength();
    const auto added = static_cast<qsizetype>(prefix.size());
    checkCapacity(before + added);
    if (!prefix.empty()) {
        makeRoom(before + added);
        const Unrecorded unrecorded(*this);
        // A status left from an earlier failure would make this insert look failed as well.
        SendScintilla(SCI_SETSTATUS, long(SC_STATUS_OK));
        insertAtStart(prefix);
        // The status alone can miss an insert that stopped half-way: the length tells.
        if (ranOutOfMemory() || byteLength() != before + added) {
            takeBackInsertion(before);
            tellChangeMade();
            throw std::bad_alloc();
        }
        tellChangeMade();
    }
    resetViewToStart();
}

// Another program's version of the text: only the stretch that differs changes, and as nobody's
// edit, so the undo record is emptied.
void TextBox::replaceBytes(qsizetype from, qsizetype to, std::string_view bytes)
{
    const qsizetype length = byteLength() - (to - from) + static_cast<qsizetype>(bytes.size());
    checkCapacity(length);
    makeRoom(length);
    const long collecting = SendScintilla(SCI_GETUNDOCOLLECTION);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    SendScintilla(SCI_SETSTATUS, long(SC_STATUS_OK)); // an earlier failure's is not this one's
    SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(from), static_cast<long>(to));
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.data());
    tellChangeMade();
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETUNDOCOLLECTION, collecting);
    throwIfOutOfMemory();
}

// Whatever an insert at the start put in before it failed comes out again, which needs no
// memory; what cannot be taken out leaves the box damaged.
void TextBox::takeBackInsertion(qsizetype lengthBefore)
{
    SendScintilla(SCI_SETSTATUS, long(SC_STATUS_OK));
    const qsizetype added = byteLength() - lengthBefore;
    if (added > 0)
        SendScintilla(SCI_DELETERANGE, 0UL, long(added));
    if (ranOutOfMemory() || byteLength() != lengthBefore)
        damaged_ = true;
    SendScintilla(SCI_SETSTATUS, long(SC_STATUS_OK));
}

// A change that leaves no undo record, and so no copy of its text there. Its listeners still
// hear of it: the change log records every edit of the memory box.
TextBox::Unrecorded::Unrecorded(TextBox &box) : box_(box)
{
    box.SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
}

TextBox::Unrecorded::~Unrecorded()
{
    box_.SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
}

// A whole text in or out costs one pass over it. Unless assistive technology listens, the box
// takes it without change notifications, which QScintilla answers with two copies of every
// piece (one for accessibility, one for its signal); the box's own listeners hear of the
// change once, at the end. There is no undo record of it either: it is emptied anyway.
TextBox::Replacement::Quiet::Quiet(TextBox &box)
    : quiet(!QAccessible::isActive())
    , lines(box.SendScintilla(SCI_GETLINECOUNT))
    , box_(box)
    , eventMask_(box.SendScintilla(SCI_GETMODEVENTMASK))
    , wrapMode_(box.SendScintilla(SCI_GETWRAPMODE))
{
    box.tellChangeMade();
    if (quiet)
        box.SendScintilla(SCI_SETMODEVENTMASK, 0L);
    box.SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    // Scintilla wraps every line a whole new text brings as it arrives, on this thread: a
    // large journal would take minutes. Unwrapped, it comes in at once and is wrapped
    // afterwards, between events.
    if (wrapMode_ != SC_WRAP_NONE)
        box.SendScintilla(SCI_SETWRAPMODE, long(SC_WRAP_NONE));
}

// A document that ran out of memory half-way is not used again: an empty one takes its place.
void TextBox::Replacement::Quiet::end()
{
    if (ended_)
        return;
    ended_ = true;
    if (box_.ranOutOfMemory())
        box_.startEmptyDocument();
    box_.tellChangeMade();
    box_.SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
    if (quiet)
        box_.SendScintilla(SCI_SETMODEVENTMASK, eventMask_);
    if (wrapMode_ != SC_WRAP_NONE)
        box_.SendScintilla(SCI_SETWRAPMODE, wrapMode_);
}

TextBox::Replacement::Replacement(TextBox &box, qsizetype kept, qsizetype expectedLength)
    : box_(box)
    , quiet_(box)
    , kept_(kept)
    , oldTail_(box.bytesView().substr(static_cast<std::size_t>(kept)))
    , anchor_(box.SendScintilla(SCI_GETANCHOR))
    , caret_(box.SendScintilla(SCI_GETCURRENTPOS))
    , firstLine_(box.SendScintilla(SCI_GETFIRSTVISIBLELINE))
    , xOffset_(box.SendScintilla(SCI_GETXOFFSET))
{
    // An earlier failure's status would count as this replacement's.
    box.SendScintilla(SCI_SETSTATUS, long(SC_STATUS_OK));
    // The room before anything changes: when it cannot be had, the box keeps its text.
    if (expectedLength > 0)
        box.makeRoom(std::min(std::max(kept, expectedLength), box.capacity_));
    if (!oldTail_.empty())
        box.SendScintilla(SCI_DELETERANGE, static_cast<unsigned long>(kept), long(oldTail_.size()));
}

void TextBox::Replacement::append(std::string_view piece)
{
    box_.checkCapacity(box_.byteLength() + static_cast<qsizetype>(piece.size()));
    box_.makeRoom(box_.byteLength() + static_cast<qsizetype>(piece.size()));
    box_.SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(piece.size()), piece.data());
    box_.throwIfOutOfMemory();
}

void TextBox::Replacement::commit()
{
    const qsizetype length = box_.byteLength();
    // New text goes in at the top (entries, and typing at the caret after a load): the free
    // room moves there now, once, rather than at the first entry.
    if (length > 0) {
        box_.SendScintilla(SCI_INSERTTEXT, 0UL, "\r\n");
        box_.SendScintilla(SCI_DELETERANGE, 0UL, 2L);
        box_.throwIfOutOfMemory();
    }
    quiet_.end();
    if (quiet_.quiet) {
        if (box_.font_.style & fsStrikeOut)
            box_.strikeOut(0, length);
        if (length > 0 || kept_ > 0 || !oldTail_.empty())
            emit box_.textChanged();
        if (box_.SendScintilla(SCI_GETLINECOUNT) != quiet_.lines)
            emit box_.linesChanged();
    }
    box_.resetViewToStart();
    if (kept_ == 0)
        box_.damaged_ = false;
    committed_ = true;
}

TextBox::Replacement::~Replacement()
{
    if (committed_)
        return;
    if (!box_.ranOutOfMemory())
        giveBackOldText();
    const bool startedAfresh = box_.ranOutOfMemory();
    quiet_.end();
    if (startedAfresh) {
        // Whatever the box held is gone; those who keep it must hear so.
        if (kept_ > 0 || !oldTail_.empty())
            emit box_.textChanged();
        box_.resetViewToStart();
        return;
    }
    if (quiet_.quiet && (box_.font_.style & fsStrikeOut))
        box_.strikeOut(kept_, static_cast<qsizetype>(oldTail_.size()));
    box_.SendScintilla(SCI_SETSEL, static_cast<unsigned long>(anchor_), caret_);
    box_.SendScintilla(SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(firstLine_));
    box_.SendScintilla(SCI_SETXOFFSET, static_cast<unsigned long>(xOffset_));
}

// Giving the old text back needs memory too; when that fails, the document goes as well.
void TextBox::Replacement::giveBackOldText()
{
    const qsizetype length = box_.byteLength();
    if (length > kept_)
        box_.SendScintilla(SCI_DELETERANGE, static_cast<unsigned long>(kept_), long(length - kept_));
    if (!oldTail_.empty())
        box_.SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(oldTail_.size()), oldTail_.data());
}

void TextBox::resetViewToStart()
{
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_GOTOPOS, 0UL);
    SendScintilla(SCI_SETFIRSTVISIBLELINE, 0UL);
    SendScintilla(SCI_SETXOFFSET, 0UL);
    lastEditWasUndo_ = false;
}

void TextBox::wrapLines(bool wrap)
{
    setWrapMode(wrap ? WrapWord : WrapNone);
    if (wrap)
        keepLayoutsOfOnePage();
    // Nothing to scroll sideways to.
    setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
}

// QScintilla keeps the layout of every line while it wraps, and Scintilla checks every kept
// layout again for each line it wraps: a journal's wrapping cost the square of its lines, and
// memory for each. The lines on the screen are all a box needs to keep.
void TextBox::keepLayoutsOfOnePage()
{
    SendScintilla(SCI_SETLAYOUTCACHE, long(SC_CACHE_PAGE));
}

void TextBox::undoOnce()
{
    editingByUndo_ = true;
    if (lastEditWasUndo_ && isRedoAvailable()) {
        redo();
        lastEditWasUndo_ = false;
    } else if (isUndoAvailable()) {
        undo();
        lastEditWasUndo_ = true;
    }
    editingByUndo_ = false;
}

bool TextBox::isMenuShortcut(QKeyCombination key) const
{
    const QKeySequence pressed(key);
    return std::any_of(menuShortcuts_.begin(), menuShortcuts_.end(),
                       [&](const QKeySequence &shortcut) { return shortcut == pressed; });
}

bool TextBox::event(QEvent *e)
{
    // Qt offers a key to the focused widget before the window's shortcuts; QScintilla would
    // claim Ctrl+C/V/X/Z/A and Shift+Del there. Declining lets the menu command run instead.
    if (e->type() == QEvent::ShortcutOverride && isMenuShortcut(static_cast<QKeyEvent *>(e)->keyCombination())) {
        e->ignore();
        return true;
    }
    // An event may end with the box gone (a close it started).
    const QPointer<TextBox> alive(this);
    const bool handled = QsciScintilla::event(e);
    if (alive)
        tellChangeMade();
    return handled;
}

void TextBox::keyPressEvent(QKeyEvent *e)
{
    // Tab and Shift+Tab insert a tab character in place of the selection, as in an edit box;
    // QScintilla would indent or unindent the selected lines instead.
    const bool tabKey = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
    if (tabKey && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        replaceSelectedText(QStringLiteral("\t"));
        e->accept();
        return;
    }
    // Ctrl with a key that is no command types nothing, as in an edit box: QScintilla would
    // type the key's character (Ctrl+1, Ctrl++). The key itself still reaches the box's
    // commands. AltGr is no Ctrl on X, and the input method's text comes as its own events.
    if ((e->modifiers() & Qt::ControlModifier) && !e->text().isEmpty()) {
        QKeyEvent withoutText(e->type(), e->key(), e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                              e->nativeModifiers(), QString(), e->isAutoRepeat(), ushort(e->count()));
        QsciScintilla::keyPressEvent(&withoutText);
        e->setAccepted(withoutText.isAccepted());
        return;
    }
    QsciScintilla::keyPressEvent(e);
}

// The window-text colour, the background and the readable ink follow the desktop's colours
// when they change.
void TextBox::changeEvent(QEvent *e)
{
    QsciScintilla::changeEvent(e);
    if (e->type() == QEvent::PaletteChange)
        realiseFont();
}

void TextBox::focusInEvent(QFocusEvent *e)
{
    SendScintilla(SCI_HIDESELECTION, 0L);
    QsciScintilla::focusInEvent(e);
}

void TextBox::focusOutEvent(QFocusEvent *e)
{
    // A menu or the context menu opening keeps the selection in view, as the box keeps the focus.
    if (e->reason() != Qt::PopupFocusReason)
        SendScintilla(SCI_HIDESELECTION, 1L);
    QsciScintilla::focusOutEvent(e);
}

// The edit box's own menu, in its own words: its Undo is the one-level undo, and there is no redo.
void TextBox::contextMenuEvent(QContextMenuEvent *e)
{
    const bool selection = hasSelectedText();
    const long length = long(byteLength());
    const bool allSelected = SendScintilla(SCI_GETSELECTIONSTART) == 0 && SendScintilla(SCI_GETSELECTIONEND) == length;
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("元に戻す(&U)"), this, &TextBox::undoOnce)
        ->setEnabled(isUndoAvailable() || (lastEditWasUndo_ && isRedoAvailable()));
    menu->addSeparator();
    menu->addAction(QStringLiteral("切り取り(&T)"), this, &TextBox::cut)->setEnabled(selection);
    menu->addAction(QStringLiteral("コピー(&C)"), this, &TextBox::copy)->setEnabled(selection);
    menu->addAction(QStringLiteral("貼り付け(&P)"), this, &TextBox::paste)
        ->setEnabled(canInsertFromMimeData(QGuiApplication::clipboard()->mimeData()));
    menu->addAction(QStringLiteral("削除(&D)"), this, &TextBox::removeSelectedText)->setEnabled(selection);
    menu->addSeparator();
    menu->addAction(QStringLiteral("すべて選択(&A)"), this, [this] { selectAll(); })->setEnabled(!allSelected);
    menu->popup(e->globalPos());
}

bool TextBox::focusNextPrevChild(bool)
{
    return false;
}

// Files dragged onto a box belong to the window, which loads them; they never become text.
bool TextBox::canInsertFromMimeData(const QMimeData *source) const
{
    return !source->hasUrls() && QsciScintilla::canInsertFromMimeData(source);
}

// Text on the clipboard is Unicode, so bytes that are no UTF-8 (an old Shift_JIS journal's)
// would come back as U+FFFD. Inside the program they travel as they are, beside the text
// that other programs get; a paste takes them first.
static const QString rawBytesFormat = QStringLiteral("application/x-tormel-bytes");

QMimeData *TextBox::toMimeData(const QByteArray &text, bool rectangular) const
{
    QMimeData *data = QsciScintilla::toMimeData(text, rectangular);
    if (QString::fromUtf8(text).toUtf8() != text)
        data->setData(rawBytesFormat, text);
    return data;
}

QByteArray TextBox::fromMimeData(const QMimeData *source, bool &rectangular) const
{
    if (source->hasFormat(rawBytesFormat)) {
        rectangular = false;
        return source->data(rawBytesFormat);
    }
    return QsciScintilla::fromMimeData(source, rectangular);
}

bool TextBox::forwardedToWindow(QDropEvent *e)
{
    if (!e->mimeData()->hasUrls() || window() == this)
        return false;
    // Straight to the window's handler: Qt's drop routing would send it back to the box.
    static_cast<QObject *>(window())->event(e);
    return true;
}

void TextBox::dragEnterEvent(QDragEnterEvent *e)
{
    if (!forwardedToWindow(e))
        QsciScintilla::dragEnterEvent(e);
}

void TextBox::dragMoveEvent(QDragMoveEvent *e)
{
    if (!forwardedToWindow(e))
        QsciScintilla::dragMoveEvent(e);
}

void TextBox::dropEvent(QDropEvent *e)
{
    if (!forwardedToWindow(e))
        QsciScintilla::dropEvent(e);
}

} // namespace tormel
