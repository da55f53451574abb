/*
 * Drives a bubble that marks a low stomach. Each update compares the stomach with the threshold: a
 * low value starts the bubble only while the mole digs, but once shown it stays and follows the
 * head until the stomach rises again. The active flag of the "front" child is the only record of
 * whether it is shown. Updates do nothing until Init has supplied the mole and the data.
 */
#include "world/Hungry.h"

#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/Utils.h"
#include "world/Mole.h"

engine::Object* Hungry::Bubble() const { return transform()->Find("front"); }

bool Hungry::IsShown() const {
    engine::Object* b = Bubble();
    return b && b->activeSelf();
}

void Hungry::Init(Mole* m) {
    if (engine::Object* b = Bubble()) b->SetActive(false);
    mole = m;
    anim = GetComponent<engine::Animation>();
    gauge = Utils::GetComponent<engine::SpriteRenderer>(transform(), "front/gauge");
    data = DataHolder::Get();
    Manager::AddUpdate(this);
}

void Hungry::_Update() {
    Mole* m = mole.get();
    if (!m || !data) return;
    if (static_cast<float>(data->status.stomach) <= Data::Status::StomachThreshold) {
        if (m->state == Mole::State::Digging && !IsShown()) Play();
        if (IsShown()) {
            MoleParts* head = m->Parts(MoleParts::Type::Head);
            engine::Vec2 p = head ? head->Mpos() : m->transform()->localPosition().xy();
            Utils::SetPosition(transform(), p);
        }
    } else if (IsShown()) {
        Stop();
    }
}

void Hungry::Play() {
    if (engine::Object* b = Bubble()) b->SetActive(true);
    Utils::Play(anim.get(), "effect_hungry", 1.0f, 0.0f);
}

void Hungry::Stop() {
    if (anim) anim->Stop();
    if (engine::Object* b = Bubble()) b->SetActive(false);
}

void Hungry::SetGauge() {
    if (!gauge || !data) return;
    // Linear in the stomach: 5 gives a scale of 1.6, 2 gives 0.64.
    const float s = static_cast<float>(data->status.stomach) / 5.0f * 1.6f;
    gauge->transform()->SetLocalScale({s, s, 1.0f});
}

void Hungry::OnDestroy() { Manager::RemoveUpdate(this); }

MOLE_COMPONENT(Hungry);
