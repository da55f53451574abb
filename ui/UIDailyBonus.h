#pragma once
// The daily bonus screen: today's acorn gift, the card of 30 login stamps and
// the three gold outfits given at 7, 14 and 30 days.
#include <array>

#include <nlohmann/json.hpp>

#include "core/TouchEvent.h"
#include "engine/Components.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "town/Item.h"
#include "ui/UIScreen.h"

class Data;
class UI;
class Number;

class UIDailyBonus : public UIScreen {
public:
    static constexpr int StampCount = 30;
    static constexpr std::array<int, 3> LoginMap = {7, 14, 30};

    // One reward slot of the card.
    class Contents {
    public:
        UIDailyBonus* owner = nullptr;
        Item::Type type = Item::Type::None;
        engine::Handle<engine::Object> root;
        engine::Handle<engine::SpriteRenderer> icon;
        engine::Handle<engine::Object> question;
        engine::Handle<engine::Object> effect_afterglow;
        engine::RoutineId flash_pulse, glow_pulse;

        void Init(UIDailyBonus* screen, engine::Object* slot, Item::Type reward);
        void Show();
        void Achieved();
        void FinishedAchieved();
    };

    Data* data = nullptr;
    UI* ui = nullptr;
    engine::Handle<TouchEvent> b_close;
    engine::Handle<engine::Object> title;
    engine::Handle<engine::Object> desc;
    engine::Handle<engine::Object> total_desc;
    engine::Handle<engine::Object> daily;
    engine::Handle<TouchEvent> b_get;
    engine::Handle<engine::SpriteRenderer> b_get_sr;
    engine::Handle<engine::SpriteRenderer> b_get_icon;
    engine::Handle<Number> daily_acorn;
    std::array<engine::Handle<engine::SpriteRenderer>, StampCount> stamps;
    std::array<Contents, 3> contents;
    engine::Handle<engine::Object> achieved;
    bool claimed = false;
    bool stamping = false;  // the stamping routine runs
    bool initialized = false;

    void Init(UI* root);
    // The UI root's daily-bonus button opens the screen through Open.
    void Open() { Show(); }
    void Show();
    void OnClose();
    void OnGet();
    void SetEnabled(bool enabled);
    void SetButton(bool enabled);
    int GetDailyAcorn() const;
    void SetTotalLogin();
    void Achieved();

    // The card for the runner's summary: stamps drawn, outfits shown, the
    // claim button and the banner; null before set-up.
    static nlohmann::json Summary();
    // The gift by the acorns earned so far.
    static int GiftFor(int reward_acorn);

private:
    engine::Routine SetStamp();
    void SetClose(bool enabled);
};
