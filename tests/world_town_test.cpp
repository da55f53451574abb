// The town of map_0 as the tunnel world needs it: loads the scene through the
// real start-up and checks what the code relies on in the content.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <queue>
#include <set>

#include "TestSupport.h"
#include "core/Data.h"
#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/TouchEvent.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "town/Item.h"
#include "town/Obstacles.h"
#include "world/Ground.h"
#include "world/Indoor.h"
#include "world/Territory.h"
#include "world/Topology.h"

namespace {

using Type = Node::Type;
using V = engine::Vec2;
using Area = Indoor::Area;
using TT = Territory::Type;
using G = Territory::Group;

constexpr float L = Topology::Left, R = Topology::Right, Top = Topology::Top, Bottom = Topology::Bottom;

// The borders belong to the world, so a box that ends exactly on one passes.
bool InWorld(V p) { return p.x >= L && p.x <= R && p.y >= Bottom && p.y <= Top; }

// Distance from a point to a segment, not to the endless line: t is held between 0 and 1. For p
// (5, 3) and the segment (0, 0)-(4, 0), t is 20/16, cut to 1, and the distance is measured to (4,
// 0). A segment of zero length uses its start and avoids a division by zero.
float SegDist(V p, V a, V b) {
    V ab = b - a;
    float len2 = ab.sqrMagnitude();
    float t = len2 > 0 ? std::clamp(V::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return V::Distance(p, a + ab * t);
}

// A centre and a full size, the form in which Territory::GetRect fills it in.
struct Rect {
    V c, s;
    float l() const { return c.x - s.x / 2; }
    float r() const { return c.x + s.x / 2; }
    float b() const { return c.y - s.y / 2; }
    float t() const { return c.y + s.y / 2; }
    // Grid points from the lower left corner. A side shorter than the step is walked by its own
    // length, so both of its ends are sampled; a side of 2.5 with step 1 gives 0, 1 and 2 but not
    // the far edge. A zero side falls back to the step, since the loop would otherwise not
    // advance.
    std::vector<V> Samples(float step) const {
        std::vector<V> out;
        for (float x = l(); x <= r() + 1e-3f; x += std::min(step, s.x > 0 ? s.x : step))
            for (float y = b(); y <= t() + 1e-3f; y += std::min(step, s.y > 0 ? s.y : step)) out.push_back({x, y});
        return out;
    }
};

// One boot of the real game on a fresh store, shared by the checks below.
class TownTest : public GameTest {
protected:
    Topology* t = nullptr;
    engine::Object* manager = nullptr;
    int load_errors = 0;
    // The same units as in the Topology, as borrowed pointers. They end with the game, so nothing
    // may use them after a shutdown.
    std::map<int, Topology::NodeUnit*> units;

    void SetUp() override {
        GameTest::SetUp();
        // The capture starts before the boot so that loading errors are caught. Each is reported
        // with its text, and the count is kept for the test that checks it.
        engine::LogCapture log;
        Boot();
        load_errors = log.Count(engine::LogLevel::Error);
        for (auto& e : log.Entries())
            if (e.level == engine::LogLevel::Error) ADD_FAILURE() << e.message;
        t = Topology::Instance();
        manager = engine::World::FindRoot("Manager");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // Topology without asking again.
        ASSERT_NE(t, nullptr);
        for (auto& [id, u] : t->nodes) units[id] = u.get();
    }
    // The index must be within the territory's list; GetRect writes the centre and the size into
    // the result.
    Rect RectOf(const Territory* terr, size_t i) const {
        Rect r;
        terr->GetRect(i, r.c, r.s);
        return r;
    }
    // The units come in order of id because they are read from a sorted map.
    std::vector<Topology::NodeUnit*> Kind(Type type) const {
        std::vector<Topology::NodeUnit*> out;
        for (auto& [id, u] : units)
            if (u->type() == type) out.push_back(u);
        return out;
    }
    // Gives None for a node that is not indoor or has no object, so the result can be compared
    // without a check of the kind first.
    Area AreaOf(const Topology::NodeUnit* u) const {
        auto* in = dynamic_cast<Indoor*>(u->node.get());
        return in ? in->area : Area::None;
    }
    // Walking segments of an indoor area (edges between its own nodes).
    std::vector<std::pair<V, V>> Segments(Area a) const {
        std::vector<std::pair<V, V>> out;
        for (auto& [id, u] : units) {
            if (u->type() != Type::Indoor || AreaOf(u) != a) continue;
            for (int e : u->data->edges) {
                auto it = units.find(e);
                // Each link is stored at both ends; taking it only from the smaller id gives one
                // segment per link. This rests on the links being mutual, which a test below
                // checks.
                if (it != units.end() && e > id && it->second->type() == Type::Indoor && AreaOf(it->second) == a)
                    out.push_back({u->pos(), it->second->pos()});
            }
        }
        return out;
    }
    // The nearest point that IsOverlap reports is not needed here, only whether any obstacle is
    // hit.
    bool OverlapsObstacle(V p, float radius) const {
        V nearest;
        for (auto& o : t->obstacles)
            if (o->IsOverlap(Utils::Circle(p, radius), nearest)) return true;
        return false;
    }
};

TEST_F(TownTest, LoadsWithoutErrorsAndHasEveryLookedUpObject) {
    EXPECT_EQ(load_errors, 0);
    engine::Object* topo = manager->Find("Topology");
    ASSERT_NE(topo, nullptr);
    for (const char* path : {"Obstacles", "Topology/Territory", "Topology/Warp", "Topology/GroundHolder",
                             "Topology/IndoorHolder", "Topology/HoleHolder", "mole", "bg", "Human"})
        EXPECT_NE(manager->Find(path), nullptr) << path;
    for (int i = 0; i < 11; ++i) EXPECT_NE(topo->Find("Warp/warp_" + std::to_string(i)), nullptr) << i;
    // The same holders are looked up by path, so a renamed or moved holder in the scene fails
    // here.
    EXPECT_EQ(t->GroundHolder.get(), manager->Find("Topology/GroundHolder"));
    EXPECT_EQ(t->IndoorHolder.get(), manager->Find("Topology/IndoorHolder"));
    EXPECT_EQ(t->HoleHolder.get(), manager->Find("Topology/HoleHolder"));
    EXPECT_EQ(t->area, Data::Area::Type::SeasideTown);
    EXPECT_EQ(t->touch_grounds.size(), 1u);
    EXPECT_EQ(t->touch_undergrounds.size(), 1u);
    // Templates of the pooled node kinds, with the children the code finds.
    for (const char* name : Topology::HolePrefabNames)
        EXPECT_TRUE(engine::Content::HasTemplate(std::string("Prefab/") + name)) << name;
    for (Type kind : {Type::Passage, Type::Molehill, Type::MolehillConnect}) {
        // These objects are made for the check alone and are not filed, so each is destroyed by
        // hand at the end of its pass.
        Hole* h = t->Create(kind);
        ASSERT_NE(h, nullptr);
        // A molehill is built differently: it has a lid and an animation where the other two kinds
        // have a line, a background and a mask.
        if (kind == Type::Molehill) {
            EXPECT_NE(h->transform()->Find("hole_lid"), nullptr);
            EXPECT_NE(h->GetComponent<engine::Animation>(), nullptr);
        } else {
            for (const char* child : {"line", "bg", "mask"}) EXPECT_NE(h->transform()->Find(child), nullptr) << child;
        }
        engine::World::Destroy(h->gameObject());
    }
}

TEST_F(TownTest, OnePlaneInsideTheWorld) {
    // Containers add no offset, turn or scale.
    for (const char* path : {"", "Topology", "Obstacles", "Topology/Territory", "Topology/Warp", "Topology/GroundHolder",
                             "Topology/IndoorHolder", "Topology/HoleHolder"}) {
        // The empty path stands for the manager itself. As long as these containers leave
        // positions alone, the code can compare the local positions of objects under different
        // parents directly.
        engine::Object* o = *path ? manager->Find(path) : manager;
        ASSERT_NE(o, nullptr) << path;
        EXPECT_EQ(o->localPosition(), (engine::Vec3{0, 0, 0})) << path;
        EXPECT_EQ(o->localEulerZ(), 0.0f) << path;
        EXPECT_EQ(o->localScale(), (engine::Vec3{1, 1, 1})) << path;
    }
    for (auto& [id, u] : units) {
        EXPECT_TRUE(InWorld(u->pos())) << id;
        // The record and the object must agree on the place, since some code reads one and some
        // the other.
        EXPECT_EQ(u->node->transform()->localPosition().xy(), u->pos()) << id;
    }
    for (auto& terr : t->territories)
        for (size_t i = 0; i < terr->list.size(); ++i) {
            Rect r = RectOf(terr.get(), i);
            // Two opposite corners are enough for a rectangle that is not turned.
            EXPECT_TRUE(InWorld({r.l(), r.b()}) && InWorld({r.r(), r.t()})) << terr->gameObject()->name;
        }
    for (auto& o : t->obstacles) {
        for (V p : {o->LT, o->RT, o->LB, o->RB, o->GetCenter()}) EXPECT_TRUE(InWorld(p)) << o->gameObject()->name;
    }
    for (auto& w : t->warps) EXPECT_TRUE(InWorld(w->localPosition().xy())) << w->name;
    for (auto* list : {&t->touch_grounds, &t->touch_undergrounds})
        for (auto& touch : *list) {
            auto* box = touch->GetComponent<engine::BoxCollider2D>();
            V c = touch->transform()->localPosition().xy();
            EXPECT_TRUE(InWorld(c - box->size / 2) && InWorld(c + box->size / 2)) << touch->gameObject()->name;
        }
}

TEST_F(TownTest, IdsAndTheNodesTheCodeNames) {
    // Filled from the scene's objects and not from the Topology's map, where two nodes with the
    // same id would show up as one.
    std::set<int> seen;
    for (auto* holder : {t->GroundHolder.get(), t->IndoorHolder.get(), t->HoleHolder.get()})
        for (auto& child : holder->children()) {
            Hole* h = child->GetComponent<Hole>();
            ASSERT_NE(h, nullptr) << child->name;
            EXPECT_TRUE(seen.insert(h->id).second) << "id " << h->id << " twice";
            // Children of the other two holders are held to the rules for indoor nodes.
            bool ground = holder == t->GroundHolder.get();
            EXPECT_EQ(h->type, ground ? Type::Ground : Type::Indoor) << h->id;
            EXPECT_EQ(dynamic_cast<Ground*>(h) != nullptr, ground) << h->id;
            // The id alone must tell the kind: ground from GroundBaseId up to just below
            // InnerBaseId, indoor from InnerBaseId on.
            EXPECT_TRUE(ground ? h->id >= Data::NodeData::GroundBaseId && h->id < Data::NodeData::InnerBaseId
                               : h->id >= Data::NodeData::InnerBaseId)
                << h->id;
        }
    // Equal sizes mean that every scene node was filed and that nothing else was.
    EXPECT_EQ(seen.size(), units.size());
    for (int id = Data::NodeData::OpeningMin; id <= Data::NodeData::OpeningMax; ++id) {
        ASSERT_TRUE(units.count(id)) << id;
        EXPECT_EQ(units[id]->type(), Type::Ground) << id;
    }
    ASSERT_TRUE(units.count(Data::NodeData::AttentionRoadId));
    EXPECT_EQ(units[Data::NodeData::AttentionRoadId]->type(), Type::Ground);
    // The height is given as 0, so this checks the node's x against the road's first range.
    EXPECT_TRUE(Territory::Ranges.at(G::Road)[0].OverlapPoint({units[Data::NodeData::AttentionRoadId]->pos().x, 0.0f}));
    for (int w : {8, 9}) {
        auto type = static_cast<Data::WarpData::Type>(w);
        int id = Data::WarpData::GetNodeId(type);
        ASSERT_TRUE(units.count(id)) << id;
        EXPECT_EQ(AreaOf(units[id]), static_cast<Area>(Data::WarpData::GetArea(type))) << id;
    }
}

TEST_F(TownTest, GroundLine) {
    std::vector<Topology::NodeUnit*> line = Kind(Type::Ground);
    // Sorted from left to right, so that a node's neighbours in the list are its neighbours along
    // the ground.
    std::sort(line.begin(), line.end(), [](auto* a, auto* b) { return a->pos().x < b->pos().x; });
    ASSERT_GT(line.size(), 300u);
    std::set<Area> entered;
    for (size_t i = 0; i < line.size(); ++i) {
        auto* u = line[i];
        auto* g = dynamic_cast<Ground*>(u->node.get());
        ASSERT_NE(g, nullptr);
        const auto& e = u->data->edges;
        // Its left and right neighbours are its first two edges.
        std::vector<int> sides;
        // A node in the middle expects its left neighbour and then its right; the leftmost expects
        // the right one alone and the rightmost the left one.
        if (i > 0) sides.push_back(line[i - 1]->id());
        if (i + 1 < line.size()) sides.push_back(line[i + 1]->id());
        // Has to stop the test, because the next line reads that many edges from the start of the
        // list.
        ASSERT_GE(e.size(), sides.size()) << u->id();
        EXPECT_EQ(std::vector<int>(e.begin(), e.begin() + static_cast<long>(sides.size())), sides) << u->id();
        // Other links lead into the areas entered from the ground.
        for (size_t k = sides.size(); k < e.size(); ++k) {
            ASSERT_TRUE(units.count(e[k])) << e[k];
            EXPECT_EQ(units[e[k]]->type(), Type::Indoor) << u->id();
            entered.insert(AreaOf(units[e[k]]));
        }
        if (i > 0) {
            // Neighbours stand 1 to 2 apart, measured along the slope and not by x alone.
            float gap = V::Distance(u->pos(), line[i - 1]->pos());
            EXPECT_GE(gap, 1.0f) << u->id();
            EXPECT_LE(gap, 2.0f) << u->id();
        }
        if (g->available_entrance) {
            // A node that takes an entrance must be low enough for what hangs below it to reach
            // the soil: its height plus the offset, less 2, has to end under Hole::Margin. The
            // mole must also be able to stop there.
            EXPECT_LT(u->pos().y + Ground::EntranceOffsetY - 2.0f, Hole::Margin) << u->id();
            EXPECT_TRUE(g->can_free_stop) << u->id();
        }
        EXPECT_LE(u->pos().y, 2.0f) << u->id();
        EXPECT_GE(u->pos().y, -0.5f) << u->id();
    }
    // An exact match: a link into a third area fails, and so does a missing way into one of these
    // two.
    EXPECT_EQ(entered, (std::set<Area>{Area::Subway, Area::Escalator}));
    // No entrances on the road, in the store or over stairs.
    auto in = [](G g, V p) {
        // Compares x alone, because a range stands for a stretch of the ground here, whatever the
        // node's height.
        for (auto& r : Territory::Ranges.at(g))
            if (r.left <= p.x && p.x <= r.right) return true;
        return false;
    };
    for (auto* u : line) {
        auto* g = dynamic_cast<Ground*>(u->node.get());
        V p = u->pos();
        bool road = in(G::Road, p), store = p.x >= 186 && p.x <= 301, stair = in(G::SubwayStair, p);
        if (road || store || stair) {
            EXPECT_FALSE(g->available_entrance) << u->id();
        }
        if (road) {
            EXPECT_FALSE(g->can_free_stop) << u->id();
        }
        // The store's floor lies in its district, which starts above the ground.
        if (in(G::Store, p)) {
            EXPECT_EQ(Territory::IsInvasion(p), G::Store) << u->id();
        }
    }
    for (int id = Data::NodeData::OpeningMin; id <= Data::NodeData::OpeningMax; ++id)
        EXPECT_TRUE(dynamic_cast<Ground*>(units[id]->node.get())->available_entrance) << id;
}

TEST_F(TownTest, LinksAreMutualWithoutTriangles) {
    for (auto& [id, u] : units) {
        const auto& e = u->data->edges;
        // A set drops repeats, so equal sizes mean that no neighbour is listed twice.
        EXPECT_EQ(std::set<int>(e.begin(), e.end()).size(), e.size()) << id;
        for (int n : e) {
            // Stops at an unknown neighbour, since units[n] would otherwise insert a null pointer
            // and the next line would follow it.
            ASSERT_TRUE(units.count(n)) << id << " -> " << n;
            const auto& back = units[n]->data->edges;
            EXPECT_NE(std::find(back.begin(), back.end(), id), back.end()) << id << " -> " << n;
        }
        // Two neighbours of a node are never linked to each other.
        for (size_t a = 0; a < e.size(); ++a)
            for (size_t b = a + 1; b < e.size(); ++b) {
                const auto& ea = units[e[a]]->data->edges;
                EXPECT_EQ(std::find(ea.begin(), ea.end(), e[b]), ea.end()) << id << ": " << e[a] << "-" << e[b];
            }
    }
    // The ground line is one chain.
    std::set<int> reached;
    std::queue<int> todo;
    // Walks from the first opening node over links between ground nodes. A node may be queued
    // twice, but the failed insert skips it the second time. If all ground nodes are reached, the
    // line has no break.
    todo.push(Data::NodeData::OpeningMin);
    while (!todo.empty()) {
        int id = todo.front();
        todo.pop();
        if (!reached.insert(id).second) continue;
        for (int n : units[id]->data->edges)
            if (units[n]->type() == Type::Ground) todo.push(n);
    }
    EXPECT_EQ(reached.size(), Kind(Type::Ground).size());
}

TEST_F(TownTest, IndoorAreas) {
    for (int a = 0; a < Indoor::AreaCount; ++a) {
        const Area area = static_cast<Area>(a);
        std::vector<Topology::NodeUnit*> members;
        for (auto* u : Kind(Type::Indoor))
            if (AreaOf(u) == area) members.push_back(u);
        // Has to stop the test when it fails, because the walk below starts from members[0].
        ASSERT_GE(members.size(), 10u) << a;
        // A node a standing hindrance guards joins its area once that opens.
        const auto open = std::count_if(members.begin(), members.end(),
                                        [](auto* u) { return u->node && u->node->ChkCond(); });
        EXPECT_EQ(t->indoors[static_cast<size_t>(a)].size(), static_cast<size_t>(open)) << a;
        // Connected within the area.
        std::set<int> reached;
        std::queue<int> todo;
        todo.push(members[0]->id());
        while (!todo.empty()) {
            int id = todo.front();
            todo.pop();
            if (!reached.insert(id).second) continue;
            // The walk uses the records' links and all the members, guarded or not, so an area
            // must hang together once everything in it is open.
            for (int n : units[id]->data->edges)
                if (units[n]->type() == Type::Indoor && AreaOf(units[n]) == area) todo.push(n);
        }
        EXPECT_EQ(reached.size(), members.size()) << a;
        // Dense: every point of a walking line is less than 2 from a node.
        for (auto [p, q] : Segments(area)) EXPECT_LE(V::Distance(p, q), 2.0f) << a;
        // Keeps the indoor nodes clearly below the ground line, whose nodes are checked above to
        // lie at -0.5 or higher.
        for (auto* u : members) EXPECT_LT(u->pos().y, -1.0f) << u->id();  // under the ground band
    }
}

TEST_F(TownTest, Territories) {
    ASSERT_EQ(t->territories.size(), 42u);
    // Items each territory must hold: its fixed items and its share of the drawn ones.
    std::map<TT, int> need;
    int drawn = 0;
    for (auto& [kind, meta] : Item::MetaMap) {
        // Kinds without an area take up no place in the town. Of the rest, those with a territory
        // belong to it, and those without one are drawn and count for all territories together.
        if (meta.area == Data::Area::Type::None) continue;
        if (meta.territory == TT::None) ++drawn;
        else ++need[meta.territory];
    }
    // Rounds up: 42 drawn items give a share of 1 and 43 give 2, so the shares together always
    // hold all of them.
    const int share = (drawn + 41) / 42;
    std::vector<std::pair<V, V>> walks;
    for (int a = 0; a < Indoor::AreaCount; ++a)
        for (auto seg : Segments(static_cast<Area>(a))) walks.push_back(seg);
    const std::vector<Topology::NodeUnit*> indoor_nodes = Kind(Type::Indoor), ground_nodes = Kind(Type::Ground);
    std::vector<V> opening;
    for (int id = Data::NodeData::OpeningMin; id <= Data::NodeData::OpeningMax; ++id) opening.push_back(units[id]->pos());

    for (int i = 0; i < 42; ++i) {
        Territory* terr = t->territories[static_cast<size_t>(i)].get();
        const TT type = static_cast<TT>(i);
        const char* name = terr->gameObject()->name.c_str();
        // The list is indexed by the enum's value, so each territory must stand at its own number.
        ASSERT_EQ(terr->type, type) << name;
        ASSERT_FALSE(terr->list.empty()) << name;
        const G group = Territory::GetGroup(type);
        const bool indoor = Territory::IsIndoor(type);
        // Kept across all rectangles of the territory, so places in two neighbouring rectangles
        // are also held 10 apart.
        std::vector<V> spots;  // greedy places for items 10 apart
        for (size_t k = 0; k < terr->list.size(); ++k) {
            Rect r = RectOf(terr, k);
            EXPECT_GE(r.s.x, 1.0f) << name;
            EXPECT_GE(r.s.y, 1.0f) << name;
            // Each rectangle has a weight above zero, so none of them is left without a chance.
            EXPECT_GT(terr->per[k], 0) << name;
            for (V p : r.Samples(1.0f)) {
                // Home is the group for everything outside the ranges, so its points must lie in
                // none of them. The points of the other groups must lie in at least one range of
                // their own.
                if (group == G::Home) {
                    for (auto& [g, ranges] : Territory::Ranges)
                        for (auto& range : ranges) EXPECT_FALSE(range.OverlapPoint({p.x, p.y})) << name;
                } else {
                    bool inside = false;
                    for (auto& range : Territory::Ranges.at(group)) inside |= range.OverlapPoint({p.x, p.y});
                    EXPECT_TRUE(inside) << name << " (" << p.x << ", " << p.y << ")";
                }
                // Radius 1 leaves room around an item; a point merely outside the stone is not
                // enough.
                EXPECT_FALSE(OverlapsObstacle(p, 1.0f)) << name;
                if (indoor) {
                    // Found only by contact: near the walking line and its nodes.
                    float line = 1e9f, node = 1e9f;
                    // Measured to the walking lines of all areas, because a territory is not tied
                    // to a single area here.
                    for (auto [s, e] : walks) line = std::min(line, SegDist(p, s, e));
                    for (auto* u : indoor_nodes) node = std::min(node, V::Distance(p, u->pos()));
                    EXPECT_LE(line, 1.5f) << name;
                    EXPECT_LT(node, 2.0f) << name;
                } else if (group == G::Store) {
                    float floor = 1e9f;
                    for (auto* u : ground_nodes) floor = std::min(floor, V::Distance(p, u->pos()));
                    EXPECT_LE(floor, 1.5f) << name;
                } else {
                    EXPECT_LE(p.y, Hole::Margin) << name;  // in the soil
                }
                if (type == TT::Opening || type == TT::HomeUpper) {
                    EXPECT_EQ(Topology::GetDepth(p), 0) << name;  // a young mole digs there
                }
                if (type == TT::Opening) {
                    float d = 1e9f;
                    for (V o : opening) d = std::min(d, V::Distance(p, o));
                    EXPECT_LE(d, 20.0f) << name;
                }
            }
            // A point becomes a place when it is clear of obstacles, at least 5 from the warps and
            // at least 10 from the places taken before it. On a strip 25 wide the points 0, 10 and
            // 20 are taken. Another choice might fit more, so reaching the needed number proves
            // there is room.
            for (V p : r.Samples(2.5f)) {
                bool free = !OverlapsObstacle(p, 1.0f);
                for (auto& w : t->warps)
                    if (V::Distance(p, w->localPosition().xy()) < 5.0f) free = false;
                for (V s : spots)
                    if (V::Distance(p, s) < 10.0f) free = false;
                if (free) spots.push_back(p);
            }
        }
        // need[type] is 0 for a territory without fixed items, which then has to hold the share
        // alone.
        EXPECT_GE(static_cast<int>(spots.size()), need[type] + share) << name;
    }
}

TEST_F(TownTest, WarpsAndTouchAreas) {
    ASSERT_EQ(t->warps.size(), 11u);
    for (int i = 0; i < 11; ++i) {
        auto type = static_cast<Data::WarpData::Type>(i);
        V p = t->warps[static_cast<size_t>(i)]->localPosition().xy();
        // A warp that belongs to an indoor area sits exactly on its node. It skips the soil tests,
        // which would reject it for being within 2 of a node.
        if (Data::WarpData::GetArea(type) >= 0) {
            EXPECT_EQ(p, units[Data::WarpData::GetNodeId(type)]->pos()) << i;
            continue;
        }
        // Open soil a mole can dig at.
        EXPECT_LE(p.y, Hole::Margin) << i;
        // Below DepthMax, so the marker is not in soil too deep to dig.
        EXPECT_LT(Topology::GetDepth(p), Topology::DepthMax) << i;
        EXPECT_FALSE(OverlapsObstacle(p, 1.5f)) << i;
        for (auto& [id, u] : units) EXPECT_GE(V::Distance(p, u->pos()), 2.0f) << i << " near " << id;
    }
    // Home is hidden until another warp is found; the others show on a fresh store.
    EXPECT_FALSE(t->warps[0]->activeSelf());
    for (int i = 1; i < 11; ++i) EXPECT_TRUE(t->warps[static_cast<size_t>(i)]->activeSelf()) << i;

    // The ground areas cover the sky and surface band, the soil areas the rest, apart.
    auto box = [](const engine::Handle<TouchEvent>& h) {
        auto* c = h->GetComponent<engine::BoxCollider2D>();
        V pos = h->transform()->localPosition().xy();
        // The collider's offset is added to the object's position, so the rectangle is the area
        // that really takes the touch.
        return Rect{pos + c->offset, c->size};
    };
    std::vector<Rect> ground, soil;
    for (auto& h : t->touch_grounds) ground.push_back(box(h));
    for (auto& h : t->touch_undergrounds) soil.push_back(box(h));
    for (auto& a : ground)
        for (auto& b : soil) {
            // Width and height of the common part, negative when the two are apart. Areas that
            // share just a border give 0 and pass.
            float w = std::min(a.r(), b.r()) - std::max(a.l(), b.l());
            float h = std::min(a.t(), b.t()) - std::max(a.b(), b.b());
            EXPECT_FALSE(w > 0 && h > 0);
        }
    // Borders count as covered, so a point on the line between a ground and a soil area does not
    // fall through.
    auto covered = [](const std::vector<Rect>& list, V p) {
        for (auto& r : list)
            if (p.x >= r.l() && p.x <= r.r() && p.y >= r.b() && p.y <= r.t()) return true;
        return false;
    };
    // Samples the whole world, every 10 across and every 1 in height, so that a touch on none of
    // the sampled points goes unanswered.
    for (float x = L; x <= R; x += 10)
        for (float y = Bottom; y <= Top; y += 1) EXPECT_TRUE(covered(ground, {x, y}) || covered(soil, {x, y}));
    for (auto* u : Kind(Type::Ground)) EXPECT_TRUE(covered(ground, u->pos())) << u->id();
    for (auto* u : Kind(Type::Indoor)) EXPECT_TRUE(covered(soil, u->pos())) << u->id();
    EXPECT_TRUE(covered(ground, {0, Top}));
    EXPECT_TRUE(covered(soil, {0, Hole::Margin}));
}

TEST_F(TownTest, FirstStartRecordsTheTownAndARestartRebuildsIt) {
    Data* d = DataHolder::Get();
    const int scene_nodes = t->GroundHolder->childCount() + t->IndoorHolder->childCount();
    EXPECT_EQ(Data::GetInt(Data::Prefix::NODE_COUNT, -1, {0}), scene_nodes);
    EXPECT_EQ(static_cast<int>(t->nodes.size()), scene_nodes);
    // All 1000 ids for dug nodes are still free, because the scene's nodes use numbers outside
    // that list.
    EXPECT_EQ(d->areas[0].unused.size(), 1000u);
    // Sizes and neighbour lists are copied as plain values now, because the shutdown ends the
    // objects behind t and units.
    const size_t free_stops = t->free_stop_nodes.size();
    std::map<int, std::vector<int>> edges;
    for (auto& [id, u] : units) {
        EXPECT_TRUE(Data::ExistNode(Data::Area::Type::SeasideTown, id)) << id;
        for (auto& e : u->node->edges) edges[id].push_back(e.id);
    }
    ShutdownGame();
    ResetGameForTests();
    // A new capture, so the messages counted below belong to the second start alone.
    engine::LogCapture log;
    Boot();
    Topology* again = Topology::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_FALSE(log.Contains("illegal remove"));
    EXPECT_FALSE(log.Contains("Illigal"));
    std::map<int, std::vector<int>> edges2;
    for (auto& [id, u] : again->nodes)
        for (auto& e : u->node->edges) edges2[id].push_back(e.id);
    // The order of the neighbours has to match too, which fails if a start saves lists it has
    // reversed while restoring them.
    EXPECT_EQ(edges2, edges);
    EXPECT_EQ(again->free_stop_nodes.size(), free_stops);
}

}  // namespace
