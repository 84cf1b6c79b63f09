#pragma once
// The main window: the input box above, the memory box below, the menus, and the handlers
// of every command, the start-up (FormCreate) and the shutdown (FormCloseQuery). Handlers
// stay thin: the rules live in core, the widgets in platform.
#include "core/local_date_time.h"
#include "core/memory_file.h"
#include "core/regional_settings.h"
#include "core/window_settings.h"
#include "platform/autosave.h"
#include "platform/file_dialog.h"
#include "platform/font_chooser.h"
#include "platform/message_box.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class QTimer;
class TfrmAbout;

namespace Ui {
class TfrmMain;
}

namespace tormel {
class FindBar;
class JournalSearch;
class TextBox;
class SplitterBar;
class StackedBoxes;
} // namespace tormel

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Handlers. A handler that fails throws; the binding shows the error report.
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

    // True once a close went through: a close requested before the window was first shown
    // (a signal during the start-up's error report) must not be followed by showing it.
    bool hasClosed() const { return closed_; }

    // Seams for tests: the clock and the regional values of the timestamps.
    void setClock(std::function<tormel::LocalDateTime()> clock)
    {
        clock_ = clock;
        memoryFile_.setClock(std::move(clock));
    }
    void setRegionalSettings(tormel::RegionalSettings regional) { regional_ = std::move(regional); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildBoxes();
    void buildFindBar();
    void buildMenus();
    void bindEvents();
    void armTimer();
    void armAutosave();

    void bindClick(QAction *item, void (TfrmMain::*handler)());
    void settleCompositions();
    void applySettings(const tormel::WindowSettings &settings);
    tormel::WindowSettings captureSettings() const;
    void restoreDraft();
    void finishDraft();
    void loadMemoryFile(const std::string &path);
    tormel::Autosave::Job journalSnapshot(int parts);
    std::vector<tormel::KeptAside> takeUnannounced();
    void announceKeptAside();
    std::optional<std::string> appendInputOrKeepItAside();
    void showSavedState(bool saved);
    void saveMemoryBox(const std::string &path);
    void loadIntoInputBox(const std::string &path);
    template <typename Operation>
    void onFocusedBox(Operation operation);
    void chooseFontFor(tormel::TextBox *box);
    void resetFontOf(tormel::TextBox *box);
    void rememberShownBounds();
    void requestShutdown();
    void rejectOpenDialogs();
    void finishCloseWithoutMessages();
    void showCloseMessages(const std::vector<tormel::MessageBoxRequest> &messages);

    std::unique_ptr<Ui::TfrmMain> ui;
    tormel::TextBox *Memo1 = nullptr;
    tormel::SplitterBar *Splitter1 = nullptr;
    tormel::TextBox *Memo2 = nullptr;
    tormel::StackedBoxes *boxes_ = nullptr;
    tormel::FindBar *findBar_ = nullptr;
    tormel::JournalSearch *search_ = nullptr;
    QTimer *Timer1 = nullptr;
    tormel::Autosave *autosave_ = nullptr;
    std::shared_ptr<tormel::JournalSnapshot> lastSnapshot_;
    std::string spareMemoryCopy_;
    tormel::FileDialog OD1;
    tormel::FileDialog SD1;
    tormel::FontChooser FD1;
    std::unique_ptr<TfrmAbout> aboutBox_;

    tormel::RegionalSettings regional_;
    std::function<tormel::LocalDateTime()> clock_ = tormel::currentLocalDateTime;
    QRect shownBounds_;
    std::optional<QPoint> positionKeptForClose_;
    tormel::MemoryFile memoryFile_;
    // Kept aside by a running save, not said yet; filled on the save's thread.
    std::mutex unannouncedMutex_;
    std::vector<tormel::KeptAside> unannounced_;
    bool announcing_ = false;
    bool inCloseQuery_ = false;
    bool closeWithoutMessages_ = false;
    bool closed_ = false;
};

// Set before the window's own construction runs, so code run during FormCreate can use it.
extern TfrmMain *frmMain;
