#include "ui/UI.h"

#include "core/DataHolder.h"
#include "core/Manager.h"
#include "engine/Content.h"
#include "ui/SoundManager.h"
#include "ui/UIStomach.h"
#include "world/Mole.h"

#include "engine/Content.h"
#include "engine/World.h"
#include "ui/UIClothes.h"
#include "ui/UIDailyBonus.h"
#include "ui/UIItem.h"
#include "ui/UIMap.h"
#include "ui/UISettings.h"
#include "ui/UISleeping.h"
#include "ui/UIStatus.h"

UI* UI::instance = nullptr;
int UI::bonus_attention_calls = 0;

void UI::Fields(engine::FieldVisitor& v) {
    v("ui_status", ui_status);
    v("ui_item", ui_item);
    v("ui_clothes", ui_clothes);
    v("ui_map", ui_map);
    v("ui_daily_bonus", ui_daily_bonus);
    v("ui_settings", ui_settings);
    v("ui_sleeping", ui_sleeping);
    v("stomach", stomach);
}

Item::Type UI::last_item_event = Item::Type::None;

UIStomach* UI::GetStomach() { return instance ? instance->stomach.get() : nullptr; }

void UI::ShowItemEvent(Item::Type item_type) {
    last_item_event = item_type;
    Manager* m = Manager::instance;
    if (m && m->mole) m->mole->running = false;
    Mole::Pause();
}

void UI::FinishItemEvent() {
    Manager* m = Manager::instance;
    if (m && m->mole) m->mole->running = true;
    Mole::Resume();
    Manager::Resume();
}

void UI::SetMapAttention(Hindrance::Type) {}

void UI::SetGuideMap() {
    Manager::SetUI();
    SoundManager::PlaySe(SoundManager::SeType::Notify_0);
}

void UI::SetGuideBonus() {
    Manager::SetUI();
    SoundManager::PlaySe(SoundManager::SeType::Notify_0);
}

void UI::OnTouchBonus() {
    if (Data* d = DataHolder::Get()) d->SetAchieved(Data::Key::HelpDailyBonus);
    Data::SetDeter(false);
}

void UI::ClosedMenu(Menu) { Data::Flush(); }

void UI::SetInstance() {
    engine::Object* obj = engine::World::FindRoot("UI");
    instance = obj ? obj->GetComponent<UI>() : nullptr;
}

UI* UI::Init(Manager* m) {
    if (instance) instance->manager = m;
    if (instance && instance->ui_settings) instance->ui_settings->Init(instance);
    if (instance && instance->ui_sleeping) instance->ui_sleeping->Init(instance);
    return instance;
}

void UI::SetBonusAttention() { ++bonus_attention_calls; }

void UI::OnDestroy() {
    if (instance == this) instance = nullptr;
}

MOLE_COMPONENT(UI);
