#include "ui/UIScreen.h"

#include "core/Data.h"
#include "core/Manager.h"
#include "ui/UI.h"

void UIScreen::Open() {
    gameObject()->SetActive(true);
    Manager::SetUI();
}

void UIScreen::Close() {
    gameObject()->SetActive(false);
    Manager::UnsetUI();
    if (UI::instance) UI::instance->ClosedMenu(UI::Menu::None);
    else Data::Flush();
}
