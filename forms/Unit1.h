#pragma once
// The main window: the input box above, the memory box below, the menus and the handlers of
// every command, each a few lines over the layers below. The menu's items and their handlers
// are bound in forms/main_menu, the settings file's values in forms/main_window_settings.
// What the handlers rely on: the journal's saves and its close steps in
// platform/journal/journal_keeper, the
// close's order in core/journal/close_sequence, the window's bounds in
// platform/window/window_placement, close requests during the close in
// platform/process/close_requests, a box's font in platform/fonts/box_font_copy, Find in
// platform/find/journal_search.
#include "core/journal/close_sequence.h"
#include "core/time/local_date_time.h"
#include "core/time/regional_settings.h"
#include "platform/desktop/system_regional_settings.h"
#include "core/settings/window_settings.h"
#include "platform/journal/autosave.h"
#include "platform/process/close_requests.h"
#include "platform/process/entry_requests.h"
#include "platform/desktop/file_dialog.h"
#include "platform/fonts/font_chooser.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <string>

class QTimer;
class TfrmAbout;

namespace Ui {
class TfrmMain;
}

namespace tormel {
class FindBar;
class JournalKeeper;
class JournalSearch;
class TextBox;
class SplitterBar;
class StackedBoxes;
class WindowPlacement;
} // namespace tormel

class TfrmMain : public QMainWindow, private tormel::CloseSteps {
    Q_OBJECT
public:
    // The timing of the journal's saves: tests give a fast clock.
    explicit TfrmMain(QWidget *parent = nullptr, tormel::AutosaveTiming saveTiming = {});
    ~TfrmMain() override;

    // Handlers; forms/main_menu.cpp binds each menu item to its own.
    void FormCloseQuery();
    void SaveCheckpoint();
    void O1Click();
    void A1Click();
    void U1Click();
    void T1Click();
    void C1Click();
    void P1Click();
    void A3Click();
    void C3Click();
    void I1Click();
    void M1Click();
    void I3Click();
    void M2Click();
    void D2Click();
    void D3Click();
    void S1Click();
    void M3Click();
    void FormCreate();
    void A2Click();
    void I2Click();
    void Timer1Timer();
    void X1Click();
    void S2Click();
    void N8Click();
    void P2Click();
    void W1Click();
    void WMDropFiles(const std::string &firstFile);
    // A note from `tormel --add`: on top of the memory box as Ctrl+N puts it, the input box
    // and its selection left alone, and on disk before this returns Added.
    tormel::EntryOutcome fileHandedEntry(std::string_view input);

    bool hasClosed() const { return closeRequests_.hasClosed(); }

    // Seams for tests: the clock and the regional values of the timestamps.
    void setClock(std::function<tormel::LocalDateTime()> clock);
    void setRegionalSettings(tormel::RegionalSettings regional) { regional_->set(std::move(regional)); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildBoxes();
    void buildFindBar();
    void buildMenus();
    void bindEvents();
    void armTimer();
    void keepTheJournal(tormel::AutosaveTiming saveTiming);

    tormel::WindowSettings captureSettings() const;

    // The close's steps that are the window's; the journal's are the journal keeper's.
    void appendInput() override;
    std::string_view inputText() override;
    void clearInput() override;
    void writeSettings(const std::string &path) override;
    void openTroubleDocument() override;

    std::unique_ptr<Ui::TfrmMain> ui;
    tormel::TextBox *Memo1 = nullptr;
    tormel::SplitterBar *Splitter1 = nullptr;
    tormel::TextBox *Memo2 = nullptr;
    tormel::StackedBoxes *boxes_ = nullptr;
    tormel::FindBar *findBar_ = nullptr;
    tormel::JournalSearch *search_ = nullptr;
    QTimer *Timer1 = nullptr;
    tormel::FileDialog OD1;
    tormel::FileDialog SD1;
    tormel::FontChooser FD1;
    std::unique_ptr<TfrmAbout> aboutBox_;
    tormel::WindowPlacement *placement_ = nullptr;
    tormel::CloseRequests closeRequests_;
    std::unique_ptr<tormel::JournalKeeper> journal_;

    tormel::SystemRegionalSettings *regional_ = nullptr;
    std::function<tormel::LocalDateTime()> clock_ = tormel::currentLocalDateTime;
};
