#include "ui/UIScreen.h"

#include "core/Data.h"
#include "core/Manager.h"

void UIScreen::Open() {
    gameObject()->SetActive(true);
    Manager::SetUI();
}

void UIScreen::Close() {
    gameObject()->SetActive(false);
    Manager::UnsetUI();
    Data::Flush();
}
