/*
 * Keeps the manager and its data, and turns the "contents" child toward a destination by the sign
 * of its x scale, leaving the object itself unscaled.
 */
#include "world/Mobile.h"

#include "core/Manager.h"

void Mobile::Init(Manager* m) {
    manager = m;
    data = m ? m->data : nullptr;
    contents = transform()->Find("contents");
}

int Mobile::GetSign(engine::Vec2 destination) const {
    const float x = transform()->localPosition().x;
    if (destination.x > x) return -1;
    if (destination.x < x) return 1;
    return x >= 0.0f ? 1 : -1;
}

void Mobile::SetScale(engine::Vec2 destination) {
    if (contents) contents->SetLocalScale({static_cast<float>(GetSign(destination)), 1.0f, 1.0f});
}
