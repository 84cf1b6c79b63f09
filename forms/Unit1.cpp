#include "forms/Unit1.h"
#include "ui_Unit1.h"

#include "forms/Unit2.h"

#include "core/companion_path.h"
#include "core/errors.h"
#include "core/font_size.h"
#include "core/memory_entry.h"
#include "core/size_text.h"
#include "core/timestamp.h"
#include "core/window_bounds.h"
#include "platform/access_keys.h"
#include "platform/box_capacity_for_tests.h"
#include "platform/box_files.h"
#include "platform/box_snapshot.h"
#include "platform/compact_menu_bar.h"
#include "platform/document_opener.h"
#include "platform/dropped_files.h"
#include "platform/error_report.h"
#include "platform/file_locations.h"
#include "platform/find_bar.h"
#include "platform/focus_cycle.h"
#include "platform/journal_search.h"
#include "platform/message_box.h"
#include "platform/product.h"
#include "platform/program_icon.h"
#include "platform/program_files.h"
#include "platform/regional_settings_reader.h"
#include "platform/shutdown_signals.h"
#include "platform/splitter_bar.h"
#include "platform/stacked_boxes.h"
#include "platform/text_box.h"
#include "platform/window_system.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QScopeGuard>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>

#include <exception>
#include <optional>
#include <utility>
#include <vector>

using namespace tormel;

TfrmMain *frmMain = nullptr;

namespace {

const char *const textFileFilter = "テキストファイル(*.txt)|*.txt|すべてのファイル(*.*)|*.*";
const char *const settingsFallbackName = "tormel.ini";
const char *const troubleDocument = "err.txt";
const char *const helpDocument = "Readme.txt";

// The window's own font is plain: its style is what the settings file's styles default to.
constexpr std::uint8_t windowFontStyle = 0;

std::string settingsFilePath()
{
    return companionPath(userFilesStem(), ".ini");
}

BoxFont boxFontFrom(const std::string &name, std::int32_t size, std::uint8_t style, Color color)
{
    return {name, pixelHeightFromSize(size, screenPixelsPerInch()), style, color};
}

// A settings file from another machine, or a damaged one, may ask for any size anywhere: the
// window gets what the screens can show, and the close writes back what was shown.
Bounds boundsOnTheScreens(const Bounds &wanted)
{
    std::vector<Bounds> screens;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        screens.push_back({area.x(), area.y(), area.width(), area.height()});
    }
    return fitToScreens(wanted, screens);
}

std::int32_t sizeOf(const BoxFont &font)
{
    return sizeFromPixelHeight(font.pixelHeight, screenPixelsPerInch());
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TfrmMain>()),
      OD1(this, FileDialogKind::Open, textFileFilter, ".txt"),
      SD1(this, FileDialogKind::Save, textFileFilter, ".txt"),
      FD1(this), memoryFile_(userFilesStem)
{
    frmMain = this;
    ui->setupUi(this);
    buildBoxes();
    buildFindBar();
    buildMenus();
    bindEvents();
    armTimer();
    armAutosave();
    guarded([this] { FormCreate(); });
}

TfrmMain::~TfrmMain()
{
    // The running save uses the memory file's record, which goes with this window.
    autosave_->waitForRunningSave();
    onExitWithoutClose({});
    if (frmMain == this)
        frmMain = nullptr;
}

void TfrmMain::buildBoxes()
{
    Memo1 = ui->Memo1;
    Splitter1 = ui->Splitter1;
    Memo2 = ui->Memo2;
    boxes_ = new StackedBoxes(ui->centralWidget, Memo1, Splitter1, Memo2, StackedBoxes::Limits{});
    if (const auto capacity = boxCapacityForTests()) {
        Memo1->setCapacity(*capacity);
        Memo2->setCapacity(*capacity);
    }
    regional_ = regionalSettingsFrom(QLocale::system());
    setWindowIcon(programIcon());
    Memo1->setFocus();
}

// Find searches the journal, whichever box has the focus: the input box holds one short
// note, and one place to search keeps F3 predictable.
void TfrmMain::buildFindBar()
{
    findBar_ = new FindBar(ui->centralWidget);
    search_ = new JournalSearch(Memo2, findBar_);
    // Tab is typed into the boxes; these keys are the keyboard's way between them and the bar.
    new FocusCycle(this, {Memo1, Memo2, findBar_->field()});
}

