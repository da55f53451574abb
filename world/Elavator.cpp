/*
 * Drives the two lift doors. Init registers the lift and records the closed positions, which Close
 * needs later, so it must run before any door moves; Open and Close then share Slide.
 */
#include "world/Elavator.h"

#include "core/Utils.h"
#include "engine/Content.h"
#include "world/Indoor.h"
#include "world/Mole.h"
#include "world/Topology.h"

engine::Handle<Elavator> Elavator::instance;

void Elavator::Fields(engine::FieldVisitor& v) {
    v("door_L", door_L);
    v("door_R", door_R);
}

void Elavator::OnDestroy() {
    // Another lift may have registered since, and its handle must survive this one.
    if (instance.get() == this) instance = nullptr;
}

void Elavator::Init(Mole* mole) {
    instance = this;
    if (engine::Object* l = door_L.get()) default_L_x = l->localPosition().x;
    if (engine::Object* r = door_R.get()) default_R_x = r->localPosition().x;
    Topology* t = mole ? mole->topology.get() : nullptr;
    if (!t) t = Topology::Instance();
    // An id of -1 names no node, so the doors stay as the scene has them.
    if (!t || !t->data || t->data->current_id == -1) return;
    Topology::NodeUnit* unit = t->Get(t->data->current_id);
    auto* indoor = unit ? dynamic_cast<Indoor*>(unit->node.get()) : nullptr;
    if (indoor && indoor->area == Indoor::Area::UndergroundParking) Open(true);
}

void Elavator::Open(bool immediatly) {
    if (!immediatly) {
        Slide(OpenL, OpenR);
        return;
    }
    if (engine::Object* l = door_L.get()) Utils::SetLocalPositionX(l, OpenL);
    if (engine::Object* r = door_R.get()) Utils::SetLocalPositionX(r, OpenR);
}

void Elavator::Close() { Slide(default_L_x, default_R_x); }

void Elavator::Slide(float left_x, float right_x) {
    // Ends a slide still under way, so two moves never pull at one door. The new slide starts from
    // where the door is now.
    StopAllCoroutines();
    for (auto [door, x] : {std::pair{door_L.get(), left_x}, std::pair{door_R.get(), right_x}}) {
        if (!door) continue;
        const engine::Vec2 from = door->localPosition().xy();
        StartCoroutine(Utils::Move(door, from, {x, from.y}, nullptr, SlideTime, 1.0f));
    }
}

MOLE_COMPONENT(Elavator);
