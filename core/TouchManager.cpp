/*
 * Turns the pointer's state into touch events, one step per Update. DoTouch casts a ray on the
 * layers of the current modes and leaves what it finds in obj and evt; Update compares this with
 * info, the receiver remembered from the press. A press goes from DOWN to MOVE, or for draggable
 * receivers to JUDGE and then DRAG, and the release clears it. SetMode may come before or after
 * Init, since both rebuild the mask.
 */
#include "core/TouchManager.h"

#include "core/Layer.h"
#include "core/TouchEvent.h"
#include "engine/Content.h"
#include "engine/Input.h"
#include "engine/Physics2D.h"

std::array<int, 4> TouchManager::LayerMap = {0, 0, 0, 0};

namespace {
bool g_layer_map_filled = false;
}

void TouchManager::Init() {
    // The entries stand in the order of eMode, whose numbers index this list and LayerMap.
    layer_mask_list = {4, Layer::MainMask, Layer::UIMask, Layer::ScrollMask};
    // Must be set before MakeMask, which returns at once while it is false.
    initialized_ = true;
    MakeMask();
    // LayerMap is shared by all managers, so the first Init fills it for the others.
    if (!g_layer_map_filled) {
        LayerMap = {-1, Layer::Main, Layer::UI, Layer::Scroll};
        g_layer_map_filled = true;
    }
}

void TouchManager::SetMode(const std::vector<eMode>& modes) {
    mode = modes;
    MakeMask();
}

void TouchManager::MakeMask() {
    if (!initialized_) return;
    // Starts from zero so that layers of earlier modes drop out; MAIN and UI together give
    // MainMask | UIMask, and an empty mode list gives 0.
    layer_mask = 0;
    for (eMode m : mode) {
        int i = static_cast<int>(m);
        if (i >= 0 && i < static_cast<int>(layer_mask_list.size())) layer_mask |= layer_mask_list[i];
    }
}

bool TouchManager::HasMode(eMode m) const {
    for (eMode x : mode)
        if (x == m) return true;
    return false;
}

// Returns the member buffer itself, which the next call overwrites; a caller that needs the list
// longer must copy it.
std::vector<int>& TouchManager::GetLayers() {
    layers.clear();
    for (eMode m : mode) {
        int i = static_cast<int>(m);
        if (i >= 0 && i < 4) layers.push_back(LayerMap[i]);
    }
    return layers;
}

engine::Camera* TouchManager::Camera() {
    if (!target_camera) target_camera = engine::Camera::main();
    return target_camera.get();
}

engine::Object* TouchManager::GetObject(engine::Camera* camera, engine::Vec2 screen) {
    if (!camera) return nullptr;
    auto ray = camera->ScreenPointToRay(screen);
    engine::Collider2D* hit =
        engine::Physics2D::Raycast({ray.origin.x, ray.origin.y}, {ray.direction.x, ray.direction.y}, 10000.0f, layer_mask);
    return hit ? hit->gameObject() : nullptr;
}

bool TouchManager::DoTouch() {
    engine::Camera* cam = Camera();
    engine::Vec2 screen = engine::Input::pointerPosition();
    if (cam) {
        engine::Vec3 w = cam->ScreenToWorldPoint(screen);
        touch_pos.current = {w.x, w.y};
    }
    evt = nullptr;
    obj = GetObject(cam, screen);
    // A drag keeps its receiver even when the pointer has left the object, so Drag and DragEnd
    // still reach it.
    if (state == eState::DRAG && info.obj) {
        obj = info.obj;
        evt = info.evt;
    } else {
        if (!obj) return false;
        TouchEvent* e = obj->GetComponent<TouchEvent>();
        if (!e) return false;
        // A filtered receiver counts as a miss, but obj stays set, so the release is not taken for
        // a touch on the empty screen.
        if (specific.enabled && !IsSpecific(e)) return false;
        evt = e;
    }
    if (!evt) return false;
    evt->param.pos = touch_pos.current;
    return true;
}

