/*
 * Moves fish between random points of their water, with a random rest after each swim. Init
 * registers each fish with the Manager, and _Update then switches between Stay and Move.
 */
#include "world/Fish.h"

#include <vector>

#include "core/Manager.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/Time.h"

void Fish::Fields(engine::FieldVisitor& v) {
    v("LT", LT);
    v("RB", RB);
}

void Fish::Init() {
    Utils::SetPosition(transform(), GetTarget());
    // Random clock and wait keep the fish out of step: 4 against a wait of 2 leaves on the first
    // update.
    elapsed_time = Utils::Random(0.0f, FirstWaitMax);
    expire_time = Utils::Random(WaitMin, WaitMax);
    state = State::Stay;
    // Fetched before SetTarget, which flips the sprite through it.
    sr = GetComponent<engine::SpriteRenderer>();
    SetTarget();
    Manager::AddUpdate(this);
}

void Fish::InitAll(engine::Object* parent) {
    std::vector<Fish*> found;
    Utils::SetList<Fish>(parent, found);
    for (Fish* f : found) f->Init();
}

// y grows upwards, so RB.y is the lower bound.
engine::Vec2 Fish::GetTarget() const { return {Utils::Random(LT.x, RB.x), Utils::Random(RB.y, LT.y)}; }

void Fish::SetTarget() {
    target = GetTarget();
    if (engine::SpriteRenderer* r = sr.get()) r->flipX = transform()->localPosition().x < target.x;
}

void Fish::_Update() {
    if (state == State::Stay) {
        elapsed_time += engine::Time::deltaTime();
        if (elapsed_time < expire_time) return;
        state = State::Move;
        SetTarget();
        return;
    }
    if (!MoveTowards(target, ArriveMargin)) return;
    elapsed_time = 0.0f;
    expire_time = Utils::Random(WaitMin, WaitMax);
    state = State::Stay;
}

MOLE_COMPONENT(Fish);
