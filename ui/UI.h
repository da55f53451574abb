#pragma once
// The UI root: heads-up display, bottom menu, screens, guides.
#include "engine/Handle.h"
#include "town/Hindrance.h"
#include "town/Item.h"
#include "engine/Object.h"

class Manager;
class UIStatus;
class UIItem;
class UIClothes;
class UIMap;
class UIDailyBonus;
class UISettings;
class UISleeping;
class UIStomach;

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
    engine::Handle<UIStomach> stomach;

    void Fields(engine::FieldVisitor& v) override;

    enum class Menu { None = -1, Status = 0, Item, Clothes, Map, DailyBonus, Settings, Max };

    static void SetInstance();
    static UIStomach* GetStomach();
    // The item-found sequence: the mole stops, its body pauses, the screen opens.
    static void ShowItemEvent(Item::Type item_type);
    static void FinishItemEvent();
    static void SetMapAttention(Hindrance::Type type);
    static void SetGuideMap();
    static void SetGuideBonus();
    static void OnTouchBonus();
    // Run by each menu when it closes: writes the save file first.
    void ClosedMenu(Menu menu);
    static Item::Type last_item_event;
    static UI* Init(Manager* m);
    // The daily-bonus badge; the main loop calls it when the day changes.
    static void SetBonusAttention();
    static int bonus_attention_calls;
    void OnDestroy() override;
};