void TfrmMain::buildMenus()
{
    makeAccessKeysDistinct(ui->MainMenu1->actions());
    layOutTightly(ui->MainMenu1);
    // Every key that is a menu shortcut runs the menu command, whichever box has the focus.
    QList<QKeySequence> shortcuts;
    for (const QAction *item : findChildren<QAction *>()) {
        if (!item->shortcut().isEmpty())
            shortcuts << item->shortcut();
    }
    Memo1->setMenuShortcuts(shortcuts);
    Memo2->setMenuShortcuts(shortcuts);
}

void TfrmMain::bindClick(QAction *item, void (TfrmMain::*handler)())
{
    connect(item, &QAction::triggered, this, [this, handler] {
        guarded([this, handler] {
            settleCompositions();
            (this->*handler)();
        });
    });
}

// Every command starts from what the boxes show: a word still being composed in either box
// is committed first, so no command reads, replaces or saves a text the input method is
// about to change.
void TfrmMain::settleCompositions()
{
    Memo1->settleComposition();
    Memo2->settleComposition();
}

void TfrmMain::bindEvents()
{
    bindClick(ui->O1, &TfrmMain::O1Click);
    bindClick(ui->S1, &TfrmMain::S1Click);
    bindClick(ui->X1, &TfrmMain::X1Click);
    bindClick(ui->U1, &TfrmMain::U1Click);
    bindClick(ui->T1, &TfrmMain::T1Click);
    bindClick(ui->C1, &TfrmMain::C1Click);
    bindClick(ui->P1, &TfrmMain::P1Click);
    bindClick(ui->A1, &TfrmMain::A1Click);
    bindClick(ui->A3, &TfrmMain::A3Click);
    bindClick(ui->C3, &TfrmMain::C3Click);
    bindClick(ui->M3, &TfrmMain::M3Click);
    bindClick(ui->I1, &TfrmMain::I1Click);
    bindClick(ui->M1, &TfrmMain::M1Click);
    bindClick(ui->D2, &TfrmMain::D2Click);
    bindClick(ui->I3, &TfrmMain::I3Click);
    bindClick(ui->M2, &TfrmMain::M2Click);
    bindClick(ui->D3, &TfrmMain::D3Click);
    bindClick(ui->I2, &TfrmMain::I2Click);
    bindClick(ui->A2, &TfrmMain::A2Click);
    bindClick(ui->S2, &TfrmMain::S2Click);
    bindClick(ui->N8, &TfrmMain::N8Click);
    bindClick(ui->P2, &TfrmMain::P2Click);
    bindClick(ui->W1, &TfrmMain::W1Click);

    // The session manager asks at every checkpoint, not only at the session's end, which
    // closes the window (or signals us) like any other close request.
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager &) { guarded([this] { SaveCheckpoint(); }); });
    onShutdownSignal(this, [this] { requestShutdown(); });
}

void TfrmMain::armTimer()
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    connect(Timer1, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });
    Timer1->start();
}

// The journal is written while the program runs, a moment after each change, so that no
// way of ending loses more than that moment: the memory box to the memory file, the input
// box to the draft beside it.
void TfrmMain::armAutosave()
{
    autosave_ = new Autosave(this, [this](int parts) { return journalSnapshot(parts); });
    connect(Memo2, &QsciScintilla::textChanged, autosave_, [this] { autosave_->changed(Autosave::MemoryBox); });
    connect(Memo1, &QsciScintilla::textChanged, autosave_, [this] { autosave_->changed(Autosave::InputBox); });
    connect(autosave_, &Autosave::savedStateChanged, this, &TfrmMain::showSavedState);
    // Qt ends the process with exit() when the display connection breaks: what changed since
    // the last save is written then, on this thread, with no message.
    onExitWithoutClose([this] { autosave_->saveNow(); });
}

// --- Start-up and shutdown ---------------------------------------------------------------

void TfrmMain::FormCreate()
{
    setAcceptDrops(true);
    applySettings(ReadWindowSettings(settingsFilePath(), windowFontStyle));
    // The input of a run that ended without its close; its failure must not keep the
    // memory file from loading.
    guarded([this] { restoreDraft(); });
    loadMemoryFile(memoryFile_.path());
    setWindowTitle(productTitle() + QStringLiteral("  [SIZE: ") + QString::fromStdString(sizeText(memoryFile_.path()))
                   + QStringLiteral("KB]"));
    if (const auto file = firstCommandLineArgument()) {
        A3Click();
        loadIntoInputBox(*file);
    }
}

