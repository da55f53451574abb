/*
 * Places a particle effect from a template under a given parent and ties its end to the particle
 * system. ShowObject wires the stop event to OnStopped, which runs the caller's callback and then
 * Remove. Remove and OnDestroy share the removed_ flag, so the shutdown runs once, whichever comes
 * first.
 */
#include "town/EffectObject.h"

#include "core/Utils.h"
#include "engine/Components.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/World.h"

const std::array<std::string, static_cast<size_t>(EffectObject::Type::Max)> EffectObject::PrefabNameT = {
    "Prefab/effect_paper"};

EffectObject* EffectObject::ShowObject(engine::Object* t, Type type, int order_in_layer,
                                       std::function<void()> finished_cb) {
    if (type == Type::Max || static_cast<int>(type) < 0) return nullptr;
    engine::Object* o = Utils::Load(PrefabNameT[static_cast<size_t>(type)], t);
    if (!o) return nullptr;
    EffectObject* e = o->GetComponent<EffectObject>();
    if (!e) e = o->AddComponent<EffectObject>();
    e->ps = o->GetComponent<engine::ParticleSystem>();
    e->SetOrderInLayerForParticle(order_in_layer);
    e->finished_cb = std::move(finished_cb);
    if (e->ps) {
        // The listener keeps a handle, so a stop reported after the effect is gone does nothing.
        engine::Handle<EffectObject> h(e);
        e->ps->onStopped.push_back([h] {
            if (h) h->OnStopped();
        });
        // A system already playing from its template is not started again.
        if (!e->ps->isPlaying()) e->ps->Play();
    }
    return e;
}

void EffectObject::SetOrderInLayerForParticle(int order) {
    if (auto* r = gameObject()->GetComponent<engine::ParticleSystemRenderer>()) r->sortingOrder = order;
}

void EffectObject::SetSortingLayerForParticle(const std::string& layer) {
    if (auto* r = gameObject()->GetComponent<engine::ParticleSystemRenderer>()) r->sortingLayer = layer;
}

void EffectObject::SetLoop(bool loop) {
    if (ps) ps->loop = loop;
}

void EffectObject::OnStopped() {
    if (!finished_cb || removed_) return;
    // Called through a copy, because the callback may itself replace finished_cb or call Remove.
    auto cb = finished_cb;
    cb();
    Remove();
}

void EffectObject::Remove() {
    if (removed_) return;
    // Set before the destroy, so the OnDestroy it leads to returns at once.
    removed_ = true;
    SetLoop(false);
    transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
    if (!gameObject()->destroyPending()) engine::World::Destroy(gameObject());
}

void EffectObject::OnDestroy() {
    // Gone with its parent: the same removal, once.
    if (removed_) return;
    removed_ = true;
    SetLoop(false);
}

MOLE_COMPONENT(EffectObject);
