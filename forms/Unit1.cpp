#include "forms/Unit1.h"
#include "ui_Unit1.h"

#include "forms/Unit2.h"

#include "core/errors.h"
#include "core/font_size.h"
#include "core/memory_entry.h"
#include "core/size_text.h"
#include "core/timestamp.h"
#include "platform/access_keys.h"
#include "platform/box_capacity_for_tests.h"
#include "platform/box_files.h"
#include "platform/compact_menu_bar.h"
#include "platform/document_opener.h"
#include "platform/dropped_files.h"
#include "platform/error_report.h"
#include "platform/find_bar.h"
#include "platform/focus_cycle.h"
#include "platform/journal_keeper.h"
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
#include "platform/window_placement.h"
#include "platform/window_system.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QSessionManager>
#include <QTimer>

#include <exception>
#include <optional>
#include <utility>

using namespace tormel;

namespace {

const char *const textFileFilter = "テキストファイル(*.txt)|*.txt|すべてのファイル(*.*)|*.*";
const char *const troubleDocument = "err.txt";
const char *const helpDocument = "Readme.txt";

// The window's own font is plain: its style is what the settings file's styles default to.
constexpr std::uint8_t windowFontStyle = 0;

// Sizes travel between the settings, the chooser and a box as whole points, never as pixel
// heights.
BoxFont boxFontFrom(const std::string &name, std::int32_t size, std::uint8_t style, Color color)
{
    return {name, pixelHeightFromSize(size, screenPixelsPerInch()), style, color};
}

BoxFont boxFontFrom(const ChooserFont &chosen)
{
    return boxFontFrom(chosen.face, sizeFromPixelHeight(chosen.pixelHeight, screenPixelsPerInch()), chosen.style,
                       chosen.color);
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
      FD1(this), closeRequests_(*this)
{
    ui->setupUi(this);
    buildBoxes();
    buildFindBar();
    buildMenus();
    bindEvents();
    armTimer();
    keepTheJournal();
    guarded([this] { FormCreate(); });
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::setClock(std::function<LocalDateTime()> clock)
{
    clock_ = clock;
    journal_->file().setClock(std::move(clock));
}

void TfrmMain::buildBoxes()
{
    Memo1 = ui->Memo1;
    Splitter1 = ui->Splitter1;
    Memo2 = ui->Memo2;
    boxes_ = new StackedBoxes(ui->centralWidget, Memo1, Splitter1, Memo2, StackedBoxes::Limits{});
    placement_ = new WindowPlacement(*this, *boxes_);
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
    onShutdownSignal(this, [this] { closeRequests_.shutdownSignal(); });
}

void TfrmMain::armTimer()
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    connect(Timer1, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });
    Timer1->start();
}

void TfrmMain::keepTheJournal()
{
    journal_ = std::make_unique<JournalKeeper>(*this, *Memo1, *Memo2, journalPaths);
}

// --- Start-up and shutdown ---------------------------------------------------------------

void TfrmMain::FormCreate()
{
    setAcceptDrops(true);
    applySettings(ReadWindowSettings(journalPaths().settings, windowFontStyle));
    // The input of a run that ended without its close; its failure must not keep the
    // memory file from loading.
    guarded([this] { journal_->restoreDraft(); });
    journal_->loadMemoryFile();
    setWindowTitle(productTitle() + QStringLiteral("  [SIZE: ") + QString::fromStdString(sizeText(journalPaths().memory))
                   + QStringLiteral("KB]"));
    if (const auto file = firstCommandLineArgument()) {
        A3Click();
        loadIntoInputBox(*file);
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
    settleCompositions();
    const CloseOutcome outcome = runClose(*this, journal_->file(), journal_->takeUnannounced());
    closeRequests_.showMessages(outcome.messages);
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
}

void TfrmMain::SaveCheckpoint()
{
    runCheckpoint(*this, journalPaths());
}

void TfrmMain::appendInput()
{
    A3Click();
}

std::string_view TfrmMain::inputText()
{
    return Memo1->bytesView();
}

void TfrmMain::clearInput()
{
    Memo1->clearAll();
}

std::optional<FileIdentity> TfrmMain::writeMemoryBox(const std::string &path)
{
    return saveBoxToFile(*Memo2, path);
}

void TfrmMain::writeSettings(const std::string &path)
{
    WriteWindowSettings(path, captureSettings());
}

void TfrmMain::openTroubleDocument()
{
    openDocument(troubleDocument);
}

void TfrmMain::forgetUnsavedChanges()
{
    journal_->forgetChanges();
}

void TfrmMain::saveJournalNow()
{
    journal_->saveNow();
}

void TfrmMain::loadIntoInputBox(const std::string &path)
{
    loadFileIntoBox(*Memo1, path);
}

void TfrmMain::applySettings(const WindowSettings &settings)
{
    placement_->apply(settings);
    Memo1->setBoxFont(boxFontFrom(settings.Font1.Name, settings.Font1.Size, settings.Font1.Style, Memo1->boxFont().color));
    Memo2->setBoxFont(boxFontFrom(settings.Font2.Name, settings.Font2.Size, settings.Font2.Style, Memo2->boxFont().color));
    findBar_->setRules(settings.Search);
    ui->W1->setChecked(settings.WordWrap);
    W1Click();
}

WindowSettings TfrmMain::captureSettings() const
{
    WindowSettings settings;
    placement_->capture(settings);
    const BoxFont &font1 = Memo1->boxFont();
    const BoxFont &font2 = Memo2->boxFont();
    settings.Font1 = {font1.name, sizeOf(font1), font1.style, font1.color};
    settings.Font2 = {font2.name, sizeOf(font2), font2.style, font2.color};
    settings.Search = findBar_->rules();
    settings.WordWrap = ui->W1->isChecked();
    return settings;
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    closeRequests_.closeEvent(*event, [this] { return guarded([this] { FormCloseQuery(); }); });
}

void TfrmMain::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        regional_ = regionalSettingsFrom(QLocale::system());
    QMainWindow::changeEvent(event);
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
    writeMemoryBox(SD1.fileName);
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

void TfrmMain::chooseFontFor(TextBox *box)
{
    const BoxFont &current = box->boxFont();
    ChooserFont &chooser = FD1.font();
    chooser.face = current.name;
    chooser.pixelHeight = pixelHeightFromSize(sizeOf(current), screenPixelsPerInch());
    chooser.style = current.style;
    chooser.color = current.color;
    if (FD1.execute())
        box->setBoxFont(boxFontFrom(FD1.font()));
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
    Memo1->setBoxFont(boxFontFrom(FD1.font()));
    Memo2->setBoxFont(boxFontFrom(FD1.font()));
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
