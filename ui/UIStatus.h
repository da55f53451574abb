/*
 * Holds the screen's state in two nested parts that point back to it: a Gauge per ability and one
 * Info, the panel they share. The screen passes taps between them and runs their routines, so both
 * need ui_status set by their Init before they can animate. Levels and prices are not stored here.
 */
#pragma once
// The status screen: five ability gauges, the panel of one ability with its
// level-up button, which spends acorns.
#include <array>
#include <functional>
#include <vector>

#include "core/Data.h"
#include "engine/Components.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "ui/UIScreen.h"

class TouchEvent;
class Number;
class UI;

class UIStatus : public UIScreen {
public:
    using Type = Data::Ability::Type;
    // Background heights without and with the panel open; the difference makes room for the gauges
    // that move down.
    static constexpr float BgSizeMin = 8.6f;
    static constexpr float BgSizeMax = 13.6f;
    // One part for each stored level from 0 to 29.
    static constexpr int Parts = 30;
    static constexpr int LevelTop = 28;  // the last stored level that can be raised

    // One ability's row. Its position changes while a panel is open, and default_y is where it
    // belongs.
    struct Gauge {
        engine::Handle<engine::Object> root;
        Type type = Type::None;
        std::vector<engine::Handle<engine::SpriteRenderer>> parts;
        float default_y = 0.0f;
        engine::Handle<engine::Object> icon_up;
        engine::Handle<TouchEvent> b_tips;
        UIStatus* ui_status = nullptr;
        engine::Handle<Number> number;
        // Rest height of the arrow, kept because bobbing changes its real position.
        float icon_up_y = 0.0f;
        // Kept so a running bob or slide can be stopped before the next one starts.
        engine::RoutineId icon_anim;
        engine::RoutineId move;

        void Init(UIStatus* s, engine::Object* t, Type ty);
        void Clear();
        void Set(int value);
        void SetIconUp();
        void Levelup(int value);
        void MoveTo(float y, float time, std::function<void()> action);
    };

    struct Info {
        // How far the gauges below the open one move down.
        static constexpr float Dis = 4.9f;
        // Indexed by the price's digit count less one: 6.12 for one digit, 5.28 for five or more.
        static constexpr std::array<float, 5> IconPosX{6.12f, 5.9f, 5.66f, 5.42f, 5.28f};
        engine::Handle<engine::Object> root;
        UIStatus* ui_status = nullptr;
        // None while the panel is closed; the tap handling relies on this.
        Type ability = Type::None;
        engine::Handle<engine::Object> name, desc, acorn_label, acorn_count;
        engine::Handle<engine::SpriteRenderer> acorn_icon;
        engine::Handle<TouchEvent> b_levelup;
        engine::Handle<engine::SpriteRenderer> sr_levelup, sr_levelup_text;
        engine::Handle<engine::SpriteRenderer> option;
        engine::Handle<engine::Object> option_text;
        engine::Handle<TouchEvent> touch;
        std::array<engine::Handle<engine::Object>, 3> acorn_options;
        std::array<engine::Handle<engine::Object>, 3> acorn_per_text;

        void Init(UIStatus* s, engine::Object* t);
        void Show(Type type, float y);
        void Close();
        void Hide();
        void SetAcornCount();
        void SetOption();
        void SetDescLineSpacing();
        void SetLevelup();
        void SetLevelup(bool enabled);
        void OnLevelup();
        void ShowError();
        void OnCloseError();
        void OnBuyAcorn();
        void OnClosedBuyAcorn();
        int Price() const;
        bool IsLevelupEnabled();
    };

    engine::Handle<TouchEvent> b_close;
    UI* ui = nullptr;
    // Indexed by ability type, so gauge[i].type equals i once set up.
    std::array<Gauge, Data::Ability::Count> gauge;
    Info info;
    engine::Handle<engine::SpriteRenderer> bg;
    engine::Handle<engine::Object> desc;
    engine::Handle<engine::SpriteRenderer> desc_bg;
    // Set at the end of the first Init; guards against adding the tap listeners twice.
    bool inited = false;

    void Init(UI* root);
    void Show();
    void OnClose();
    void SetEnabled(bool enabled);
    void OnTouchAbility(Type type);
    void HideAbility(Type type, std::function<void()> action);
    void SetTouchEnabled(bool enabled);
    void SetBgSize(float h);

    // The local x of the panel's acorn picture for a price.
    static float IconPosFor(int price);
    static Data* GetData();
};
