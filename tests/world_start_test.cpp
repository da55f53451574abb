// Where a new dig starts, and the collision tests of digging; the obstacle
// shapes those tests ask.
#include <gtest/gtest.h>

#include <functional>

#include "TestSupport.h"
#include "core/Utils.h"
#include "engine/Log.h"
#include "town/Obstacles.h"
#include "town/ObstaclesCircle.h"
#include "world_graph.h"

namespace {

using B = Data::Branch;
using Type = Node::Type;
using Purpose = Explore::Purpose;
using V = engine::Vec2;

class StartTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGameForTests(); }
    void TearDown() override { ResetGameForTests(); }
};

// Position, angle and size are set before Init, which works out the corners from them. The object
// belongs to the world, so the returned pointer is good until the next reset.
Obstacles* Rect(V pos, V size, float angle) {
    auto* o = engine::World::CreateObject("obstacle");
    o->SetLocalPosition({pos.x, pos.y, 0});
    o->SetLocalEulerZ(angle);
    auto* sr = o->AddComponent<engine::SpriteRenderer>();
    sr->size = size;
    auto* ob = o->AddComponent<Obstacles>();
    ob->Init();
    return ob;
}

// The sprite is the square around the circle, 2r on each side, and the collider carries the radius
// itself. Both are in place before Init.
ObstaclesCircle* Circle(V pos, float r) {
    auto* o = engine::World::CreateObject("obstacle");
    o->SetLocalPosition({pos.x, pos.y, 0});
    o->AddComponent<engine::SpriteRenderer>()->size = {2 * r, 2 * r};
    o->AddComponent<engine::CircleCollider2D>()->radius = r;
    auto* ob = o->AddComponent<ObstaclesCircle>();
    ob->Init();
    return ob;
}

// The mole stands on node 1 at (0, -5) in a tunnel 1-2-3 running left; the
// rows add candidates and ask for the start node toward `pos`.
struct StartCase {
    const char* name;
    std::function<void(TestGraph&)> build;
    V pos;
    bool ignore_obstacles;
    int expected;
    // Rows that stop at `expected` run with a free mole without a purpose.
    Mole::Mode mode = Mole::Mode::Free;
    Purpose purpose = Purpose::None;
};

