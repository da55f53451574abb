#pragma once
#include <memory>

#include "core/TouchEvent.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "ui/UIScreen.h"
#include "ui/UIScroller.h"

class TouchManager;

// The base of a list screen: turns drags on "contents" and moves of the bar
// into scroll steps.
class UIScrollController : public UIScreen {
public:
    engine::Handle<TouchEvent> contents;
    std::unique_ptr<UIScroller> scroller;
    bool on_drag = false;
    engine::Vec2 drag_pos{};
    engine::Handle<TouchManager> touch_m;
    bool running = false;

    ~UIScrollController() override;

    // Binds the drag area and shows the bar; needs `scroller`.
    void SetScroller();
    virtual void Cleanup();
    virtual void Select(void* /*obj*/) {}
    virtual void OnDrag(TouchEvent* touch);
    virtual void Scroll(float axis);
    virtual void ScrollEnd();
    virtual void OnBarMove() {}

    void OnDragStart(TouchEvent* touch);
    void OnDragEnd(TouchEvent* touch);
    // One drag step to the pointer's world position.
    void ScrollTo(engine::Vec2 pointer);
    // Makes the screen's own input channel (SCROLL mode, the UI camera).
    void InitTouch();
};
