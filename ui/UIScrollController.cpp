/*
 * Turns pointer drags into steps of a UIScroller. A drag start stores the pointer, each further
 * drag moves the list by the distance since the last one and updates the bar, and the end snaps
 * any overshoot back. These handlers do nothing unless `running` is set.
 */
#include "ui/UIScrollController.h"

#include <algorithm>
#include <cmath>

#include "core/TouchEvent.h"
#include "core/TouchManager.h"
#include "engine/Log.h"
#include "engine/World.h"

UIScrollController::~UIScrollController() = default;

void UIScrollController::InitTouch() {
    // One channel per screen: later calls return here.
    if (touch_m) return;
    TouchManager* t = gameObject()->AddComponent<TouchManager>();
    if (engine::Object* cam = engine::World::FindRoot("UICamera"))
        if (auto* c = cam->GetComponent<engine::Camera>()) t->SetTargetCamera(c);
    t->Init();
    t->SetMode({TouchManager::eMode::SCROLL});
    t->SetEnabled(false);  // run by the screen's late pass, not by the engine
    touch_m = t;
}

void UIScrollController::SetScroller() {
    engine::Object* area = gameObject()->Find("contents");
    contents = area ? area->GetComponent<TouchEvent>() : nullptr;
    if (TouchEvent* c = contents.get()) {
        // Added to whatever listeners exist, so a second call would run each handler twice per
        // event.
        c->DragStart.AddListener([this] { OnDragStart(contents.get()); });
        c->Drag.AddListener([this] { OnDrag(contents.get()); });
        c->DragEnd.AddListener([this] { OnDragEnd(contents.get()); });
        c->SetUseDrag(true);
    } else {
        engine::Log::Warning("list screen " + gameObject()->name + " has no drag area \"contents\"");
    }
    if (scroller && scroller->bar) scroller->bar->Show(contents.get());
}

void UIScrollController::Cleanup() {
    if (scroller) scroller->Cleanup();
}

void UIScrollController::OnDragStart(TouchEvent* touch) {
    if (running && touch) drag_pos = touch->param.pos;
}

void UIScrollController::OnDrag(TouchEvent* touch) {
    if (running && touch) ScrollTo(touch->param.pos);
}

void UIScrollController::ScrollTo(engine::Vec2 pointer) {
    if (!scroller) return;
    if (scroller->CanScroll()) {
        float delta = scroller->dir == UIScroller::Dir::Vertical ? pointer.y - drag_pos.y : pointer.x - drag_pos.x;
        // The allowance lets the list be pulled about 1 unit past either end; ScrollEnd takes that
        // back.
        delta = scroller->GetScrollDiff(delta, 1.0f);
        Scroll(scroller->GetAxis() + delta);
        on_drag = true;
    }
    if (scroller->bar) scroller->bar->Set(scroller->GetProgress());
    // Stored even when the list cannot scroll, so a step measures from the last pointer position
    // and not from the start of the drag.
    drag_pos = pointer;
}

void UIScrollController::Scroll(float axis) {
    if (!scroller) return;
    scroller->SetAxis(axis);
    // The inner Update reports whether an end cell has left the window; Recycle returns at once if
    // none has.
    scroller->Recycle(scroller->Update());
}

void UIScrollController::ScrollEnd() {
    if (!scroller || !scroller->CanScroll()) return;
    on_drag = false;
    scroller->SnapEnds();
}

void UIScrollController::OnDragEnd(TouchEvent*) {
    if (running) ScrollEnd();
}