void TfrmMain::Timer1Timer()
{
    showSavedState(!autosave_->failing());
    Timer1->stop();
}

// A running save that fails says so in the caption only, until a save succeeds.
void TfrmMain::showSavedState(bool saved)
{
    setWindowTitle(saved ? productTitle() : productTitle() + QStringLiteral("  [未保存]"));
}

// Every write of the sequence comes before any of its messages, so a message left open
// (a log-off, a kill) costs nothing; the messages keep their texts and their order.
void TfrmMain::FormCloseQuery()
{
    // A running save that finished after the close's own would put an older text in place.
    autosave_->waitForRunningSave();
    settleCompositions();
    std::vector<MessageBoxRequest> messages;
    const auto inform = [&messages](std::string text) {
        messages.push_back({std::move(text), MessageIcon::Information, MessageButtons::Ok, MessageAnswer::Ok});
    };
    const auto report = [&messages](const char *text) {
        messages.push_back({text, MessageIcon::Error, MessageButtons::Ok, MessageAnswer::Ok});
    };
    // What a running save kept aside and has not said yet is said with the close's messages.
    for (const KeptAside &kept : takeUnannounced())
        inform(keptAsideMessage(kept));
    if (const auto kept = appendInputOrKeepItAside())
        inform(inputKeptMessage(*kept));
    std::exception_ptr fallbackFailure;
    try {
        memoryFile_.save(
            memoryFile_.path(), [this](const std::string &path) { saveMemoryBox(path); },
            [&inform](const KeptAside &kept) { inform(keptAsideMessage(kept)); });
    } catch (const EFCreateError &) {
        report(memoryFileFailureMessage);
        openDocument(troubleDocument);
        try {
            memoryFile_.refuseFallback(memoryFallbackPath());
            saveMemoryBox(memoryFallbackPath());
            finishDraft();
        } catch (...) {
            fallbackFailure = std::current_exception();
        }
        showCloseMessages(messages);
        if (fallbackFailure)
            std::rethrow_exception(fallbackFailure);
        return;
    }
    finishDraft();
    const WindowSettings settings = captureSettings();
    try {
        WriteWindowSettings(settingsFilePath(), settings);
    } catch (const EIniFileException &) {
        report(settingsFileFailureMessage);
        try {
            WriteWindowSettings(settingsFallbackName, settings);
            openDocument(troubleDocument);
        } catch (...) {
            fallbackFailure = std::current_exception();
        }
    }
    showCloseMessages(messages);
    if (fallbackFailure)
        std::rethrow_exception(fallbackFailure);
}

// A memory box too full to take the input must not hold the close up: the input goes to a
// file of its own beside the memory file, and the close goes on without it.
std::optional<std::string> TfrmMain::appendInputOrKeepItAside()
{
    try {
        A3Click();
        return std::nullopt;
    } catch (const EInvalidOperation &) {
        std::string kept = memoryFile_.saveInputAside(Memo1->bytesView());
        Memo1->clearAll();
        return kept;
    }
}

// A close request or a signal while one of these is open closes it and skips the rest:
// everything is written already.
void TfrmMain::showCloseMessages(const std::vector<MessageBoxRequest> &messages)
{
    for (const MessageBoxRequest &message : messages) {
        if (closeWithoutMessages_)
            return;
        showMessageBox(message);
    }
}

// A checkpoint of the session: the journal, the draft and the settings on disk, and nothing
// else; the session may go on, so the input stays where it is and nothing is shown. A failure
// shows in the caption (the journal) or waits for the close, which reports it (the settings).
void TfrmMain::SaveCheckpoint()
{
    autosave_->saveNow();
    try {
        WriteWindowSettings(settingsFilePath(), captureSettings());
    } catch (const EIniFileException &) {
    }
}

// The draft file stays until a later save replaces or removes it: the text is on disk all along.
// A draft the input box did not take back, for whatever reason (out of memory included), is
// moved aside before a save could put the box's text in its place.
void TfrmMain::restoreDraft()
{
    try {
        if (const auto draft = memoryFile_.readDraft())
            Memo1->replaceAllBytes(*draft);
    } catch (...) {
        const std::string kept = memoryFile_.keepDraftAside();
        showMessageBox({keptDraftMessage(kept), MessageIcon::Information, MessageButtons::Ok, MessageAnswer::Ok});
    }
}

