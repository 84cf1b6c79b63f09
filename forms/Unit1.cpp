/*
 * Runs the main window: text typed, opened or dropped lands in Memo1, and A3Click turns it into a
 * dated entry at the top of Memo2, the box whose text the journal keeper looks after. The
 * constructor builds the parts in a fixed order, since later steps use pointers set by earlier
 * ones, and FormCreate then applies the settings and loads the texts. Close requests pass through
 * closeRequests_ to FormCloseQuery, which hands this window to runClose as its CloseSteps.
 * Handlers may throw; the events that start them wrap the call in guarded.
 */
#include "forms/Unit1.h"
#include "ui_Unit1.h"

#include "forms/Unit2.h"
#include "forms/main_menu.h"
#include "forms/main_window_settings.h"

#include "core/journal/memory_entry.h"
#include "core/journal/size_text.h"
#include "core/messages/errors.h"
#include "platform/journal/box_files.h"
#include "platform/fonts/box_font_copy.h"
#include "platform/desktop/document_opener.h"
#include "platform/desktop/dropped_files.h"
#include "platform/desktop/error_report.h"
#include "platform/find/find_bar.h"
#include "platform/window/focus_cycle.h"
#include "platform/journal/journal_keeper.h"
#include "platform/find/journal_search.h"
#include "platform/desktop/message_box.h"
#include "platform/product.h"
#include "platform/window/program_icon.h"
#include "platform/locations/program_files.h"
#include "platform/process/command_line.h"
#include "platform/process/shutdown_signals.h"
#include "platform/window/splitter_bar.h"
#include "platform/window/stacked_boxes.h"
#include "platform/boxes/two_boxes.h"
#include "platform/window/window_placement.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSessionManager>
#include <QTimer>

#include <exception>
#include <new>
#include <optional>
#include <utility>

using namespace tormel;

namespace {

const char *const textFileFilter = "テキストファイル(*.txt)|*.txt|すべてのファイル(*.*)|*.*";
const char *const troubleDocument = "err.txt";

} // namespace

// FormCreate must come last: it uses the boxes, the find bar, the placement and the journal
// keeper, which are null until the steps before it have run.
TfrmMain::TfrmMain(QWidget *parent, AutosaveTiming saveTiming)
    : QMainWindow(parent), ui(std::make_unique<Ui::TfrmMain>()),
      OD1(this, FileDialogKind::Open, textFileFilter, ".txt"),
      SD1(this, FileDialogKind::Save, textFileFilter, ".txt"),
      FD1(this), closeRequests_(*this)
{
    ui->setupUi(this);
    buildBoxes();
    buildFindBar();
    buildMenus();
    bindEvents();
    armTimer();
    keepTheJournal(saveTiming);
    guarded([this] { FormCreate(); });
}

// Defined here and not in the header, because the unique_ptr members can only delete complete
// types, and the header merely declares Ui::TfrmMain, TfrmAbout and JournalKeeper.
TfrmMain::~TfrmMain() = default;

void TfrmMain::setClock(std::function<LocalDateTime()> clock)
{
    // New entries and the journal's file must share one clock. The copy comes first, since the
    // move on the next line leaves the parameter without a usable value.
    clock_ = clock;
    journal_->file().setClock(std::move(clock));
}

void TfrmMain::buildBoxes()
{
    Memo1 = ui->Memo1;
    Splitter1 = ui->Splitter1;
    Memo2 = ui->Memo2;
    boxes_ = new StackedBoxes(ui->centralWidget, Memo1, Splitter1, Memo2, StackedBoxes::Limits{});
    // Takes the stacked boxes by reference, so boxes_ has to be built first.
    placement_ = new WindowPlacement(*this, *boxes_);
    regional_ = new SystemRegionalSettings(*this);
    setWindowIcon(programIcon());
    Memo1->setFocus();
}

// Find searches the journal, whichever box has the focus: the input box holds one short
// note, and one place to search keeps F3 predictable.
void TfrmMain::buildFindBar()
{
    findBar_ = new FindBar(ui->centralWidget);
    search_ = new JournalSearch(Memo2, findBar_);
    new FocusCycle(this, {Memo1, Memo2, findBar_->field()});
}

void TfrmMain::buildMenus()
{
    // Every bound menu command settles the compositions of both boxes before its handler runs, so
    // a new menu handler needn't do so. WMDropFiles and FormCloseQuery don't come through the menu
    // and make the call themselves.
    setUpMainMenu(*ui, *this, *Memo1, *Memo2, [this](void (TfrmMain::*handler)()) {
        settleCompositions(*Memo1, *Memo2);
        (this->*handler)();
    });
}

