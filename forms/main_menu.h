#pragma once
// The main window's menu bar: which handler each item runs, and the keys the boxes leave to
// the menu. The items themselves are in Unit1.ui.
#include <functional>
#include <vector>

class QAction;
class TfrmMain;

namespace Ui {
class TfrmMain;
}

namespace tormel {

class TextBox;

struct MenuBinding {
    QAction *item;
    void (TfrmMain::*handler)();
};

// Menu by menu, in the order the menus show them.
std::vector<MenuBinding> mainMenuBindings(const Ui::TfrmMain &ui);

// Access keys made distinct and the bar laid out tightly; every key that is a menu shortcut
// is declined by both boxes, so that it runs the menu command whichever box has the focus.
// Each item runs its handler through run, under the error report: a handler that fails throws.
void setUpMainMenu(const Ui::TfrmMain &ui, TfrmMain &window, TextBox &inputBox, TextBox &memoryBox,
                   std::function<void(void (TfrmMain::*)())> run);

} // namespace tormel