TEST_F(StartTest, StartNodesOfTheTable) {
    // The branch defaults to None. This matters in the rows with an unreachable best, where
    // Original changes the outcome.
    auto passage = [](TestGraph& g, int id, V pos, B b = B::None) { g.Passage(id, pos, b); };
    const std::vector<StartCase> cases = {
        {"the nearest passage", [&](TestGraph& g) { passage(g, 10, {5, -5}); g.Link(10, 1); }, {6, -5}, false, 10},
        {"next to a ground node: never",
         [&](TestGraph& g) {
             // Node 10 is 1 away from the spot and node 1 is 6 away, so the answer 1 shows that 10
             // was ruled out by its ground neighbour and not by distance.
             passage(g, 10, {5, -5});
             g.Link(10, 1);
             g.Record(10010, Type::Ground, {5, 0});
             g.Link(10, 10010);
         },
         {6, -5}, false, 1},
        {"next to an entrance or a molehill: never",
         [&](TestGraph& g) {
             // Two nearer candidates, one for each forbidden neighbour kind: 10 has the entrance
             // and 11 the molehill, so both must drop out before 1 can win.
             passage(g, 10, {5, -5});
             passage(g, 11, {5.5f, -5});
             g.Link(10, 1);
             g.Link(11, 1);
             g.Record(10010, Type::Entrance, {5, -0.5f});
             g.Record(12, Type::Molehill, {5.5f, -1.5f});
             g.Link(10, 10010);
             g.Link(11, 12);
         },
         {6, -5}, false, 1},
        {"next to a molehill connector: never",
         [&](TestGraph& g) {
             passage(g, 10, {5, -5});
             g.Link(10, 1);
             g.Record(13, Type::MolehillConnect, {5, -2.5f});
             g.Link(10, 13);
         },
         {6, -5}, false, 1},
        {"a lone passage away from the mole: never", [&](TestGraph& g) { passage(g, 10, {5, -5}); }, {6, -5}, false, 1},
        {"a lone passage under the mole",
         [&](TestGraph& g) {
             // Clearing both lists leaves node 1 without neighbours. It is still accepted because
             // the mole stands on it.
             g.area.nodes[1].edges.clear();
             g.area.nodes[2].edges.clear();
         },
         {6, -5}, false, 1},
        // The stone lies on the line from 10 to the spot, not on the line from 1.
        {"an obstacle on the line to the nearest",
         [&](TestGraph& g) {
             // The line from 10 at (5, -5) to (6, -8) runs through the stone's centre at (5.5,
             // -6.5). The line from node 1 passes more than 1 away from that centre, beyond the
             // radius of 0.4.
             passage(g, 10, {5, -5});
             g.Link(10, 1);
             g.topology->obstacles.emplace_back(Circle({5.5f, -6.5f}, 0.4f));
         },
         {6, -8}, false, 1},
        {"the same obstacle ignored",
         [&](TestGraph& g) {
             passage(g, 10, {5, -5});
             g.Link(10, 1);
             g.topology->obstacles.emplace_back(Circle({5.5f, -6.5f}, 0.4f));
         },
         {6, -8}, true, 10},
        {"going up: a best at -2 or above gives way to any deeper one",
         [&](TestGraph& g) {
             // Replaces the common tunnel. Node 1 is nearest but lies at -1, above the limit, so
             // node 2 takes its place. Node 3 is deeper still, yet node 2 is already below -2 and
             // keeps it.
             g.area.nodes.clear();
             passage(g, 1, {0, -1});   // 3 from pos
             passage(g, 2, {0, -5});   // 8
             passage(g, 3, {0, -6});   // 9
             g.Chain({1, 2, 3});
         },
         {0, 2}, false, 2, Mole::Mode::Exploring, Purpose::GoGround},
        {"an unreachable unmarked best is skipped for the next",
         [&](TestGraph& g) {
             // Linked to each other, 10 and 11 are not lone passages, but no path joins them to
             // the mole. Both are skipped, although 11 lies exactly on the spot.
             passage(g, 10, {5, -5});
             passage(g, 11, {6, -5});
             g.Link(10, 11);
         },
         {6, -5}, false, 1},
        {"an unreachable best marked Original is taken",
         [&](TestGraph& g) {
             passage(g, 10, {5, -5}, B::Original);
             passage(g, 11, {6, -5});
             g.Link(10, 11);
         },
         {5, -5}, false, 10},
        {"exploring: a line into another node is passed over",
         [&](TestGraph& g) {
             // The indoor node lies on the straight line from 10 to the spot and is linked to
             // neither, so 10 is given up for node 1. It needs an object for the line test to meet
             // it.
             passage(g, 10, {5, -5});
             g.Link(10, 1);
             g.Record(20, Type::Indoor, {7.5f, -5});  // 2.5 out toward pos, not kin of 10
             g.MakeObjects();
         },
         {12, -5}, false, 1, Mole::Mode::Exploring, Purpose::Guide},
    };
    for (const auto& c : cases) {
        // Each row gets a new world, so no node or obstacle carries over.
        ResetGameForTests();
        TestGraph g;
        g.Passage(1, {0, -5});
        g.Passage(2, {-1, -5});
        g.Passage(3, {-2, -5});
        g.Chain({1, 2, 3});
        // The row changes the graph before it is filed and before the mole is placed, so both
        // steps see the final nodes. Mode and purpose are set on the placed mole.
        c.build(g);
        g.FileAll();
        Mole* m = g.PutMole(1);
        m->mode = c.mode;
        m->explore.purpose = c.purpose;
        EXPECT_EQ(g.topology->SelectNearestNode(c.pos, c.ignore_obstacles), c.expected) << c.name;
    }
}

