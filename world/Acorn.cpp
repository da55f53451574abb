/*
 * Spawns acorns in the soil, on the surface and indoors on separate clocks, picks their kind, and
 * takes them away when they are eaten, cleared from a spot or left off screen. Update refreshes
 * the shared data pointer, prunes dead handles, steps the three spawners and then runs the
 * off-screen sweep. A spawner creates the object and places it, and SetAcorn enters it in a list.
 * Contact, ForceRemoved and the sweep end in Dispose, which also frees a bound node. The state is
 * static, and Reset empties the lists but leaves the clocks and rainbow counters running on into
 * the next map scene.
 */
#include "world/Acorn.h"

#include <algorithm>
#include <string>

#include "core/DataHolder.h"
#include "core/Layer.h"
#include "core/Manager.h"
#include "core/Utils.h"
#include "engine/Components.h"
#include "engine/Content.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "media/DisplayManager.h"
#include "media/SoundManager.h"
#include "media/SpriteAsset.h"
#include "world/Hole.h"
#include "world/Indoor.h"
#include "world/Mole.h"
#include "world/Node.h"
#include "world/Topology.h"

// Refreshed by Init and by every Update; Select fetches it itself when it is still null.
Data* Acorn::data = nullptr;
Acorn::List Acorn::list, Acorn::ground_list, Acorn::indoor_list;
float Acorn::expire_time = 0.0f;
float Acorn::elapsed_time = 0.0f;
float Acorn::ground_elapsed_time = 0.0f;
float Acorn::indoor_elapsed_time = 0.0f;
float Acorn::off_screen_time = 0.0f;
int Acorn::rainbow_count = 0;
// Seconds counted towards the next rainbow acorn. UpdateSoil advances it, Select spends it, and
// the off-screen sweep overwrites it when a rainbow acorn is lost.
float Acorn::rainbow_time = 0.0f;

namespace {
// DataHolder's state wins over the Manager's. The result can be null, so callers check it before
// use.
Data* CurrentData() {
    if (Data* d = DataHolder::Get()) return d;
    return Manager::GetData();
}
}  // namespace

// ---- One acorn ---------------------------------------------------------------------

void Acorn::SetAcorn(Type t, List& to) {
    type = t;
    if (auto* icon = Utils::GetComponent<engine::SpriteRenderer>(transform(), "icon")) icon->sprite = SpriteAsset::GetBonus(BonusOf(t));
    // A pointer to one of the static lists, so it stays valid while the vector behind it grows.
    // The one-argument Dispose relies on it to find the list.
    owner = &to;
    to.emplace_back(this);
}

Bonus::Type Acorn::BonusOf(Type t) {
    switch (t) {
        case Type::Silver: return Bonus::Type::SilverAcorn;
        case Type::Gold: return Bonus::Type::GoldAcorn;
        case Type::Rainbow: return Bonus::Type::RainbowAcorn;
        default: return Bonus::Type::Acorn;
    }
}

Acorn* Acorn::Create(engine::Object* parent) {
    engine::Object* o = Utils::Load("Prefab/acorn", parent);
    if (!o) return nullptr;
    Acorn* a = o->GetComponent<Acorn>();
    if (!a) {
        // A prefab without the component would leave an object that no list knows, so it is
        // destroyed here.
        engine::World::Destroy(o);
        return nullptr;
    }
    a->type = Type::None;
    return a;
}

// ---- Life cycle -------------------------------------------------------------------------

void Acorn::Init() {
    data = CurrentData();
    Prune(list);
    Prune(ground_list);
    Prune(indoor_list);
    // With the first item already earned, the first soil acorn waits a random time; otherwise the
    // wait is 0 and it comes as soon as HelpOper is achieved.
    expire_time = data && data->IsAcheved(Data::Key::GetFirstItem) ? static_cast<float>(Utils::Random(1, 5)) : 0.0f;
}

void Acorn::Reset() {
    // The soil acorns go with the scene.
    list.clear();
    for (List* l : {&ground_list, &indoor_list})
        for (int i = static_cast<int>(l->size()) - 1; i >= 0; --i) Dispose(i, *l);
    ground_list.clear();
    indoor_list.clear();
}

void Acorn::ResetForTests() {
    list.clear();
    ground_list.clear();
    indoor_list.clear();
    data = nullptr;
    expire_time = elapsed_time = ground_elapsed_time = indoor_elapsed_time = off_screen_time = 0.0f;
    rainbow_count = 0;
    rainbow_time = 0.0f;
}

void Acorn::Prune(List& l) {
    l.erase(std::remove_if(l.begin(), l.end(), [](const engine::Handle<Acorn>& h) { return !h; }), l.end());
}

