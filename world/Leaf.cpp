/*
 * Creates, places and swings leaves. A Meta describes a leaf; Create takes an object from the
 * pool, copies the Meta into it and lets Init apply it, and Destory parks the object again.
 * SetMove starts a swing that _Update carries out and returns to Stay. Leaves already in the scene
 * skip the pool and use InitBurrow, Drop and RestorePos.
 */
#include "world/Leaf.h"

#include <cmath>

#include "core/Layer.h"
#include "core/Manager.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/World.h"
#include "media/SoundManager.h"

Pool Leaf::pool;

void Leaf::Init(Manager*) {
    // Leaves parked by an earlier map scene are not reused: the new pool starts empty.
    pool = Pool();
    if (engine::Object* holder = Pool::GetHolder())
        for (auto& child : holder->children())
            if (child->GetComponent<Leaf>()) engine::World::Destroy(child.get());
}

Leaf::Meta Leaf::CreateMeta(Location location) {
    Meta m(location);
    m.type = static_cast<Type>(Utils::Random(0, static_cast<int>(Type::Max)));
    m.flipX = Utils::ProbabilityOf(30);
    m.flipY = Utils::ProbabilityOf(30);
    m.default_angle_z = Utils::Random(-AngleRange, AngleRange);
    m.pos = {Utils::Random(-PosRangeX, PosRangeX), m.type == Type::Front ? FrontPosY : BackPosY};
    return m;
}

Leaf* Leaf::Create() {
    engine::Object* o = Utils::Load("Prefab/leaf", Pool::GetHolder());
    return o ? o->GetComponent<Leaf>() : nullptr;
}

Leaf* Leaf::Create(const Meta& meta, engine::Object* parent) {
    auto* leaf = static_cast<Leaf*>(pool.Use([]() -> Pool::Object { return Leaf::Create(); }));
    if (!leaf) return nullptr;
    engine::Object* o = leaf->gameObject();
    o->name = "leaf";
    o->SetParent(parent);
    leaf->meta.Copy(meta);
    leaf->Init();
    return leaf;
}

void Leaf::Init() {
    gameObject()->SetActive(true);
    if (!sr) sr = GetComponent<engine::SpriteRenderer>();
    engine::SpriteRenderer* r = sr.get();
    if (r) {
        r->sortingOrder = SortingOrder;
        r->flipX = meta.flipX;
        r->flipY = meta.flipY;
    }
    Utils::SetPosition(transform(), meta.pos);
    transform()->SetLocalEulerZ(meta.default_angle_z);
    if (meta.location == Location::Ground && r) {
        r->maskInteraction = engine::MaskInteraction::None;
        if (meta.type == Type::Back) {
            r->SetSortingLayerId(Layer::SL_GroundBack);
            r->color = {BackColor, BackColor, BackColor, 1.0f};
            // A pooled leaf may have been a front leaf in its last use, so the copy from that time
            // must be hidden.
            if (copy) copy->gameObject()->SetActive(false);
        } else {
            r->SetSortingLayerId(Layer::SL_GroundFront);
            r->color = {1.0f, 1.0f, 1.0f, 1.0f};
            // Comes after the flips and colour are set, because the copy takes them from the main
            // renderer as they are now.
            SetCopy();
        }
    }
    state = State::Stay;
    Manager::AddUpdate(this);
}

void Leaf::SetCopy() {
    engine::SpriteRenderer* r = sr.get();
    if (!r) return;
    // The child outlives a trip through the pool, so it is created once and refreshed on later
    // calls.
    if (!copy) {
        engine::Object* o = engine::World::CreateObject("copy", transform());
        copy = o->AddComponent<engine::SpriteRenderer>();
    }
    engine::SpriteRenderer* c = copy.get();
    engine::Object* o = c->gameObject();
    o->SetActive(true);
    o->SetLocalPosition({0.0f, 0.0f, 0.0f});
    o->SetLocalEulerZ(0.0f);
    o->SetLocalScale({1.0f, 1.0f, 1.0f});
    c->sprite = r->sprite;
    c->size = r->size;
    c->color = r->color;
    c->flipX = r->flipX;
    c->flipY = r->flipY;
    c->maskInteraction = engine::MaskInteraction::VisibleInsideMask;
    c->SetSortingLayerId(Layer::SL_Front);
    c->sortingOrder = CopySortingOrder;
}

void Leaf::SetMove() {
    target_z = meta.default_angle_z + (Utils::ProbabilityOf(50) ? -AngleZ : AngleZ);
    state = State::Move;
    if (Utils::ProbabilityOf(50)) SoundManager::PlaySe(SoundManager::SeType::Leaf_0);
}

void Leaf::_Update() {
    if (state != State::Move) return;
    const float cur = transform()->eulerZ();
    // Brings the difference into -180..180 so the leaf turns the short way: from 350 to -5 the
    // remainder is -355, which becomes 5.
    float diff = std::fmod(target_z - cur, 360.0f);
    if (diff > 180.0f) diff -= 360.0f;
    if (diff < -180.0f) diff += 360.0f;
    const float step = SwingSpeed * Manager::DeltaTime();
    // Snaps to the target when less than a step remains, which prevents overshoot. A frame of 0.02
    // s moves the leaf 0.6 degrees.
    const float next = std::fabs(diff) <= step ? target_z : cur + (diff > 0.0f ? step : -step);
    transform()->SetEulerZ(next);
    if (Utils::DeltaAngle(transform()->eulerZ(), target_z) > 0.001f) return;
    // The first arrival is at the tipped angle and sends the leaf back; the second is at the rest
    // angle and ends the swing.
    if (target_z != meta.default_angle_z) target_z = meta.default_angle_z;
    else state = State::Stay;
}

void Leaf::Destory() {
    Manager::RemoveUpdate(this);
    pool.Release(this);
    gameObject()->SetActive(false);
    // Moves the leaf out of its former parent, so it no longer depends on that object while
    // parked.
    gameObject()->SetParent(Pool::GetHolder());
}

void Leaf::InitBurrow() {
    // The scene pose is recorded once only; a later call, perhaps in mid-swing or mid-drop, must
    // not replace the rest pose.
    if (!burrow_initialized) {
        burrow_initialized = true;
        sr = GetComponent<engine::SpriteRenderer>();
        meta.pos = transform()->localPosition().xy();
        meta.default_angle_z = transform()->localEulerZ();
        Manager::AddUpdate(this);
    }
    state = State::Stay;
}

void Leaf::Drop() { StartCoroutine(DropRoutine()); }

engine::Routine Leaf::DropRoutine() {
    SetMove();
    const float y = transform()->localPosition().y;
    Utils::SetLocalPositionY(transform(), y + 1.0f);
    co_await engine::WaitForSeconds(0.1f);
    // Falls 0.05 every 0.01 s, so the raised unit takes about 20 steps. The last step can end
    // slightly below the start height; RestorePos returns to the recorded position.
    while (transform()->localPosition().y > y) {
        Utils::SetLocalPositionY(transform(), transform()->localPosition().y - 0.05f);
        co_await engine::WaitForSeconds(0.01f);
    }
}

void Leaf::RestorePos() { Utils::SetPosition(transform(), meta.pos); }

MOLE_COMPONENT(Leaf);