// Whatever stops the load (out of memory included), the memory file counts as not held.
void TfrmMain::loadMemoryFile(const std::string &path)
{
    // Taken before the read: a change while it reads counts as someone else's, so the worst
    // it costs is a copy kept aside that was not needed.
    const std::optional<FileIdentity> loaded = fileIdentity(path);
    try {
        memoryFile_.recordLoad(!loadFileIntoBox(*Memo2, path).cutAtNul, loaded);
    } catch (...) {
        memoryFile_.recordFailedLoad(loaded);
        throw;
    }
    // The boxes hold what their files hold: nothing to write yet.
    autosave_->forgetChanges();
}

// After a close that wrote the memory file or its fallback the input lives there: no draft,
// nothing more to save.
void TfrmMain::finishDraft()
{
    autosave_->forgetChanges();
    try {
        removeDraftFile(memoryFile_.draftPath());
    } catch (const EFCreateError &) {
        // Left behind, it only brings its text back into the input box at the next start.
    }
}

// Runs on the GUI thread; the job it yields runs on the save's own thread with copies only.
Autosave::Job TfrmMain::journalSnapshot(int parts)
{
    // The memory box's last copy, once its save is over, takes the next one: at 100 MB fresh
    // memory would cost the GUI thread its page faults, many times the copy itself.
    if (lastSnapshot_ && lastSnapshot_.use_count() == 1 && lastSnapshot_->memory)
        spareMemoryCopy_ = std::move(*lastSnapshot_->memory);
    auto snapshot = std::make_shared<JournalSnapshot>();
    if (parts & Autosave::MemoryBox) {
        snapshotInto(*Memo2, spareMemoryCopy_);
        snapshot->memory = std::move(spareMemoryCopy_);
    }
    if (parts & Autosave::InputBox)
        snapshotInto(*Memo1, snapshot->draft.emplace());
    lastSnapshot_ = snapshot;
    // The memory file's check, its move aside and the write follow each other on the save's
    // thread; the GUI thread touches the record only while no save runs. What was kept aside
    // is said once the save is over, whatever became of it, on the GUI thread.
    return [this, memoryPath = memoryFile_.path(), draftPath = memoryFile_.draftPath(), snapshot] {
        std::optional<KeptAside> kept;
        const auto announce = qScopeGuard([this, &kept] {
            if (!kept)
                return;
            {
                const std::lock_guard lock(unannouncedMutex_);
                unannounced_.push_back(std::move(*kept));
            }
            QMetaObject::invokeMethod(this, &TfrmMain::announceKeptAside, Qt::QueuedConnection);
        });
        saveJournal(memoryFile_, memoryPath, draftPath, *snapshot, [&kept](KeptAside aside) { kept = std::move(aside); });
    };
}

std::vector<KeptAside> TfrmMain::takeUnannounced()
{
    const std::lock_guard lock(unannouncedMutex_);
    return std::exchange(unannounced_, {});
}

// One message for each file kept aside while running, one after the other; the saves go on
// while a message is open.
void TfrmMain::announceKeptAside()
{
    if (announcing_)
        return;
    announcing_ = true;
    for (std::vector<KeptAside> kept = takeUnannounced(); !kept.empty(); kept = takeUnannounced()) {
        for (const KeptAside &each : kept)
            showMessageBox({keptAsideMessage(each), MessageIcon::Information, MessageButtons::Ok, MessageAnswer::Ok});
    }
    announcing_ = false;
}

void TfrmMain::saveMemoryBox(const std::string &path)
{
    saveBoxToFile(*Memo2, path);
}

void TfrmMain::loadIntoInputBox(const std::string &path)
{
    loadFileIntoBox(*Memo1, path);
}

