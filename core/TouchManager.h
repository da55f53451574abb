/*
 * Keeps the state of one pointer press for a set of modes. The members obj and evt hold what the
 * last hit test found, while info holds what the press began on; on release the comparison decides
 * between ClickUp and ClickCancel. References to scene objects are handles and are tested before
 * use, since a target may vanish between two updates.
 */
#pragma once
// An input channel: hit-tests the pointer against the touch receivers on the
// render layers of its modes and turns press, hold and release into their events.
#include <array>
#include <vector>

#include "core/TouchEvent.h"
#include "engine/Components.h"
#include "engine/Handle.h"
#include "engine/Object.h"

class TouchManager : public engine::Component {
public:
    // The values index layer_mask_list and LayerMap, so a new order here needs the same order
    // there. MAX lies past the end of both and adds no layer.
    enum class eMode { IGNORE = 0, MAIN = 1, UI = 2, SCROLL = 3, MAX = 4 };
    // JUDGE is a held press on a draggable receiver that has not yet moved far enough to be a
    // DRAG; receivers without drag go to MOVE instead.
    enum class eState { NEWTRAL = 0, DOWN = 1, MOVE = 2, JUDGE = 3, DRAG = 4 };

    struct ScreenTouch {
        engine::Vec2 start{};
        engine::Vec2 current{};
    };
    struct TouchObjInfo {
        // Compared with world positions, so the matching distance on the screen depends on the
        // camera.
        static constexpr float SWIPE_DISTANCE = 0.02f;
        engine::Handle<engine::Object> obj;
        engine::Handle<TouchEvent> evt;
        bool isCancel = false;
        bool use_drag = false;
    };
    // With enabled set and no targets, DoTouch accepts no new receiver.
    struct Specific {
        bool enabled = false;
        std::vector<engine::Handle<TouchEvent>> targets;
    };

    engine::Handle<engine::Camera> target_camera;
    engine::Handle<TouchEvent> evt;
    engine::Handle<engine::Object> obj;
    std::vector<eMode> mode;
    std::vector<int> layer_mask_list;
    int layer_mask = 0;
    static std::array<int, 4> LayerMap;
    eState state = eState::NEWTRAL;
    ScreenTouch touch_pos;
    TouchObjInfo info;
    std::vector<int> layers;
    // Stays true from the first hit until the release, even if the pointer moves off.
    bool touched_event = false;
    Specific specific;
    std::vector<engine::Handle<TouchEvent>> screen_touch_action;

    void Fields(engine::FieldVisitor& v) override { v("target_camera", target_camera); }

    void Init();
    void SetMode(const std::vector<eMode>& modes);
    void MakeMask();
    bool HasMode(eMode m) const;
    bool HasMask(eMode m) const { return HasMode(m); }
    std::vector<int>& GetLayers();
    // Passing null makes the next Camera call fall back to the main camera.
    void SetTargetCamera(engine::Camera* cam) { target_camera = cam; }
    engine::Object* GetObject(engine::Camera* camera, engine::Vec2 screen);
    bool DoTouch();
    void SetTouchedEvent(bool on) { touched_event = on; }
    bool Update();
    bool IsScreenTouch() const;
    void SetSpecificEnabled(bool on) { specific.enabled = on; }
    bool IsSpecific() const { return specific.enabled; }
    void AddSpecific(TouchEvent* e) { specific.targets.emplace_back(e); }
    void DelSpecific(TouchEvent* e);
    bool IsSpecific(TouchEvent* e) const;
    void ClearSpecific() { specific.targets.clear(); }
    void RegistScreenTouchEvent(TouchEvent* e) { screen_touch_action.emplace_back(e); }
    void RemoveScreenTouchEvent(TouchEvent* e);
    void RemoveAllScreenTouchEvent(TouchEvent*) { screen_touch_action.clear(); }
    void ExecuteScreenTouchEvent();
    bool IsExecuteScreenTouchEvent();

private:
    engine::Camera* Camera();
    bool initialized_ = false;
};
