/*
 * Switches a screen's object and the Manager's screen mode together, and on closing tells the UI
 * root which of its menus went away. Without a UI root, Close writes the save file itself and
 * stops there.
 */
#include "ui/UIScreen.h"

#include "core/Manager.h"
#include "ui/UI.h"
#include "ui/UIClothes.h"
#include "ui/UIDailyBonus.h"
#include "ui/UIItem.h"
#include "ui/UIMap.h"
#include "ui/UISettings.h"
#include "ui/UIStatus.h"

void UIScreen::Open() {
    gameObject()->SetActive(true);
    Manager::SetUI();
}

void UIScreen::Close() {
    gameObject()->SetActive(false);
    Manager::UnsetUI();
    UI* ui = UI::instance;
    if (!ui) {
        Data::Flush();
        return;
    }
    // The menu this screen is, for the closing rules of the UI root.
    UI::Menu menu = UI::Menu::None;
    // Compared by identity, not by type; a screen that is none of these five is reported as None.
    if (ui->ui_status.get() == static_cast<UIScreen*>(this)) menu = UI::Menu::Status;
    else if (ui->ui_item.get() == static_cast<UIScreen*>(this)) menu = UI::Menu::Item;
    else if (ui->ui_clothes.get() == static_cast<UIScreen*>(this)) menu = UI::Menu::Clothes;
    else if (ui->ui_map.get() == static_cast<UIScreen*>(this)) menu = UI::Menu::Map;
    else if (ui->ui_daily_bonus.get() == static_cast<UIScreen*>(this)) menu = UI::Menu::Bonus;
    ui->ClosedMenu(menu);
}
