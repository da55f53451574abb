#pragma once
// The UI root: heads-up display, bottom menu, screens, guides.
#include "engine/Handle.h"
#include "engine/Object.h"

class Manager;
class UIStatus;
class UIItem;
class UIClothes;
class UIMap;
class UIDailyBonus;
class UISettings;
class UISleeping;

class UI : public engine::Component {
public:
    static UI* instance;
    Manager* manager = nullptr;
    // The screens of the bottom menu and the sleeping screen; open while active.
    engine::Handle<UIStatus> ui_status;
    engine::Handle<UIItem> ui_item;
    engine::Handle<UIClothes> ui_clothes;
    engine::Handle<UIMap> ui_map;
    engine::Handle<UIDailyBonus> ui_daily_bonus;
    engine::Handle<UISettings> ui_settings;
    engine::Handle<UISleeping> ui_sleeping;

    void Fields(engine::FieldVisitor& v) override;

    static void SetInstance();
    static UI* Init(Manager* m);
    // The daily-bonus badge; the main loop calls it when the day changes.
    static void SetBonusAttention();
    static int bonus_attention_calls;
    void OnDestroy() override;
};
