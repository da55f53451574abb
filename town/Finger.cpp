/*
 * Shows one tap pointer at a time. Set drops the old pointer before it builds a new one, and the
 * clip's Touch event restarts the ripple through OnClipEvent.
 */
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
    // With no template an empty object carries the component; anim and effect then stay null and
    // Touch does nothing.
    if (!o) o = engine::World::CreateObject("effect_finger", parent);
    Finger* f = o->GetComponent<Finger>();
    if (!f) f = o->AddComponent<Finger>();
    instance = f;
    f->owner = owner;
    f->anim = o->GetComponent<engine::Animation>();
    if (engine::Object* e = o->Find("effect")) f->effect = e->GetComponent<engine::Animation>();
    Utils::SetPosition(o, pos);
    if (f->effect) {
        f->effect->Stop();
        // Hidden until the first Touch switches it on.
        f->effect->gameObject()->SetActive(false);
    }
    // Only a pointer with an owner needs updates, since _Update does nothing but copy the owner's
    // x.
    if (owner) Manager::AddUpdate(f);
}

void Finger::Dispose() {
    if (!instance) return;
    Manager::RemoveUpdate(instance.get());
    engine::World::Destroy(instance->gameObject());
    instance = nullptr;
}

void Finger::_Update() {
    if (!owner) return;
    Utils::SetLocalPositionX(transform(), owner->localPosition().x);
}

void Finger::Touch() {
    if (!effect) return;
    effect->gameObject()->SetActive(true);
    effect->Stop();
    effect->Play("effect_finger_ripple");
}

bool Finger::OnClipEvent(const std::string& name, int) {
    if (name != "Touch") return false;
    Touch();
    return true;
}

MOLE_COMPONENT(Finger);