TEST_F(StartTest, SixRejectedPassesGiveNone) {
    TestGraph g;
    g.Passage(1, {0, -5});
    g.Passage(2, {50, -5});
    g.Link(1, 2);
    // Seven pairs, 10-11 to 22-23, give fourteen candidates near the spot. Six rejections are used
    // up among them before the search gets to node 1, which the mole could reach.
    for (int i = 0; i < 7; ++i) {  // pairs the mole cannot reach
        g.Passage(10 + 2 * i, {static_cast<float>(i), -10});
        g.Passage(11 + 2 * i, {static_cast<float>(i), -11});
        g.Link(10 + 2 * i, 11 + 2 * i);
    }
    g.FileAll();
    g.PutMole(2);
    engine::LogCapture log;
    EXPECT_EQ(g.topology->SelectNearestNode({0, -12}, true), -1);
    // The counter runs 4, 3, 2, 1, 0, -1, which makes six passes; a -2 would mean a seventh.
    EXPECT_EQ(log.CountContaining("Skip : "), 6);
    EXPECT_TRUE(log.Contains("count=4"));
    EXPECT_TRUE(log.Contains("count=-1"));
    EXPECT_FALSE(log.Contains("count=-2"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "SelectNearestNode : 11, cardinal=-1"));
}

TEST_F(StartTest, IndoorEntranceStart) {
    TestGraph g;
    g.Passage(1, {0, -1});                   // shallow
    g.Passage(2, {2, -5});                   // deep
    g.Record(3, Type::Indoor, {0, -4.5f});   // indoor: never
    g.MakeObjects();
    g.FileAll();
    Topology& t = *g.topology;
    // Node 3 is only 0.5 away but is ruled out by its kind, and node 2 lies exactly on the limit,
    // which still counts.
    EXPECT_EQ(t.SelectNearestNodeIndoor({0, -5}, 2.0f), 2);  // exactly 2 away
    EXPECT_EQ(t.SelectNearestNodeIndoor({0, -5}, 1.9f), -1);
    // A best at -2 or above gives way to the next candidate, nearer or not.
    EXPECT_EQ(t.SelectNearestNodeIndoor({0, -1.5f}, 5.0f), 2);
}

TEST_F(StartTest, ApproachAndLineTests) {
    // 1-2-3-4 in a row, the dig from 1; 5 stands alone.
    TestGraph g;
    for (int i = 1; i <= 4; ++i) g.Passage(i, {static_cast<float>(i), -5});
    g.Chain({1, 2, 3, 4});
    g.Passage(5, {20, -5});
    g.FileAll();
    g.PutMole(5);
    Topology& t = *g.topology;
    Hole* from = g.Object(1);
    engine::LogCapture log;
    // 4.29 is 0.29 from node 4 and counts as too close, while 4.31 further down is 0.31 away and
    // does not.
    EXPECT_TRUE(t.ChkApproach({4.29f, -5}, from));   // three edges away
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "近すぎ :"));
    EXPECT_FALSE(t.ChkApproach({3.29f, -5}, from));  // a neighbour's neighbour
    EXPECT_FALSE(t.ChkApproach({20.1f, -5}, from));  // the mole's own node
    EXPECT_FALSE(t.ChkApproach({4.31f, -5}, from));

    // The last argument limits the number of links followed: 3 is two links from 1, 4 is three,
    // and with 0 not even the neighbour 2 is found.
    EXPECT_TRUE(t.ExistEdge(3, t.Get(1), 2));
    EXPECT_FALSE(t.ExistEdge(4, t.Get(1), 2));
    EXPECT_FALSE(t.ExistEdge(2, t.Get(1), 0));
    EXPECT_TRUE(t.ChkAlone(t.Get(5)));  // the mole's node
    // A lone node counts as alone only while the mole stands on it, so moving the mole changes the
    // answer for node 5.
    g.mole->node = g.Object(1);
    EXPECT_FALSE(t.ChkAlone(t.Get(5)));

    // A line into node 4's circle, from 1: not kin within two edges.
    EXPECT_EQ(t.IsCollisionNode({1, -8}, {4, -6.5f}, 1), g.Object(4));
    EXPECT_EQ(t.IsCollisionNode({1, -6.5f}, {2.5f, -6.5f}, 1), nullptr);  // only 2 and 3: kin
    EXPECT_EQ(t.IsCollisionNode({20, -16}, {30, -16}, 1), nullptr);
}