void TfrmMain::bindEvents()
{
    // The session manager asks at every checkpoint, not only at the session's end, which
    // closes the window (or signals us) like any other close request.
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager &) { guarded([this] { SaveCheckpoint(); }); });
    onShutdownSignal(this, [this] { closeRequests_.shutdownSignal(); });
}

void TfrmMain::armTimer()
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Five seconds after the start. Timer1Timer stops the timer, so this is a single shot and not
    // a repeating tick.
    Timer1->setInterval(5000);
    connect(Timer1, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });
    Timer1->start();
}

void TfrmMain::keepTheJournal(AutosaveTiming saveTiming)
{
    // journalPaths is passed as a function, not as its result. The keeper also takes both boxes by
    // reference, so buildBoxes must have run.
    journal_ = std::make_unique<JournalKeeper>(*this, *Memo1, *Memo2, journalPaths, saveTiming);
}

// --- Start-up and shutdown ---------------------------------------------------------------

void TfrmMain::FormCreate()
{
    setAcceptDrops(true);
    applyWindowSettings(ReadWindowSettings(settingsFileToRead(journalPaths()), windowFontStyle),
                        {*placement_, *Memo1, *Memo2, *findBar_, *ui->W1});
    // Reads the check mark of W1, so it has to follow the settings, which are given that item.
    W1Click();
    // The input of a run that ended without its close; its failure must not keep the
    // memory file from loading.
    guarded([this] { journal_->restoreDraft(); });
    journal_->loadMemoryFile();
    setWindowTitle(productTitle() + QStringLiteral("  [SIZE: %1KB]").arg(QString::fromStdString(sizeText(journalPaths().memory))));
    // A3Click files whatever the input box holds, such as a restored draft, as an entry before the
    // named file goes into that box. It runs after the memory file is loaded, so the entry goes on
    // top of the loaded text.
    if (const auto file = firstCommandLineArgument()) {
        A3Click();
        loadFileIntoBox(*Memo1, *file);
    }
}

void TfrmMain::Timer1Timer()
{
    journal_->showSavedState();
    Timer1->stop();
}

void TfrmMain::FormCloseQuery()
{
    // A running save that finished after the close's own would put an older text in place.
    journal_->waitForRunningSave();
    // A newer journal on disk first: the close writes it with this machine's notes, never over them.
    journal_->catchUp();
    settleCompositions(*Memo1, *Memo2);
    const CloseOutcome outcome = runClose(*this, *journal_, journal_->takeUnannounced());
    // The messages are shown before the rethrow, which would otherwise skip them. The exception
    // ends in the guarded call of closeEvent, and closeRequests_ gets that call's result.
    closeRequests_.showMessages(outcome.messages);
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
}

void TfrmMain::SaveCheckpoint()
{
    runCheckpoint(*this, *journal_, journalPaths());
}

void TfrmMain::appendInput()
{
    A3Click();
}

std::string_view TfrmMain::inputText()
{
    // A string_view owns no bytes, so the caller has to finish with it before clearInput or any
    // other change to the box.
    return Memo1->bytesView();
}

void TfrmMain::clearInput()
{
    Memo1->clearAll();
}

void TfrmMain::writeSettings(const std::string &path)
{
    // The values are captured at the moment of writing, so they are the window's state at that
    // step of the close.
    WriteWindowSettings(path, captureSettings());
}

void TfrmMain::openTroubleDocument()
{
    openDocument(troubleDocument);
}

WindowSettings TfrmMain::captureSettings() const
{
    // The same five parts that FormCreate passes to applyWindowSettings; a part added to one list
    // belongs in the other too, or its value is not both written and read back.
    return windowSettingsOf({*placement_, *Memo1, *Memo2, *findBar_, *ui->W1});
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    closeRequests_.closeEvent(*event, [this] { return guarded([this] { FormCloseQuery(); }); });
}

// --- Files ---------------------------------------------------------------------------------

void TfrmMain::O1Click()
{
    // The input becomes an entry before the dialog opens, so it stays in the memory box even when
    // the dialog is cancelled.
    A3Click();
    OD1.title = "テキストファイルを開く";
    if (!OD1.execute())
        return;
    loadFileIntoBox(*Memo1, OD1.fileName);
}

void TfrmMain::S1Click()
{
    // Only Memo2 is written out, so pending input has to be moved there first to be part of the
    // file.
    A3Click();
    SD1.title = "テキストに書き出す";
    if (!SD1.execute())
        return;
    saveBoxToFile(*Memo2, SD1.fileName);
}

void TfrmMain::dragEnterEvent(QDragEnterEvent *event)
{
    acceptFileDrag(*event);
}

void TfrmMain::dropEvent(QDropEvent *event)
{
    // A drop that yields no file does nothing.
    if (const std::optional<std::string> first = takeDroppedFile(*event))
        guarded([this, &first] { WMDropFiles(*first); });
}

