// The drawn town against the town the tunnel world walks: every indoor node
// stands inside its area's rooms on a floor, every ground node on a drawn
// surface, the rooms keep clear of the soil where items lie, and every
// hindrance is drawn with its name.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "TestSupport.h"
#include "core/Manager.h"
#include "engine/Components.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "town/Hindrance.h"
#include "world/Ground.h"
#include "world/Indoor.h"
#include "world/Territory.h"
#include "world/Topology.h"

namespace {

struct Box {
    float l, r, b, t;
    bool Has(float x, float y) const { return x >= l - 1e-3f && x <= r + 1e-3f && y >= b - 1e-3f && y <= t + 1e-3f; }
    bool Overlaps(const Box& o) const { return l < o.r - 1e-3f && o.l < r - 1e-3f && b < o.t - 1e-3f && o.b < t - 1e-3f; }
};

// The drawn rectangle of a sprite renderer in world units (the scenery is never turned).
Box BoxOf(const engine::SpriteRenderer* sr) {
    const engine::SpriteDef* def = engine::Sprites::Find(sr->sprite);
    engine::Vec2 size = (sr->size.x > 0 || sr->size.y > 0) ? sr->size : (def ? def->size : engine::Vec2{0, 0});
    engine::Vec2 pivot = def ? def->pivot : engine::Vec2{0.5f, 0.5f};
    engine::Affine m = sr->gameObject()->WorldMatrix();
    float w = std::abs(m.a) * size.x, h = std::abs(m.d) * size.y;
    float l = m.tx - pivot.x * w, b = m.ty - pivot.y * h;
    return {l, l + w, b, b + h};
}

// The renderers below `root` whose object's name starts with `prefix`.
std::vector<Box> Gather(engine::Object* root, const std::string& prefix) {
    std::vector<Box> out;
    if (!root) return out;
    std::vector<engine::SpriteRenderer*> rs;
    root->GetComponentsInChildren<engine::SpriteRenderer>(rs, true);
    for (auto* r : rs)
        if (r->gameObject()->name.rfind(prefix, 0) == 0) out.push_back(BoxOf(r));
    return out;
}

// Where the mole's feet and back are, from its node.
constexpr float Feet = 0.45f, Back = 0.8f;

class SceneryTest : public GameTest {
protected:
    Topology* topo = nullptr;
    engine::Object* bg = nullptr;
    void SetUp() override {
        GameTest::SetUp();
        Boot();
        topo = Topology::Instance();
        auto* m = engine::World::FindRoot("Manager");
        ASSERT_TRUE(topo && m);
        bg = m->Find("bg");
        ASSERT_NE(bg, nullptr);
    }
};

const std::array<const char*, Indoor::AreaCount> AreaObject{
    "basement", "sewer", "car_park", "cave_0", "cave_1", "cave_2", "cave_3", "store_b1f_l", "store_b1f_r", "subway",
    "escalator"};

TEST_F(SceneryTest, IndoorNodesStandInsideTheirRoomsOnAFloor) {
    engine::Object* indoor = bg->Find("scenery_indoor");
    ASSERT_NE(indoor, nullptr);
    std::array<std::vector<Box>, Indoor::AreaCount> rooms, floors;
    for (int a = 0; a < Indoor::AreaCount; ++a) {
        engine::Object* o = indoor->Find(AreaObject[static_cast<size_t>(a)]);
        ASSERT_NE(o, nullptr) << AreaObject[static_cast<size_t>(a)];
        rooms[static_cast<size_t>(a)] = Gather(o, "room");
        floors[static_cast<size_t>(a)] = Gather(o, "walk");
        EXPECT_FALSE(rooms[static_cast<size_t>(a)].empty());
    }
    int checked = 0;
    for (auto& [id, u] : topo->nodes) {
        auto* in = dynamic_cast<Indoor*>(u->node.get());
        if (!in || in->type != Node::Type::Indoor) continue;
        const size_t a = static_cast<size_t>(in->area);
        ASSERT_LT(a, rooms.size()) << id;
        const engine::Vec2 p = in->MPos();
        auto inside = [&](float y) {
            for (const Box& b : rooms[a])
                if (b.Has(p.x, y)) return true;
            return false;
        };
        EXPECT_TRUE(inside(p.y - Feet) && inside(p.y + Back)) << "node " << id << " at " << p.x << ", " << p.y;
        // A floor under the feet, or a ladder in the paws on the way up or down.
        bool floor = false;
        for (const Box& b : floors[a])
            floor |= (b.Has(p.x, b.t) && b.t >= p.y - 0.75f && b.t <= p.y - 0.35f) || b.Has(p.x, p.y);
        EXPECT_TRUE(floor) << "no floor under node " << id << " at " << p.x << ", " << p.y;
        ++checked;
    }
    EXPECT_GT(checked, 1000);
}

TEST_F(SceneryTest, GroundNodesStandOnADrawnSurface) {
    std::vector<Box> walks = Gather(bg->Find("scenery_surface"), "walk");
    std::vector<Box> line = Gather(bg, "surface");  // the grass line itself
    walks.insert(walks.end(), line.begin(), line.end());
    ASSERT_GT(walks.size(), 5u);
    int checked = 0;
    for (auto& [id, u] : topo->nodes) {
        Hole* h = u->node.get();
        if (!h || h->type != Node::Type::Ground) continue;
        const engine::Vec2 p = h->MPos();
        bool on = false;
        for (const Box& b : walks) on |= b.Has(p.x, b.t) && b.t >= p.y - 0.75f && b.t <= p.y + 0.35f;
        EXPECT_TRUE(on) << "ground node " << id << " at " << p.x << ", " << p.y;
        ++checked;
    }
    EXPECT_GT(checked, 300);
}

TEST_F(SceneryTest, RoomsLeaveTheSoilOfTheTerritoriesToTheSoil) {
    std::vector<Box> rooms = Gather(bg->Find("scenery_indoor"), "room");
    for (auto& t : topo->territories) {
        if (!t || Territory::IsIndoor(t->type)) continue;
        for (size_t i = 0; i < t->list.size(); ++i) {
            engine::Vec2 c, s;
            if (!t->GetRect(i, c, s)) continue;
            const Box soil{c.x - s.x / 2, c.x + s.x / 2, c.y - s.y / 2, c.y + s.y / 2};
            if (soil.b >= 0.0f) continue;  // on the store's floor, not in the soil
            for (const Box& r : rooms)
                EXPECT_FALSE(r.Overlaps(soil)) << t->gameObject()->name << " rect " << i << " meets a room at " << r.l
                                               << ".." << r.r << ", " << r.b << ".." << r.t;
        }
    }
}

TEST_F(SceneryTest, HindrancesAreDrawnWithTheirNames) {
    auto* m = engine::World::FindRoot("Manager");
    engine::Object* holder = m->Find("Topology/Hindrance");
    ASSERT_NE(holder, nullptr);
    std::vector<Hindrance*> hs;
    holder->GetComponentsInChildren<Hindrance>(hs, true);
    EXPECT_EQ(hs.size(), static_cast<size_t>(Hindrance::Count));
    for (Hindrance* h : hs) {
        auto* sr = h->gameObject()->GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(sr, nullptr) << h->gameObject()->name;
        const engine::SpriteDef* def = engine::Sprites::Find(sr->sprite);
        ASSERT_NE(def, nullptr) << sr->sprite;
        EXPECT_FALSE(def->label.empty()) << h->gameObject()->name;
    }
}

// The town's sprites carry no notes of ours: a road sign's label would be
// drawn over every car that passes it.
TEST_F(SceneryTest, TownSpritesCarryNoNotes) {
    std::vector<engine::SpriteRenderer*> srs;
    bg->Find("scenery_surface")->GetComponentsInChildren<engine::SpriteRenderer>(srs, true);
    ASSERT_FALSE(srs.empty());
    for (auto* sr : srs) {
        if (const engine::SpriteDef* def = engine::Sprites::Find(sr->sprite)) {
            EXPECT_EQ(def->label.find(':'), std::string::npos) << sr->sprite << ": " << def->label;
        }
    }
}

}  // namespace
