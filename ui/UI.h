#pragma once
// The UI root: heads-up display, bottom menu with its badges, anchors, the
// film for fades, the exception panel, the guides and the opening.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Data.h"
#include "engine/Components.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "town/Hindrance.h"
#include "town/Item.h"

class Manager;
class TouchEvent;
class UIAcorn;
class UIStatus;
class UIItem;
class UIClothes;
class UIMap;
class UIDailyBonus;
class UISettings;
class UISleeping;
class UIStomach;
class UISituation;


class UI : public engine::Component {
public:
    enum class Menu { None = -1, Status = 0, Item, Clothes, Map, Bonus, Settings, Plus, Max };

    static UI* instance;
    // Anchors: centre (dialogs, the item-found screen), top right, bottom left.
    static engine::Handle<engine::Object> unit_C;
    static engine::Handle<engine::Object> unit_RT;
    static engine::Handle<engine::Object> unit_LB;
    // Opens the app's store page (the review dialog's OK); set by the settings links.
    static std::function<void()> open_store_page;

    Manager* m = nullptr;
    Data* data = nullptr;
    engine::Handle<UIAcorn> ui_acorn;
    engine::Handle<UIStomach> ui_stomach;
    engine::Handle<UISituation> ui_situation;
    engine::Handle<TouchEvent> b_status, b_item, b_map, b_clothes, b_daily_bonus, b_settings, b_plus;
    engine::Handle<engine::Object> attention_status, attention_map, attention_bonus;
    engine::Handle<engine::Camera> camera_ui;
    engine::Handle<UIStatus> ui_status;
    engine::Handle<UIItem> ui_item;
    engine::Handle<UIClothes> ui_clothes;
    engine::Handle<UIMap> ui_map;
    engine::Handle<UIDailyBonus> ui_daily_bonus;
    engine::Handle<UISettings> ui_settings;
    engine::Handle<UISleeping> ui_sleeping;
    engine::Handle<engine::SpriteRenderer> ui_film;
    bool exception = false;
    engine::Handle<engine::Object> exception_t;
    engine::Handle<engine::Object> exception_text;

    void Fields(engine::FieldVisitor& v) override;
    void OnAwake() override;
    void OnDestroy() override;

    // Set-up, in the Manager's start-up order.
    static void SetInstance();
    static UI* Init(Manager* m);

    // Bottom menu.
    static void SetBottomUIEnabled(bool enabled);
    static void SetPlusEnabled(bool enabled);
    static void SetUIStomachEnabled(bool enabled);
    static void SetAcornUIEnabled(bool enabled);
    void SetButtonActive(TouchEvent* button, bool enabled);

    // Badges.
    static void SetStatusAttention();
    static void SetMapAttention();
    static void SetMapAttention(Hindrance::Type type);
    static void SetBonusAttention();
    static constexpr int LoginRewardDays[3] = {7, 14, 30};

    // The buttons' handlers and the closing of a menu.
    static void OnTouchStatus();
    static void OnTouchItem();
    static void OnTouchMap();
    static void OnTouchClothes();
    static void OnTouchBonus();
    static void OnTouchSettings();
    static void OnTouchPlus();
    void ClosedMenu(Menu menu);
    // Interstitials asked for by closing menus; the ad service sets the hook.
    static int interstitial_requests;
    static std::function<void()> request_interstitial;

    // The item-found sequence: the mole stops, its body pauses, the screen opens.
    static void ShowItemEvent(Item::Type item_type);
    static void FinishItemEvent();
    static Item::Type last_item_event;

    // Guides on one button and the opening sequence.
    static void SetGuideStatus();
    static void SetGuideItem();
    static void SetGuideClothes();
    static void SetGuideMap();
    static void SetGuideBonus();
    void ShowOpeningMsg();

    // Accessors.
    static engine::Camera* UICamera();
    static UIStomach* GetStomach();
    static engine::Object* GetButtonItem();
    static void ScallingButtonitem();

    // Fades of the film.
    static engine::Routine FadeOut(float t);
    static engine::Routine Fade(float from, float to, float time);

    // The exception panel: the first exception entry of the log shows it and pauses.
    void ReceivedLogMsg(const std::string& logStr, const std::string& stackTrace, engine::LogLevel type);
    // The panel holds the loop paused; nothing else may resume it.
    static bool HoldsPause() { return instance && instance->exception; }

    // Adds to the summary's "ui" block the message shown, the bubbles and panels
    // of the world, the exception panel and the loop's state.
    static void AddSummary(nlohmann::json& j);
    static int bonus_attention_calls;
    static void ResetForTests();

private:
    int log_listener = 0;
    bool opening_running = false;
    static void OpenMenu(TouchEvent* button, Data::Key flag, const std::function<void()>& first_use,
                         const std::function<void()>& show);
    static void ButtonShown(TouchEvent* button, bool shown);
    void OpeningEnd();
    void ResumeGuide();
    void Guide(TouchEvent* lit, std::initializer_list<TouchEvent*> disabled);
};