void TfrmMain::WMDropFiles(const std::string &firstFile)
{
    settleCompositions(*Memo1, *Memo2);
    A3Click();
    loadFileIntoBox(*Memo1, firstFile);
}

// --- Memory entries ------------------------------------------------------------------------

void TfrmMain::A3Click()
{
    // Empty input returns early, so the callers can run this freely without leaving a date with no
    // text. The entry below is a string of its own, which clearing the box cannot affect.
    const std::string_view input = Memo1->bytesView();
    if (input.empty())
        return;
    const std::string entry = datedMemoryEntry(input, clock_(), regional_->current());
    // Inserting the entry costs what the entry costs, whatever the memory box holds; when
    // the box cannot take it, this throws before the input box is touched.
    Memo2->prependBytes(entry);
    Memo1->clearAll();
}

EntryOutcome TfrmMain::fileHandedEntry(std::string_view input)
{
    // Once the window has closed, a note is refused instead of being put into a box whose final
    // save has been made.
    if (hasClosed())
        return EntryOutcome::Closing;
    // Both a refusal by the box and a lack of memory are reported as TooLarge; other exceptions go
    // on to the caller.
    try {
        Memo2->prependBytes(datedMemoryEntry(input, clock_(), regional_->current()));
    } catch (const EInvalidOperation &) {
        return EntryOutcome::TooLarge;
    } catch (const std::bad_alloc &) {
        return EntryOutcome::TooLarge;
    }
    // Added is returned only when the save succeeds. With NotSaved the entry still stays in the
    // memory box.
    return journal_->saveNow() ? EntryOutcome::Added : EntryOutcome::NotSaved;
}

void TfrmMain::C3Click()
{
    Memo1->clearAll();
}

void TfrmMain::M3Click()
{
    const MessageAnswer answer = showMessageBox({"記憶ボックスをクリアしますか？\r\n（「元に戻す」は使用できません。）",
                                                 MessageIcon::Information, MessageButtons::YesNo, MessageAnswer::No});
    // Only an explicit Yes clears the box; every other answer leaves it as it is.
    if (answer == MessageAnswer::Yes)
        Memo2->clearAll();
}

// --- Window commands -----------------------------------------------------------------------

void TfrmMain::X1Click()
{
    // Goes through closeEvent, so the menu command takes the same steps as closing the window by
    // other means.
    close();
}

void TfrmMain::I2Click()
{
    openDocument("Readme.txt");
}

// The about box is built when first asked for: laying out its texts would cost every start.
void TfrmMain::A2Click()
{
    // Built without a parent, so aboutBox_ is the sole owner; the window passed to ShowModal is
    // used for placing the box. Later calls reuse the same box.
    if (!aboutBox_)
        aboutBox_ = std::make_unique<TfrmAbout>();
    aboutBox_->ShowModal(this);
}

// --- Edit commands -------------------------------------------------------------------------

void TfrmMain::U1Click()
{
    onFocusedBox(*Memo1, *Memo2, &TextBox::undoOnce);
}

void TfrmMain::T1Click()
{
    onFocusedBox(*Memo1, *Memo2, &TextBox::cut);
}

void TfrmMain::C1Click()
{
    onFocusedBox(*Memo1, *Memo2, &TextBox::copy);
}

void TfrmMain::P1Click()
{
    onFocusedBox(*Memo1, *Memo2, &TextBox::paste);
}

void TfrmMain::S2Click()
{
    search_->openOnSelection();
}

void TfrmMain::N8Click()
{
    search_->findNext();
}

void TfrmMain::P2Click()
{
    search_->findPrevious();
}

void TfrmMain::W1Click()
{
    // Both boxes follow the one check mark, so they can't differ in wrapping after this call.
    Memo1->wrapLines(ui->W1->isChecked());
    Memo2->wrapLines(ui->W1->isChecked());
}

void TfrmMain::A1Click()
{
    onFocusedBox(*Memo1, *Memo2, [](TextBox &box) { box.selectAll(); });
}

// --- Font commands -------------------------------------------------------------------------

void TfrmMain::I1Click()
{
    // The three commands that choose a font share the single chooser FD1.
    chooseFontFor(*Memo1, FD1);
}

void TfrmMain::M1Click()
{
    chooseFontFor(*Memo2, FD1);
}

void TfrmMain::D2Click()
{
    chooseFontForBoth(*Memo1, *Memo2, FD1);
}

void TfrmMain::I3Click()
{
    resetFontOf(*Memo1);
}

void TfrmMain::M2Click()
{
    resetFontOf(*Memo2);
}

void TfrmMain::D3Click()
{
    resetFontOf(*Memo1);
    resetFontOf(*Memo2);
}