void TfrmMain::applySettings(const WindowSettings &settings)
{
    // Under a Wayland compositor the window goes where the compositor puts it, and Qt reports
    // a made-up position: the close writes back the one read here, so it is not lost.
    const Bounds bounds = boundsOnTheScreens({settings.Left, settings.Top, settings.Width, settings.Height});
    if (compositorPlacesWindows())
        positionKeptForClose_ = QPoint(settings.Left, settings.Top);
    else
        move(int(bounds.left), int(bounds.top));
    resize(int(bounds.width), int(bounds.height));
    boxes_->setUpperHeight(settings.InputBoxHeight);
    Memo1->setBoxFont(boxFontFrom(settings.Font1.Name, settings.Font1.Size, settings.Font1.Style, Memo1->boxFont().color));
    Memo2->setBoxFont(boxFontFrom(settings.Font2.Name, settings.Font2.Size, settings.Font2.Style, Memo2->boxFont().color));
    findBar_->setRules(settings.Search);
    ui->W1->setChecked(settings.WordWrap);
    W1Click();
}

WindowSettings TfrmMain::captureSettings() const
{
    const QRect bounds = isMinimized() && shownBounds_.isValid() ? shownBounds_ : QRect(pos(), size());
    WindowSettings settings;
    settings.Top = bounds.top();
    settings.Left = bounds.left();
    settings.Width = bounds.width();
    settings.Height = bounds.height();
    if (positionKeptForClose_) {
        settings.Left = positionKeptForClose_->x();
        settings.Top = positionKeptForClose_->y();
    }
    settings.InputBoxHeight = boxes_->upperHeight();
    const BoxFont &font1 = Memo1->boxFont();
    const BoxFont &font2 = Memo2->boxFont();
    settings.Font1 = {font1.name, sizeOf(font1), font1.style, font1.color};
    settings.Font2 = {font2.name, sizeOf(font2), font2.style, font2.color};
    settings.Search = findBar_->rules();
    settings.WordWrap = ui->W1->isChecked();
    return settings;
}

void TfrmMain::rememberShownBounds()
{
    if (!isMinimized())
        shownBounds_ = QRect(pos(), size());
}

// The session or the system asks us to end: any dialog that is open is cancelled, then the
// window closes through the shutdown sequence like any other close request.
void TfrmMain::requestShutdown()
{
    if (inCloseQuery_) {
        finishCloseWithoutMessages();
        return;
    }
    rejectOpenDialogs();
    QTimer::singleShot(0, this, [this] { close(); });
}

void TfrmMain::rejectOpenDialogs()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(window);
        if (dialog && dialog->isVisible())
            dialog->reject();
    }
}

// The close in progress has written everything: its open message goes, the rest are skipped.
void TfrmMain::finishCloseWithoutMessages()
{
    closeWithoutMessages_ = true;
    rejectOpenDialogs();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // A close request while the shutdown sequence shows its messages: the sequence in
    // progress finishes and closes the window.
    if (inCloseQuery_) {
        finishCloseWithoutMessages();
        event->ignore();
        return;
    }
    inCloseQuery_ = true;
    closeWithoutMessages_ = false;
    const bool closing = guarded([this] { FormCloseQuery(); });
    inCloseQuery_ = false;
    closed_ = closing;
    closing ? event->accept() : event->ignore();
}

void TfrmMain::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        regional_ = regionalSettingsFrom(QLocale::system());
    if (event->type() == QEvent::WindowStateChange)
        rememberShownBounds();
    QMainWindow::changeEvent(event);
}

void TfrmMain::moveEvent(QMoveEvent *event)
{
    rememberShownBounds();
    QMainWindow::moveEvent(event);
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    rememberShownBounds();
    QMainWindow::resizeEvent(event);
}

// --- Files ---------------------------------------------------------------------------------

void TfrmMain::O1Click()
{
    A3Click();
    OD1.title = "テキストファイルを開く";
    if (!OD1.execute())
        return;
    loadIntoInputBox(OD1.fileName);
}

void TfrmMain::S1Click()
{
    A3Click();
    SD1.title = "テキストに書き出す";
    if (!SD1.execute())
        return;
    saveMemoryBox(SD1.fileName);
}

void TfrmMain::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent *event)
{
    const std::optional<std::string> first = firstDroppedFile(*event->mimeData());
    if (!first)
        return;
    event->acceptProposedAction();
    guarded([this, &first] { WMDropFiles(*first); });
}

void TfrmMain::WMDropFiles(const std::string &firstFile)
{
    settleCompositions();
    A3Click();
    loadIntoInputBox(firstFile);
}

// --- Memory entries ------------------------------------------------------------------------

