/*
 * Connects the main menu to the window: one table pairs each item with a TfrmMain handler, and the
 * setup prepares the access keys, tells both text boxes the shortcuts in use and then connects
 * every row. Handlers are not called directly but through the caller's run function, inside
 * guarded.
 */
#include "forms/main_menu.h"
#include "ui_Unit1.h"

#include "forms/Unit1.h"

#include "platform/boxes/text_box.h"
#include "platform/desktop/error_report.h"
#include "platform/window/access_keys.h"
#include "platform/window/compact_menu_bar.h"

namespace tormel {

std::vector<MenuBinding> mainMenuBindings(const Ui::TfrmMain &ui)
{
    // An item left out of this table gets no handler from setUpMainMenu. The order of rows has no
    // effect.
    return {
        {ui.O1, &TfrmMain::O1Click}, {ui.S1, &TfrmMain::S1Click}, {ui.X1, &TfrmMain::X1Click},
        {ui.U1, &TfrmMain::U1Click}, {ui.T1, &TfrmMain::T1Click}, {ui.C1, &TfrmMain::C1Click},
        {ui.P1, &TfrmMain::P1Click}, {ui.A1, &TfrmMain::A1Click}, {ui.S2, &TfrmMain::S2Click},
        {ui.N8, &TfrmMain::N8Click}, {ui.P2, &TfrmMain::P2Click},
        {ui.A3, &TfrmMain::A3Click}, {ui.C3, &TfrmMain::C3Click}, {ui.M3, &TfrmMain::M3Click},
        {ui.I1, &TfrmMain::I1Click}, {ui.M1, &TfrmMain::M1Click}, {ui.D2, &TfrmMain::D2Click},
        {ui.I3, &TfrmMain::I3Click}, {ui.M2, &TfrmMain::M2Click}, {ui.D3, &TfrmMain::D3Click},
        {ui.W1, &TfrmMain::W1Click},
        {ui.I2, &TfrmMain::I2Click}, {ui.A2, &TfrmMain::A2Click},
    };
}

void setUpMainMenu(const Ui::TfrmMain &ui, TfrmMain &window, TextBox &inputBox, TextBox &memoryBox,
                   std::function<void(void (TfrmMain::*)())> run)
{
    makeAccessKeysDistinct(ui.MainMenu1->actions());
    layOutTightly(ui.MainMenu1);
    QList<QKeySequence> shortcuts;
    // The search goes through all nested children of the window, so it also finds actions that
    // have no row in the table.
    for (const QAction *item : window.findChildren<QAction *>()) {
        if (!item->shortcut().isEmpty())
            shortcuts << item->shortcut();
    }
    inputBox.setMenuShortcuts(shortcuts);
    memoryBox.setMenuShortcuts(shortcuts);
    for (const MenuBinding &binding : mainMenuBindings(ui)) {
        // run is captured by value because the parameter is gone when a menu item is triggered.
        // The inner lambda may capture by reference, as it is used within that one call.
        QObject::connect(binding.item, &QAction::triggered, &window,
                         [run, handler = binding.handler] { guarded([&] { run(handler); }); });
    }
}

} // namespace tormel