bool TouchManager::Update() {
    if (engine::Input::pointerDown()) {
        bool hit = DoTouch();
        // Has to follow DoTouch, which refreshes current; it is stored on a miss as well.
        touch_pos.start = touch_pos.current;
        if (!hit) return false;
        state = eState::DOWN;
        TouchEvent* e = evt.get();
        // The press is recorded before ClickDown is raised, so a listener already sees the new
        // state.
        info.obj = obj;
        info.evt = evt;
        info.isCancel = false;
        info.use_drag = e->use_drag;
        touched_event = true;
        e->ClickDown.Invoke();
        return true;
    }
    if (engine::Input::pointerHeld()) {
        // Runs before DoTouch and so measures the position of the previous update. DragStart thus
        // comes one update after the pointer passes the limit.
        if (state == eState::JUDGE &&
            engine::Vec2::Distance(touch_pos.start, touch_pos.current) > TouchObjInfo::SWIPE_DISTANCE) {
            state = eState::DRAG;
            if (TouchEvent* pe = info.evt.get()) pe->DragStart.Invoke();
        }
        bool hit = DoTouch();
        bool result = false;
        if (hit) {
            if (state == eState::DOWN) state = info.use_drag ? eState::JUDGE : eState::MOVE;
            TouchEvent* e = evt.get();
            if (state == eState::DRAG && e) e->Drag.Invoke();
            else if (state == eState::MOVE && e) e->ClickMove.Invoke();
            touched_event = true;
            result = true;
        }
        engine::Object* now = hit ? obj.get() : nullptr;
        // Leaving the pressed object raises ClickCancel; isCancel stops it from being raised again
        // on later updates.
        if (info.evt && now != info.obj.get() && !info.isCancel) {
            info.isCancel = true;
            info.evt->ClickCancel.Invoke();
        }
        return result;
    }
    if (engine::Input::pointerUp()) {
        bool hit = DoTouch();
        bool result;
        if (hit) {
            TouchEvent* e = evt.get();
            if (state == eState::DRAG) {
                if (e) e->DragEnd.Invoke();
            } else if (obj.get() == info.obj.get() && info.obj) {
                if (e) e->ClickUp.Invoke();
            } else if (info.evt && !info.isCancel) {
                info.isCancel = true;
                info.evt->ClickCancel.Invoke();
            }
            result = true;
        } else {
            if (state == eState::DRAG && evt) evt->DragEnd.Invoke();
            if (info.evt && !info.isCancel) {
                info.isCancel = true;
                info.evt->ClickCancel.Invoke();
            } else if (IsScreenTouch() && !screen_touch_action.empty()) {
                ExecuteScreenTouchEvent();
            }
            // On a miss the caller still learns whether this press had reached a receiver earlier.
            result = touched_event;
        }
        // The reset comes after the events, so their listeners can still read the press data.
        touched_event = false;
        touch_pos.start = {};
        touch_pos.current = {};
        info.obj = nullptr;
        info.evt = nullptr;
        info.isCancel = false;
        state = eState::NEWTRAL;
        return result;
    }
    return false;
}

bool TouchManager::IsScreenTouch() const { return state != eState::DRAG && !info.evt && !obj; }

void TouchManager::DelSpecific(TouchEvent* e) {
    for (auto it = specific.targets.begin(); it != specific.targets.end(); ++it)
        if (it->get() == e) {
            // Erasing makes the iterator invalid, hence the return. A receiver added twice has to
            // be removed twice.
            specific.targets.erase(it);
            return;
        }
}

bool TouchManager::IsSpecific(TouchEvent* e) const {
    for (auto& t : specific.targets)
        if (t.get() == e) return true;
    return false;
}

void TouchManager::RemoveScreenTouchEvent(TouchEvent* e) {
    for (auto it = screen_touch_action.begin(); it != screen_touch_action.end(); ++it)
        if (it->get() == e) {
            screen_touch_action.erase(it);
            return;
        }
}

void TouchManager::ExecuteScreenTouchEvent() {
    // Works on a copy, because a ClickUp listener may add or remove entries and would upset the
    // loop.
    auto copy = screen_touch_action;
    for (auto& h : copy)
        if (TouchEvent* e = h.get()) e->ClickUp.Invoke();
}

bool TouchManager::IsExecuteScreenTouchEvent() {
    // With fewer than two registered receivers nothing is invoked.
    if (screen_touch_action.size() < 2) return false;
    ExecuteScreenTouchEvent();
    return true;
}

MOLE_COMPONENT(TouchManager);