void TfrmMain::A3Click()
{
    const std::string_view input = Memo1->bytesView();
    if (input.empty())
        return;
    const std::string entry = memoryEntry(input, formatTimestamp(clock_(), regional_));
    // Inserting the entry costs what the entry costs, whatever the memory box holds; when
    // the box cannot take it, this throws before the input box is touched.
    Memo2->prependBytes(entry);
    Memo1->clearAll();
}

void TfrmMain::C3Click()
{
    Memo1->clearAll();
}

void TfrmMain::M3Click()
{
    const MessageAnswer answer = showMessageBox({"記憶ボックスをクリアしますか？\r\n（「元に戻す」は使用できません。）",
                                                 MessageIcon::Information, MessageButtons::YesNo, MessageAnswer::No});
    if (answer == MessageAnswer::Yes)
        Memo2->clearAll();
}

// --- Window commands -----------------------------------------------------------------------

void TfrmMain::X1Click()
{
    close();
}

void TfrmMain::I2Click()
{
    openDocument(helpDocument);
}

// The about box is built when first asked for: laying out its texts would cost every start.
void TfrmMain::A2Click()
{
    if (!frmAbout)
        aboutBox_ = std::make_unique<TfrmAbout>();
    frmAbout->ShowModal(this);
}

// --- Edit commands -------------------------------------------------------------------------

template <typename Operation>
void TfrmMain::onFocusedBox(Operation operation)
{
    if (Memo1->hasFocus())
        operation(*Memo1);
    if (Memo2->hasFocus())
        operation(*Memo2);
}

void TfrmMain::U1Click()
{
    onFocusedBox([](TextBox &box) { box.undoOnce(); });
}

void TfrmMain::T1Click()
{
    onFocusedBox([](TextBox &box) { box.cut(); });
}

void TfrmMain::C1Click()
{
    onFocusedBox([](TextBox &box) { box.copy(); });
}

void TfrmMain::P1Click()
{
    onFocusedBox([](TextBox &box) { box.paste(); });
}

// The word to find: the focused box's selection when it is one line, else the last word.
void TfrmMain::S2Click()
{
    QString word;
    if (const auto *box = qobject_cast<const TextBox *>(QApplication::focusWidget())) {
        word = box->selectedText();
        if (word.contains(QLatin1Char('\n')) || word.contains(QLatin1Char('\r')))
            word.clear();
    }
    search_->open(word);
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
    Memo1->wrapLines(ui->W1->isChecked());
    Memo2->wrapLines(ui->W1->isChecked());
}

void TfrmMain::A1Click()
{
    onFocusedBox([](TextBox &box) { box.selectAll(); });
}

// --- Font commands -------------------------------------------------------------------------

// Sizes travel between the chooser and a box as whole points, never as pixel heights.
void TfrmMain::chooseFontFor(TextBox *box)
{
    const BoxFont &current = box->boxFont();
    ChooserFont &chooser = FD1.font();
    chooser.face = current.name;
    chooser.pixelHeight = pixelHeightFromSize(sizeOf(current), screenPixelsPerInch());
    chooser.style = current.style;
    chooser.color = current.color;
    if (!FD1.execute())
        return;
    box->setBoxFont(boxFontFrom(FD1.font().face, sizeFromPixelHeight(FD1.font().pixelHeight, screenPixelsPerInch()),
                                FD1.font().style, FD1.font().color));
}

void TfrmMain::resetFontOf(TextBox *box)
{
    box->setBoxFont(boxFontFrom(std::string(defaultBoxFont.name), defaultBoxFont.size, 0, clBlack));
}

void TfrmMain::I1Click()
{
    chooseFontFor(Memo1);
}

void TfrmMain::M1Click()
{
    chooseFontFor(Memo2);
}

void TfrmMain::D2Click()
{
    if (!FD1.execute())
        return;
    const ChooserFont &chosen = FD1.font();
    const std::int32_t size = sizeFromPixelHeight(chosen.pixelHeight, screenPixelsPerInch());
    Memo1->setBoxFont(boxFontFrom(chosen.face, size, chosen.style, chosen.color));
    Memo2->setBoxFont(boxFontFrom(chosen.face, size, chosen.style, chosen.color));
}

void TfrmMain::I3Click()
{
    resetFontOf(Memo1);
}

void TfrmMain::M2Click()
{
    resetFontOf(Memo2);
}

void TfrmMain::D3Click()
{
    resetFontOf(Memo1);
    resetFontOf(Memo2);
}
