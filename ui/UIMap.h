#pragma once
// The map screen: the explored share of the area revealed through masks, the
// place names, the hindrances met, the districts' items left and the warps.
#include <array>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Data.h"
#include "core/Kinds.h"
#include "core/TouchEvent.h"
#include "engine/Components.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "town/Hindrance.h"
#include "ui/UIScreen.h"
#include "world/Territory.h"
#include "world/Topology.h"

class Number;
class UI;

class UIMap : public UIScreen {
public:
    using Type = MapPlaceType;
    static constexpr int PlaceCount = static_cast<int>(Type::Max);
    // Place labels: no smaller than the screen's own smallest text (0.07).
    static constexpr float PlaceSize = 0.08f, PlaceSizeCjk = 0.09f;
    static constexpr int Columns = Topology::MapHashX, Rows = Topology::MapHashY;
    static constexpr int CellCount = Columns * Rows;

    static constexpr float Left = -15.8f, Right = 23.6f, Top = 1.2f, Bottom = -8.4f;
    static constexpr float Width = 39.4f, Height = 9.6f;
    static constexpr float MapLimitLeft = 10.4f, MapLimitRight = -18.9f, MapRange = 29.3f;
    static constexpr float ExtensionX = 13.684f, ExtensionY = 13.8f;
    static constexpr float KnobL = -4.6f, KnobR = 4.6f;
    static constexpr float TrainCoef = 0.055f;
    static constexpr engine::Color WarpSelect{1.0f, 0.82f, 0.0f, 1.0f};

    // The warp dialog.
    class WarpInfo {
    public:
        static const std::array<float, Data::WarpData::Count> Pos;
        UIMap* owner = nullptr;
        engine::Handle<engine::Object> root;
        int type = -1;
        engine::Handle<engine::Object> label;
        engine::Handle<Number> acorn_count;
        engine::Handle<TouchEvent> b_ok;
        engine::Handle<engine::SpriteRenderer> b_ok_sr;
        engine::Handle<engine::Object> b_ok_text;
        engine::Handle<TouchEvent> b_cancel;
        engine::Handle<engine::Object> b_cancel_text;
        int need_acorn = 0;

        void Init(UIMap* screen, engine::Object* t);
        void Show(int t);
        void Hide();
        void Execute();
        void OnCancel();
        bool CanGo() const { return b_ok && b_ok->GetEnabled(); }
        // The cost of a warp: nothing home, else a twentieth of the reward size.
        static int Cost(const Data& data, Data::WarpData::Type t);
    };

    Data* data = nullptr;
    UI* ui = nullptr;
    bool initialized = false;
    bool running = false;
    int completed = 0;
    bool warp_enable = false;
    bool item_enable = false;

    engine::Handle<TouchEvent> contents;
    engine::Handle<TouchEvent> b_close;
    engine::Handle<engine::Object> completed_text;
    engine::Handle<Number> num_0, num_1, num_2;
    engine::Handle<engine::Object> mole;
    engine::Handle<engine::Object> mole_bg;
    engine::Handle<TouchEvent> bar;
    engine::Handle<engine::Object> knob;
    engine::Handle<TouchEvent> b_item;
    engine::Handle<engine::SpriteRenderer> b_item_sr;
    engine::Handle<engine::Object> b_item_text;
    engine::Handle<engine::Object> item_info_text;
    engine::Handle<TouchEvent> b_warp;
    engine::Handle<engine::SpriteRenderer> b_warp_sr;
    engine::Handle<engine::Object> b_warp_text;
    engine::Handle<engine::Object> scroller;
    engine::Handle<engine::SpriteRenderer> map;
    engine::Handle<engine::Object> train;
    engine::Handle<engine::Object> map_bg;
    std::array<engine::Handle<engine::Object>, PlaceCount> place_text;
    std::array<engine::Handle<engine::SpriteRenderer>, PlaceCount> place_bg;
    std::array<engine::Handle<engine::SpriteRenderer>, Hindrance::Count> hindrances;
    std::array<engine::Handle<engine::Object>, Hindrance::Count> hindrance_text;
    std::array<engine::Handle<engine::Object>, Data::GroupCount> item_areas;
    std::array<engine::Handle<engine::SpriteRenderer>, Data::GroupCount> item_icons;
    std::array<engine::Handle<Number>, Data::GroupCount> item_numbers;
    std::array<engine::Handle<engine::SpriteRenderer>, Data::WarpData::Count> warps;
    std::array<engine::Handle<TouchEvent>, Data::WarpData::Count> touch_warps;
    std::array<int, Data::GroupCount> item_groups{};
    // Row first; every cell of a mask's rectangle refers to it.
    std::vector<engine::Handle<engine::Object>> masks;
    std::vector<engine::Handle<engine::Object>> mask_list;  // one entry per mask made
    std::vector<engine::RoutineId> pulses;
    WarpInfo warp_info;
    engine::Vec2 prev_pos{}, first_touch_pos{};

    void Init(UI* root);
    // The UI root's map button opens the screen through Open.
    void Open() { Show(); }
    void Show();
    void OnClose();
    // Ends warp mode, or else item mode; true when one was on.
    bool OnCloseSelect();
    void SetEnabled(bool enabled);
    void SetTouchEnabled(bool enabled);
    void SetButtonEnabled(bool on);
    void SetEnableWarp(bool on);
    void SetEnableItem(bool on);
    void OnTouchWarpIcon();
    void OnTouchItem();
    void OnTouchWarp(int t);
    void OnScrollDown();
    void OnScroll();
    void OnTouchUp();
    void OnBar();
    void SetKnob();
    void SetItems();
    void SetMask(int x, int y);
    int GetColumnCount(int x, int y) const;
    // Explored share of the current area.
    static float CompletedPer();
    // The three numbers of the completion figure for `cells` explored cells.
    static std::array<int, 3> Figure(int cells);
    // Local position on the screen's map of a world position.
    static engine::Vec2 MapPos(engine::Vec2 world);

    // The summary's "map" entry of the ui block while the screen is open.
    static void AddSummary(nlohmann::json& ui_block);

    // Mask template instance count, for the benchmark and tests.
    int MaskCount() const { return static_cast<int>(mask_list.size()); }
    // Reveals the masks and the figure without the rest of the opening.
    void Reveal();

private:
    bool Explored(int x, int y) const;
    void SetFigure();
    void SetHindrances();
    void SetPlaces();
    void ClearMasks();
    void SetMole();
    engine::Vec2 PointerIn(engine::Object* space) const;
    void MoveLayer(float x);
};
