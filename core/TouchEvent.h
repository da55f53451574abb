/*
 * Holds the events one touched object can raise, a parameter block for their listeners and the
 * drag switch. TouchManager finds this component on the object under the pointer and invokes the
 * events.
 */
#pragma once
// A touch receiver on a scene object with a box collider.
#include <functional>
#include <vector>

#include "engine/Components.h"
#include "engine/Event.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Object.h"

class TouchEvent : public engine::Component {
public:
    // DoTouch writes the pointer's world position to pos. The void pointers are not owned:
    // destroying a Param leaves their targets alone.
    struct Param {
        int value1 = 0, value2 = 0, value3 = 0;
        void* obj = nullptr;
        engine::Handle<engine::Object> value_obj1;
        void* value_obj2 = nullptr;
        std::function<void()> call1;
        engine::Vec2 pos{};
    };

    // TouchManager copies this at press time, so a change during a press counts from the next one.
    bool use_drag = false;
    Param param;
    engine::Event<> ClickDown, ClickMove, ClickUp, ClickCancel, DragStart, Drag, DragEnd;

    void Fields(engine::FieldVisitor& v) override { v("use_drag", use_drag); }

    void SetEnabled(bool enabled);
    bool GetEnabled();
    engine::Vec2 GetColliderOffset();
    engine::Vec2 GetColliderSize();
    void ChgCollider(engine::Vec2 offset, engine::Vec2 size);
    bool UseDrag() const { return use_drag; }
    void SetUseDrag(bool on) { use_drag = on; }
    bool OverlapPoint(engine::Vec2 point);
    bool OverlapCollider(TouchEvent* touch);
    void RemoveAllListner();
    void SetCollider();

    // Null when the object has no box collider.
    engine::BoxCollider2D* collider() {
        SetCollider();
        return col.get();
    }

private:
    engine::Handle<engine::BoxCollider2D> col;
    static std::vector<engine::Collider2D*> results;
};
