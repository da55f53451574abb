/*
 * Runs two clocks over one shared status: the first puts a bonus on a random passage node, the
 * second wears down the effect recorded in data->status. The first advances only while no effect
 * is recorded, so an active effect delays the next bonus. The clocks are static, while kind,
 * picture and node id belong to each pooled object, which gets its kind from Init(Type) and its
 * node id from Set.
 */
#include "town/Bonus.h"

#include "core/DataHolder.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/Time.h"
#include "media/SpriteAsset.h"
#include "ui/UI.h"
#include "ui/UIStomach.h"
#include "world/Topology.h"

Bonus* Bonus::current = nullptr;
float Bonus::elapsed_time = 0.0f;
float Bonus::expire_time = 0.0f;
Data* Bonus::data = nullptr;

Bonus* Bonus::Create(engine::Object* obj) {
    engine::Object* o = Utils::Load("Prefab/bonus", obj);
    return o ? o->GetComponent<Bonus>() : nullptr;
}

void Bonus::Init() {
    data = DataHolder::Get();
    current = nullptr;
    expire_time = static_cast<float>(Utils::Random(10, 20));
}

void Bonus::Init(Type t) {
    type = t;
    if (!image) image = Utils::GetComponent<engine::SpriteRenderer>(transform(), "image");
    if (image) image->sprite = SpriteAsset::GetBonus(t);
    // A reused object may still hold the id of its former node; it counts as unplaced until Set
    // assigns one.
    node = -1;
    gameObject()->SetActive(true);
}

void Bonus::Set(Bonus* bonus, int node_id) {
    // Passing null only clears the pointer; the former bonus keeps its node id.
    current = bonus;
    if (bonus) bonus->node = node_id;
}

void Bonus::Update(Topology* t) {
    if (!data) data = DataHolder::Get();
    if (!t || !data) return;
    Data::Status& st = data->status;
    const float dt = engine::Time::deltaTime();

    // A bonus its node dropped (the node was removed) is no longer on the map.
    if (current && !current->gameObject()->activeSelf()) current = nullptr;

    if (t->hole_count >= HoleMax && data->IsAcheved(Data::Key::HelpParameter) && st.bonus_count == 0 &&
        st.bonus == Type::None) {
        elapsed_time += dt;
        // Elapsed time is reset only after a bonus is really placed. A draw that hits a
        // non-passage node, or one nearer than 5 units to the mole, leaves the clock expired, so
        // the next call simply draws again.
        if (elapsed_time >= expire_time && !t->nodes.empty()) {
            const Topology::Unit unit = Utils::Random(t->nodes);
            const engine::Vec2 at = t->LocalPos(t->mole.get());
            Hole* hole = unit ? unit->node.get() : nullptr;
            if (hole && unit->type() == Node::Type::Passage && engine::Vec2::Distance(unit->pos(), at) >= 5.0f) {
                if (Bonus* b = hole->AddBonus()) {
                    elapsed_time = 0.0f;
                    expire_time = static_cast<float>(Utils::Random(Interval, 40));
                    Set(b, unit->id());
                }
            }
        }
    }

    if (st.bonus != Type::None) {
        // Copied because st refers to the live status that SetBonus is given to change; the larva
        // check below needs the kind from before the call.
        const Type kind = st.bonus;
        data->SetBonus(kind, st.bonus_time - dt);
        if (st.bonus_time <= 0.0f) {
            if (kind == Type::Larva)
                if (UIStomach* gauge = UI::GetStomach()) gauge->SetIcon();
            data->SetBonus(Type::None, 0.0f);
        }
    }
}

MOLE_COMPONENT(Bonus);