bool Acorn::Achieved(Data::Key key) { return data && data->IsAcheved(key); }

// Acorns that were never given a list are unbound and destroyed right here; all others go through
// their owner list.
void Acorn::Dispose(Acorn* acorn) {
    if (!acorn) return;
    if (acorn->owner) {
        Dispose(acorn, *acorn->owner);
        return;
    }
    if (Node* n = acorn->node.get()) n->UnsetAcorn();
    acorn->node = nullptr;
    engine::World::Destroy(acorn->gameObject());
}

void Acorn::Dispose(Acorn* acorn, List& from) {
    if (!acorn) return;
    // The node is released first, while the acorn still knows it; otherwise the node would go on
    // counting as occupied and ShowSoil would refuse it.
    if (Node* n = acorn->node.get()) n->UnsetAcorn();
    acorn->node = nullptr;
    auto it = std::find_if(from.begin(), from.end(), [acorn](const engine::Handle<Acorn>& h) { return h.get() == acorn; });
    if (it != from.end()) from.erase(it);
    acorn->owner = nullptr;
    engine::World::Destroy(acorn->gameObject());
}

void Acorn::Dispose(int index, List& from) {
    if (index < 0 || index >= static_cast<int>(from.size())) return;
    Acorn* a = from[static_cast<size_t>(index)].get();
    // A dead handle has no object to unbind or destroy, so just its entry goes.
    if (!a) {
        from.erase(from.begin() + index);
        return;
    }
    Dispose(a, from);
}

// ---- The frame step -------------------------------------------------------------------------

void Acorn::Update() { Update(Topology::Instance()); }

void Acorn::Update(Topology* topology) {
    data = CurrentData();
    if (!topology || !data) return;
    // Acorns gone with their objects leave no entry behind.
    Prune(list);
    Prune(ground_list);
    Prune(indoor_list);
    const float dt = engine::Time::deltaTime();
    UpdateSoil(topology, dt);
    UpdateGround(topology, dt);
    UpdateIndoor(topology, dt);
    UpdateOffScreen(dt);
}

void Acorn::UpdateSoil(Topology* t, float dt) {
    // With Max acorns in the soil both clocks stand still, so the rainbow wait stretches as well.
    if (static_cast<int>(list.size()) >= Max) return;
    elapsed_time += dt;
    rainbow_time += dt;
    // Time keeps adding up while HelpOper is missing, so the first acorn follows at once when it
    // is achieved.
    if (elapsed_time < expire_time || !Achieved(Data::Key::HelpOper)) return;
    ShowSoil(t);
    // The clock restarts even if ShowSoil found no place, so a failed attempt costs a whole wait.
    elapsed_time = 0.0f;
    expire_time = Achieved(Data::Key::GetFirstItem) ? Interval : FirstInterval;
}

// Draws up to Tries positions and keeps the first that is clear of the mole, warps and obstacles.
// An acorn close to a hole then snaps to it and is bound to it; one with no hole near lies free in
// the soil.
void Acorn::ShowSoil(Topology* t) {
    Acorn* a = Create(t->transform());
    if (!a) return;
    Mole* mole = t->mole.get();
    // Without a mole the distance test is made against the origin.
    const engine::Vec2 mole_pos = mole ? t->LocalPos(mole) : engine::Vec2{};
    engine::Vec2 pos = GetAcornPos(t);
    a->circle = Utils::Circle(pos, Radius);
    a->off_screen_count = 0;
    a->owner = &list;
    bool placed = false;
    for (int i = 0; i < Tries; ++i) {
        engine::Vec2 nearest;
        if (engine::Vec2::Distance(pos, mole_pos) >= MoleSafeDis && !t->IsOverlapWarp(pos) &&
            !t->IsOverlapObstacles(a->circle, nearest)) {
            placed = true;
            break;
        }
        // Stops before drawing a position that would no longer be tested.
        if (i + 1 == Tries) break;
        pos = GetAcornPos(t);
        a->circle.center = pos;
    }
    if (!placed) {
        // The acorn is not in the list yet, so it is destroyed directly and not through Dispose.
        engine::World::Destroy(a->gameObject());
        return;
    }
    Utils::SetPosition(a->transform(), pos);

    Topology::NodeUnit* unit = t->GetNearestHole(pos, 1.0f, Topology::NearestHoleDis);
    Hole* hole = unit ? unit->node.get() : nullptr;
    if (!hole) {
        a->SetAcorn(Select(), list);
        return;
    }
    // One acorn per hole, and none under the mole; such a draw is dropped and not moved elsewhere.
    if (hole->ExistAcorn() || (mole && mole->node.get() == hole)) {
        engine::World::Destroy(a->gameObject());
        return;
    }
    // Select is called once the place is certain, because each call advances the rainbow cycle or
    // the pattern counts.
    a->SetAcorn(Select(), list);
    Utils::SetPosition(a->transform(), unit->pos());
    a->circle.center = unit->pos();
    // Bound in both directions: the hole knows the acorn and the acorn knows the hole. Dispose
    // undoes both sides.
    a->node = hole;
    hole->AddAcorn(a);
}

