#include "town/Finger.h"

#include "core/Manager.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/World.h"

engine::Handle<Finger> Finger::instance;

void Finger::Set(engine::Vec2 pos, engine::Object* owner) {
    Dispose();
    engine::Object* parent = Manager::instance ? Manager::instance->transform() : nullptr;
    engine::Object* o = Utils::Load("Prefab/effect_finger", parent);
    if (!o) o = engine::World::CreateObject("effect_finger", parent);
    Finger* f = o->GetComponent<Finger>();
    if (!f) f = o->AddComponent<Finger>();
    instance = f;
    f->owner = owner;
    Utils::SetPosition(o, pos);
    if (owner) Manager::AddUpdate(f);
}

void Finger::Dispose() {
    if (!instance) return;
    Manager::RemoveUpdate(instance.get());
    engine::World::Destroy(instance->gameObject());
    instance = nullptr;
}

MOLE_COMPONENT(Finger);
