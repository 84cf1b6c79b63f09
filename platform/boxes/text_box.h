#pragma once
// A plain multi-line edit box on top of QScintilla. The program always sees a box's text as
// the exact bytes it holds (UTF-8 here, invalid bytes kept); the menu's shortcuts win over
// the box's own key bindings; replacing the whole text empties the undo record.
#include "platform/fonts/box_font.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractNativeEventFilter>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <string>
#include <string_view>

namespace tormel {

class TextBox : public QsciScintilla, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // What the box takes at most, in bytes; a larger text is refused.
    static constexpr qsizetype defaultCapacity = qsizetype(1) << 30;

    explicit TextBox(QWidget *parent = nullptr);

    // The document's own storage, valid until the next change. Not const: making the bytes
    // one run moves the editor's free room (its gap) to the start.
    std::string_view bytesView();
    qsizetype byteLength() const;

    // Replaces the whole text with exactly these bytes: caret at the start, no selection,
    // view at the top, undo record emptied. Throws EInvalidOperation above the capacity.
    void replaceAllBytes(std::string_view text);
    // The same visible result as replaceAllBytes(prefix + bytesView()), at the cost of the prefix
    // only. Out of memory (std::bad_alloc) whatever went in is taken out again: the box holds
    // its old text, as before the call.
    void prependBytes(std::string_view prefix);
    // The bytes [from, to) in place of what is there; nobody's edit to undo (see box_take_in.h).
    void replaceBytes(qsizetype from, qsizetype to, std::string_view bytes);
    // Empties the box without a copy of what it held: this needs no memory.
    void clearAll();

    // True once a change that ran out of memory could not be taken back: the box's bytes are
    // then no text anybody wrote, and are neither saved nor added to (std::bad_alloc).
    bool damaged() const { return damaged_; }

    // A whole text taken piece by piece, as a file is read, so that a large one never exists
    // twice: the box keeps its first `kept` bytes and takes the pieces after them. commit()
    // ends as replaceAllBytes does; without it (an exception on the way) the old text comes
    // back, with its selection and undo record, or, when the box ran out of memory half-way,
    // an empty new document takes the place of the half-built one. Either way the box listens
    // and records undo again.
    class Replacement {
    public:
        // Throws std::bad_alloc when the room for the text cannot be had; the box is untouched.
        Replacement(TextBox &box, qsizetype kept, qsizetype expectedLength);
        Replacement(const Replacement &) = delete;
        Replacement &operator=(const Replacement &) = delete;
        ~Replacement();
        // Throws EInvalidOperation above the box's capacity, std::bad_alloc out of memory.
        void append(std::string_view piece);
        void commit();

    private:
        // Change notifications and the undo record are off while the text is replaced, and on
        // again however the replacement ends: a member, so that a constructor failing half-way
        // turns them back on too.
        class Quiet {
        public:
            explicit Quiet(TextBox &box);
            Quiet(const Quiet &) = delete;
            Quiet &operator=(const Quiet &) = delete;
            ~Quiet() { end(); }
            void end();
            const bool quiet;
            const long lines;

        private:
            TextBox &box_;
            const long eventMask_;
            const long wrapMode_;
            bool ended_ = false;
        };

        void giveBackOldText();

        TextBox &box_;
        Quiet quiet_;
        const qsizetype kept_;
        const std::string oldTail_;
        const long anchor_, caret_, firstLine_, xOffset_;
        bool committed_ = false;
    };

    void setCapacity(qsizetype bytes) { capacity_ = bytes; }
    qsizetype capacity() const { return capacity_; }

    // Keys that belong to the window's menu: the box declines them so the menu runs first.
    void setMenuShortcuts(QList<QKeySequence> shortcuts) { menuShortcuts_ = std::move(shortcuts); }

    // An empty name keeps the face; a long one takes effect as its first bytes.
    void setBoxFont(const BoxFont &font);
    const BoxFont &boxFont() const { return font_; }

    // Long lines broken at the box's width: Latin words stay whole where they fit, Japanese,
    // which has no spaces to break at, breaks between any two characters.
    void wrapLines(bool wrap);

    // The edit box's own one-level undo: a second undo reverses the first.
    void undoOnce();

    // Commits a word the input method is still composing in this box, as shown, and resets
    // the input method so the word does not come back with the next key. Nothing happens
    // when the box holds no composition.
    void settleComposition();

    // The edits QScintilla offers, each telling the box's listeners of its change before it
    // returns (see text_box_changes.cpp).
    void append(const QString &text) override;
    void clear() override;
    void cut() override;
    void insert(const QString &text) override;
    void insertAt(const QString &text, int line, int index) override;
    void paste() override;
    void redo() override;
    void removeSelectedText() override;
    void replace(const QString &replaceStr) override;
    void replaceSelectedText(const QString &text) override;
    void setText(const QString &text) override;
    void undo() override;

protected:
    // Puts the bytes in at the very start; Scintilla tells of memory that ran out only in its
    // status. A seam for the tests, which make it fail part-way.
    virtual void insertAtStart(std::string_view prefix);

    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void changeEvent(QEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    bool focusNextPrevChild(bool next) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    QMimeData *toMimeData(const QByteArray &text, bool rectangular) const override;
    QByteArray fromMimeData(const QMimeData *source, bool &rectangular) const override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    // Undo collection off while it lives: no copy of the change's text in the undo record.
    class Unrecorded {
    public:
        explicit Unrecorded(TextBox &box);
        Unrecorded(const Unrecorded &) = delete;
        Unrecorded &operator=(const Unrecorded &) = delete;
        ~Unrecorded();

    private:
        TextBox &box_;
    };

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
    struct Surroundings;
    void setUpAsPlainEditBox();
    void keepOnlyPlainEditKeys();
    void checkCapacity(qsizetype length) const;
    void takeBackInsertion(qsizetype lengthBefore);
    void makeRoom(qsizetype length);
    bool ranOutOfMemory();
    void throwIfOutOfMemory();
    void startEmptyDocument();
    void resetViewToStart();
    void keepLayoutsOfOnePage();
    bool isMenuShortcut(QKeyCombination key) const;
    bool forwardedToWindow(QDropEvent *e);
    void realiseFont();
    void strikeOut(qsizetype from, qsizetype length);
    void setUpInputMethod();
    void colourComposition(long ink);
    void takeInputMethodEvent(QInputMethodEvent *e);
    Surroundings surroundings() const;
    void hearChangesBeforeTheyAreMade();
    void changeAhead(long position, int modification, long length);
    void tellChangeMade();

    BoxFont font_;
    qsizetype capacity_ = defaultCapacity;
    qsizetype allocated_ = 0;  // what the buffer holds at least, text and free room
    bool damaged_ = false;
    QList<QKeySequence> menuShortcuts_;
    bool lastEditWasUndo_ = false;
    bool editingByUndo_ = false;
    // The word being composed, as the box shows it at the caret; empty when none is.
    QString preedit_;
    // The word the box last committed for the input method, until the input method sends
    // its own copy of it or starts on something new.
    QString settledWord_;
    // A change Scintilla has told of before making it, not yet told to the box's listeners.
    struct ChangeMade {
        int modification = 0;
        long position = 0;
        long length = 0;
        long linesBefore = 0;
        std::string removed;
    };
    std::optional<ChangeMade> changeMade_;
    bool changeTellingQueued_ = false;
};

} // namespace tormel