void Acorn::UpdateGround(Topology* t, float dt) {
    // One surface acorn at a time; the clock runs only while there is none.
    if (!ground_list.empty()) return;
    ground_elapsed_time += dt;
    if (ground_elapsed_time < Interval || !Achieved(Data::Key::GetFirstItem)) return;
    ground_elapsed_time = 0.0f;
    if (Topology::NodeUnit* g = t->GetRandomGround()) ShowOnNode(t, g->pos(), ground_list);
}

void Acorn::UpdateIndoor(Topology* t, float dt) {
    if (!indoor_list.empty()) return;
    Mole* mole = t->mole.get();
    auto* here = mole ? dynamic_cast<Indoor*>(mole->node.get()) : nullptr;
    // The indoor clock advances only while the mole is at a node of type Indoor; elsewhere it
    // keeps its value.
    if (!here || here->type != Node::Type::Indoor) return;
    const int area = static_cast<int>(here->area);
    // The area indexes IndoorIntervals, so values outside the table end here.
    if (area < 0 || area >= static_cast<int>(IndoorIntervals.size())) return;
    indoor_elapsed_time += dt;
    if (indoor_elapsed_time < IndoorIntervals[static_cast<size_t>(area)] || !Achieved(Data::Key::GetFirstItem)) return;
    indoor_elapsed_time = 0.0f;
    const engine::Vec2 mole_pos = t->LocalPos(mole);
    // Looks for a random node within IndoorReach of the mole. The clock is already back at 0, so
    // if all tries miss, the next attempt comes a full interval later.
    for (int i = 0; i < Tries; ++i) {
        Topology::NodeUnit* n = t->GetRandomIndoor(here->area);
        if (!n) return;
        if (engine::Vec2::Distance(n->pos(), mole_pos) < IndoorReach) {
            ShowOnNode(t, n->pos(), indoor_list);
            return;
        }
    }
}

// Shared by the surface and indoor spawners. The acorn lies at the node's position but is not
// bound to it, so removing it leaves the node untouched.
void Acorn::ShowOnNode(Topology* t, engine::Vec2 pos, List& to) {
    Acorn* a = Create(t->transform());
    if (!a) return;
    Utils::SetPosition(a->transform(), pos);
    a->circle = Utils::Circle(pos, Radius);
    if (auto* icon = Utils::GetComponent<engine::SpriteRenderer>(a->transform(), "icon"))
        icon->SetSortingLayerId(Layer::SL_GroundFront);
    if (engine::Object* bg = a->transform()->Find("bg")) bg->SetActive(false);
    a->off_screen_count = 0;
    a->SetAcorn(Select(), to);
}

// Sweeps once per OffScreenTime. An acorn must be outside in OffScreenMax sweeps in a row, since
// being seen once sets its count back to 0; with 1 second and 3 sweeps it goes on the third.
void Acorn::UpdateOffScreen(float dt) {
    off_screen_time += dt;
    if (off_screen_time < OffScreenTime) return;
    off_screen_time = 0.0f;
    for (List* l : {&list, &ground_list, &indoor_list}) {
        for (int i = static_cast<int>(l->size()) - 1; i >= 0; --i) {
            Acorn* a = (*l)[static_cast<size_t>(i)].get();
            if (!a) continue;
            if (!ChkOffScreenAcorn(a->Pos())) {
                a->off_screen_count = 0;
                continue;
            }
            if (++a->off_screen_count < OffScreenMax) continue;
            if (a->type == Type::Rainbow) {
                const int w = GetConfirmRainbowTime();
                // A rainbow acorn lost unseen gives back three quarters of the wait: 600 becomes
                // 150 + 300 = 450, leaving 150 seconds to go.
                rainbow_time = static_cast<float>(w / 4 + w / 2);
                Utils::Warning("screen off : rainbow " + std::to_string(static_cast<int>(rainbow_time)));
            }
            Dispose(i, *l);
        }
    }
}

// ---- Eating and removal ------------------------------------------------------------------------