TEST(ObstacleShapes, TurnedRectangleCorners) {
    ResetGameForTests();
    Obstacles* o = Rect({10, -20}, {4, 2}, 90);
    // Turning by 90 sends the left top corner (-2, 1) to (-1, -2), which from the centre (10, -20)
    // is (9, -22). The names stay with the unturned corners.
    const std::vector<std::pair<V, V>> corners = {{o->LT, {9, -22}}, {o->RT, {9, -18}}, {o->LB, {11, -22}},
                                                  {o->RB, {11, -18}}};
    for (auto [got, want] : corners) {
        EXPECT_NEAR(got.x, want.x, 0.01f);
        EXPECT_NEAR(got.y, want.y, 0.01f);
    }
    EXPECT_FALSE(o->sr->visible);
    EXPECT_EQ(o->GetCenter(), (V{10, -20}));
    ResetGameForTests();
}

TEST(ObstacleShapes, OverlapAndCrossing) {
    ResetGameForTests();
    Obstacles* box = Rect({0, 0}, {4, 2}, 0);
    V p;
    // The circle's centre is 1 from the right side at x 2, equal to its radius. A rectangle needs
    // a real overlap, unlike the circle obstacle below.
    EXPECT_FALSE(box->IsOverlap(Utils::Circle({3, 0}, 1.0f), p));  // touches the edge only
    EXPECT_EQ(p, (V{0, 0}));
    EXPECT_TRUE(box->IsOverlap(Utils::Circle({2.9f, 0}, 1.0f), p));
    EXPECT_EQ(p, (V{2, 0}));
    // Turned by 90: 2 wide, 4 tall.
    Obstacles* turned = Rect({0, 0}, {4, 2}, 90);
    // The turned box reaches up to 2, so a circle at height 2.5 overlaps it. Its side is at x 1,
    // which is 1.5 from the circle at 2.5.
    EXPECT_TRUE(turned->IsOverlap(Utils::Circle({0, 2.5f}, 1.0f), p));
    EXPECT_FALSE(turned->IsOverlap(Utils::Circle({2.5f, 0}, 1.0f), p));

    // Corners go through the toolbox's turn (pi as 3.14), so take them as made.
    EXPECT_NEAR(box->LT.x, -2, 0.01f);
    EXPECT_TRUE(box->IsCollision({-5, 5}, box->LT, p));  // ends on the corner exactly
    EXPECT_NEAR(p.x, box->LT.x, 1e-5f);
    EXPECT_NEAR(p.y, box->LT.y, 1e-5f);
    EXPECT_TRUE(box->IsCollision({0, 5}, {0, -5}, p));   // top edge first
    EXPECT_NEAR(p.y, 1, 0.01f);
    // A segment wholly inside crosses no side, so the test finds borders crossed and not points
    // contained.
    EXPECT_FALSE(box->IsCollision({-1, 0}, {1, 0.5f}, p));  // inside

    ObstaclesCircle* c = Circle({0, -10}, 2);
    // The distance 3 equals the radii 2 + 1, and here equality counts. The reported point is on
    // the obstacle's rim.
    EXPECT_TRUE(c->IsOverlap(Utils::Circle({3, -10}, 1.0f), p));  // touching circles overlap
    EXPECT_NEAR(p.x, 2, 1e-3f);
    EXPECT_FALSE(c->IsOverlap(Utils::Circle({3.1f, -10}, 1.0f), p));
    EXPECT_TRUE(c->IsCollision({-5, -10}, {5, -10}, p));  // the entry on a's side
    EXPECT_NEAR(p.x, -2, 0.01f);
    EXPECT_TRUE(c->IsCollision({5, -10}, {0.5f, -10}, p));  // ends inside
    EXPECT_NEAR(p.x, 2, 0.01f);
    // The line touches the rim at (0, -8) without entering, which is no collision although
    // touching counts as overlap above.
    EXPECT_FALSE(c->IsCollision({-5, -8}, {5, -8}, p));  // nearest point on the rim
    ResetGameForTests();
}

}  // namespace
