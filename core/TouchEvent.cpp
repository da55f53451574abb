/*
 * Gives access to a box collider that is looked up on first need and then kept, so the methods
 * work in any order. Without a collider the getters return false or a default vector and the
 * setters do nothing.
 */
#include "core/TouchEvent.h"

#include "engine/Content.h"
#include "engine/Physics2D.h"

std::vector<engine::Collider2D*> TouchEvent::results;

void TouchEvent::SetCollider() {
    if (!col) col = GetComponent<engine::BoxCollider2D>();
}

void TouchEvent::SetEnabled(bool enabled) {
    SetCollider();
    if (col && col->enabled() != enabled) col->SetEnabled(enabled);
}

bool TouchEvent::GetEnabled() {
    SetCollider();
    return col && col->enabled();
}

engine::Vec2 TouchEvent::GetColliderOffset() {
    SetCollider();
    return col ? col->offset : engine::Vec2{};
}

engine::Vec2 TouchEvent::GetColliderSize() {
    SetCollider();
    return col ? col->size : engine::Vec2{};
}

void TouchEvent::ChgCollider(engine::Vec2 offset, engine::Vec2 size) {
    SetCollider();
    if (!col) return;
    col->offset = offset;
    col->size = size;
}

bool TouchEvent::OverlapPoint(engine::Vec2 point) {
    SetCollider();
    return col && col->OverlapPoint(point);
}

bool TouchEvent::OverlapCollider(TouchEvent* touch) {
    SetCollider();
    if (!col || !touch) return false;
    // The other receiver may not have looked up its collider yet, and the comparison below would
    // then miss it.
    touch->SetCollider();
    // The result list is shared by all receivers, so its content is of use only until the next
    // query.
    engine::Physics2D::OverlapCollider(col.get(), results, 10);
    for (auto* c : results)
        if (c == touch->col.get()) return true;
    return false;
}

void TouchEvent::RemoveAllListner() {
    // Param and use_drag keep their values; only the listeners go.
    for (auto* e : {&ClickDown, &ClickMove, &ClickUp, &ClickCancel, &DragStart, &Drag, &DragEnd})
        e->RemoveAllListeners();
}

MOLE_COMPONENT(TouchEvent);
