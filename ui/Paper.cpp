#include "ui/Paper.h"

#include "engine/Animation.h"
#include "engine/Components.h"
#include "engine/Content.h"
#include "engine/World.h"

int Paper::alive = 0;

engine::Object* Paper::Show(engine::Object* parent, engine::Vec2 pos, float scale, int order) {
    if (!parent) return nullptr;
    engine::Object* o = engine::Content::Instantiate("Prefab/effect_paper", parent);
    if (!o) return nullptr;
    o->layer = parent->layer;
    o->SetLocalPosition({pos.x, pos.y, -0.5f});
    o->SetLocalScale({scale, scale, scale});
    if (auto* r = o->GetComponent<engine::Renderer>()) {
        r->sortingLayer = "UI";
        r->sortingOrder = order;
    }
    if (auto* ps = o->GetComponent<engine::ParticleSystem>()) {
        ++alive;
        engine::Handle<engine::Object> self = o;
        ps->onStopped.push_back([self] {
            --alive;
            if (self) engine::World::Destroy(self.get());
        });
        ps->Play();
    }
    return o;
}