Bonus::Type Acorn::Contact(engine::Vec2 beak_pos, engine::Vec2 head_pos, engine::Vec2& acorn_pos) {
    acorn_pos = {};
    for (List* l : {&list, &ground_list, &indoor_list}) {
        for (int i = static_cast<int>(l->size()) - 1; i >= 0; --i) {
            Acorn* a = (*l)[static_cast<size_t>(i)].get();
            if (!a) continue;
            const engine::Vec2 p = a->Pos();
            if (engine::Vec2::Distance(p, beak_pos) >= ContactDis && engine::Vec2::Distance(p, head_pos) >= ContactDis)
                continue;
            const int k = static_cast<int>(a->type);
            // Read before Dispose destroys the acorn. A kind outside the table, such as None,
            // counts as a plain acorn.
            const Bonus::Type kind = k >= 0 && k < TypeCount ? ConvT[static_cast<size_t>(k)] : Bonus::Type::Acorn;
            acorn_pos = p;
            Dispose(i, *l);
            SoundManager::PlaySe(SoundManager::SeType::Acorn_0);
            return kind;
        }
    }
    return Bonus::Type::None;
}

void Acorn::ForceRemoved(engine::Vec2 pos) {
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
        Acorn* a = list[static_cast<size_t>(i)].get();
        if (a && engine::Vec2::Distance(a->Pos(), pos) < ForceRemoveDis) Dispose(i, list);
    }
}

// ---- Kinds ------------------------------------------------------------------------------------------

int Acorn::GetConfirmRainbowTime() {
    const int total = data ? data->status.total_acorn.val() : 0;
    // A total of 4500 gives index 4 and 300 seconds; from 6000 on the last entry, 120, holds.
    // Without data the total is 0 and the wait 600.
    const int i = std::clamp(total / 1000, 0, static_cast<int>(RainbowConrifmTime.size()) - 1);
    return RainbowConrifmTime[static_cast<size_t>(i)];
}

Acorn::Type Acorn::Select() {
    if (!data) data = CurrentData();
    if (!data) return Type::Normal;
    const int total = data->status.total_acorn.val();
    if (total >= RainbowTotal && static_cast<int>(data->achieved_items.size()) >= RainbowItems) {
        // Past both thresholds, every RainbowCycle-th call gets a chance at a rainbow acorn.
        if (++rainbow_count >= RainbowCycle) {
            rainbow_count = 0;
            const int p = total / 100;
            if (Utils::ProbabilityOf(p) && rainbow_time >= static_cast<float>(GetConfirmRainbowTime())) {
                // Passing the first roll and the wait spends the time even if the second roll
                // fails, so a miss starts the wait anew. A total of 4500 makes p 45 for both
                // rolls. A rainbow acorn returns early and is not counted in acorn_patterns.
                rainbow_time = 0.0f;
                if (Utils::ProbabilityOf(p)) return Type::Rainbow;
            }
        }
    }
    const Data::Ability& ab = data->ability;
    const int normal = ab.GetAcornPer(), silver = ab.GetSilverAcornPer(), gold = ab.GetGoldAcornPer();
    int i = Utils::GetRandomIndex({normal, silver, gold});
    if (i < 0) i = 0;
    Type t = static_cast<Type>(i);
    // Evens out bad luck when silver outweighs normal: with weights 30 and 50 and counts of 12
    // normal and 9 silver, a drawn Normal turns into Silver and the silver count becomes 10.
    if (normal < silver && t == Type::Normal && data->acorn_patterns[0] > data->acorn_patterns[1]) t = Type::Silver;
    ++data->acorn_patterns[static_cast<size_t>(t)];
    return t;
}

// ---- Placement -----------------------------------------------------------------------------------------

engine::Vec2 Acorn::GetAcornPos(Topology*) {
    const float m = Achieved(Data::Key::GetClothes) ? 5.0f : 0.0f;
    const Utils::Corner r = DisplayManager::GetCorner(m, m);
    const float x = Utils::Random(r.left, r.right);
    float y = Utils::Random(r.bottom, r.top);
    // Keeps acorns out of the strip just below the surface: a y of -1 is drawn again between -12
    // and -2, whatever the corner's bottom is.
    if (y > -2.0f) y = Utils::Random(-12.0f, -2.0f);
    const float floor = Topology::Depth[0] + 1.0f;
    // Applied last, so it also holds for a y that was drawn again: until the opening acorn is
    // taken, none lies deeper than this floor.
    if (!Achieved(Data::Key::GetOpeningAcorn) && y < floor) y = floor;
    return {x, y};
}

bool Acorn::ChkOffScreenAcorn(engine::Vec2 pos) { return !DisplayManager::GetCorner(5.0f, 5.0f).OverlapPoint(pos); }

MOLE_COMPONENT(Acorn);
