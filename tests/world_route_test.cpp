// Routes through the tunnel graph: the search and its costs, the cache, and
// the heap search against the plain linear selection on random graphs.
#include <gtest/gtest.h>

#include <random>

#include "TestSupport.h"
#include "engine/SlotDictionary.h"
#include "world_graph.h"

namespace {

using B = Data::Branch;
constexpr B N = B::None, O = B::Original, D = B::Deived;

class RouteTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGameForTests(); }
    void TearDown() override { ResetGameForTests(); }
};

TEST(SlotDictionary, EnumeratesInSlotOrderAndReusesTheLastFreedSlotFirst) {
    engine::SlotDictionary<int, char> d;
    for (int k : {10, 20, 30, 40}) d.Add(k, static_cast<char>('a' + k / 10));
    EXPECT_FALSE(d.Add(20, 'x'));  // no duplicates
    d.Remove(20);
    d.Remove(40);
    EXPECT_FALSE(d.Remove(40));
    d.Add(50, 'e');  // takes 40's slot (freed last)
    d.Add(60, 'f');  // then 20's
    d.Add(70, 'g');  // then a new slot
    std::vector<int> keys;
    for (auto& [k, v] : d) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<int>{10, 60, 30, 50, 70}));
    EXPECT_EQ(d.size(), 5u);
    ASSERT_NE(d.Find(60), nullptr);
    EXPECT_EQ(*d.Find(60), 'f');
    EXPECT_EQ(d.Find(20), nullptr);
    d.Clear();
    d.Add(1, 'z');
    EXPECT_EQ(d.SlotOf(1), 0);
}

// One table row: a graph, a request and the route it must give.
struct RouteCase {
    const char* name;
    std::vector<std::pair<int, B>> nodes;  // id and branch mark
    std::vector<std::pair<int, int>> links;
    int start, end;
    std::vector<int> expected;
};

TEST_F(RouteTest, RoutesOfTheTable) {
    const std::vector<RouteCase> cases = {
        {"A-B-C forward", {{1, N}, {2, N}, {3, N}}, {{1, 2}, {2, 3}}, 1, 3, {2, 3}},
        {"A-B-C backward", {{1, N}, {2, N}, {3, N}}, {{1, 2}, {2, 3}}, 3, 1, {2, 1}},
        // Two marked steps (3) lose to two plain ones (2) ...
        {"marked way loses to a shorter plain one", {{1, O}, {2, D}, {3, O}, {4, N}}, {{1, 2}, {2, 3}, {1, 4}, {4, 3}},
         1, 3, {4, 3}},
        // ... and beat four plain ones (4).
        {"marked way beats a longer plain one", {{1, O}, {2, D}, {3, O}, {4, N}, {5, N}, {6, N}},
         {{1, 2}, {2, 3}, {1, 4}, {4, 5}, {5, 6}, {6, 3}}, 1, 3, {2, 3}},
        // Equal plain costs: the node met first in the enumeration wins.
        {"plain tie goes to the first", {{1, N}, {2, N}, {3, N}, {4, N}}, {{1, 2}, {1, 3}, {2, 4}, {3, 4}}, 1, 4,
         {2, 4}},
        // Equal marked costs: the later one replaces the earlier, since it is
        // compared before its extra half.
        {"marked tie goes to the last", {{1, O}, {2, O}, {3, O}, {4, N}}, {{1, 2}, {1, 3}, {2, 4}, {3, 4}}, 1, 4,
         {3, 4}},
        {"unreachable end", {{1, N}, {2, N}, {3, N}}, {{1, 2}}, 1, 3, {}},
        {"links to nodes that are gone are skipped", {{1, N}, {2, N}}, {{1, 2}, {2, 99}}, 1, 2, {2}},
    };
    for (const auto& c : cases) {
        ResetGameForTests();
        TestGraph g;
        for (auto [id, b] : c.nodes) g.Passage(id, {static_cast<float>(id), -5.0f}, b);
        for (auto [a, b] : c.links) {
            g.area.nodes[a].edges.push_back(b);
            if (g.area.nodes.count(b)) g.area.nodes[b].edges.push_back(a);
        }
        g.FileAll();
        EXPECT_EQ(g.topology->GetRoute(c.start, c.end)->nodes, c.expected) << c.name;
        EXPECT_EQ(g.topology->SetRouteLinear(c.start, c.end)->nodes, c.expected) << c.name << " (linear)";
    }
}

TEST_F(RouteTest, EnumerationOrderAfterRemovalsDecidesTies) {
    TestGraph g;
    for (int id : {1, 2, 3, 4}) g.Passage(id, {0, -5});
    g.Link(1, 2);
    g.Link(1, 3);
    g.Link(2, 4);
    g.Link(3, 4);
    g.FileAll();
    EXPECT_EQ(g.topology->SetRoute(1, 4)->nodes, (std::vector<int>{2, 4}));
    // 2 and 3 leave; 2 comes back first and takes 3's slot, 3 takes 2's.
    g.Unfile(2);
    g.Unfile(3);
    g.File(2);
    g.File(3);
    EXPECT_EQ(g.topology->SetRoute(1, 4)->nodes, (std::vector<int>{3, 4}));
    EXPECT_EQ(g.topology->SetRouteLinear(1, 4)->nodes, (std::vector<int>{3, 4}));
}

TEST_F(RouteTest, CacheHandsOutSharedRoutes) {
    TestGraph g;
    for (int id : {1, 2, 3, 114, 115, 116}) g.Passage(id, {0, -5});
    g.Chain({1, 2, 3});
    g.Chain({114, 115, 116});
    g.Passage(7, {0, -9});  // no edges
    g.FileAll();
    Topology& t = *g.topology;

    // A route to itself holds the node, is new each time and is not cached.
    auto self1 = t.GetRoute(2, 2), self2 = t.GetRoute(2, 2);
    EXPECT_EQ(self1->nodes, (std::vector<int>{2}));
    EXPECT_NE(self1, self2);
    EXPECT_EQ(t.routes.Count(), 0u);

    // Pairs 113 apart share a chain; each is found by its exact ids.
    auto a = t.GetRoute(1, 3);
    auto b = t.GetRoute(114, 116);
    EXPECT_EQ(&t.routes.ChainOf(1, 3), &t.routes.ChainOf(114, 116));
    EXPECT_EQ(t.routes.ChainOf(1, 3).chain.size(), 2u);
    EXPECT_EQ(b->nodes, (std::vector<int>{115, 116}));
    a->index = 5;
    EXPECT_EQ(t.GetRoute(1, 3), a);
    EXPECT_EQ(a->index, 0);
    EXPECT_EQ(t.GetRoute(114, 116), b);

    // An unreachable end gives the same cached empty route until a clearing.
    auto none = t.GetRoute(1, 7);
    EXPECT_TRUE(none->nodes.empty());
    EXPECT_EQ(t.GetRoute(1, 7), none);
    t.ClearRoute();
    EXPECT_NE(t.GetRoute(1, 7), none);

    // A cleared route never matches again; the chain then holds both.
    auto c = t.GetRoute(1, 3);
    c->Clear();
    EXPECT_EQ(c->start, -1);
    auto d = t.GetRoute(1, 3);
    EXPECT_NE(c, d);
    EXPECT_EQ(d->nodes, (std::vector<int>{2, 3}));
    EXPECT_EQ(t.routes.ChainOf(1, 3).chain.size(), 2u);
}

TEST_F(RouteTest, OneBeforeNodeAndRandomStops) {
    TestGraph g;
    for (int id : {1, 2, 3}) g.Passage(id, {static_cast<float>(id), -5});
    g.Chain({1, 2, 3});
    g.FileAll();
    g.MakeObjects();
    Topology& t = *g.topology;
    EXPECT_EQ(t.GetOneBeforeNode(*t.GetRoute(1, 3)), g.Object(2));
    EXPECT_EQ(t.GetOneBeforeNode(*t.GetRoute(1, 2)), g.Object(2));
    EXPECT_EQ(t.GetOneBeforeNode(Route(1, 9)), nullptr);

    // On an indoor node the idle walk draws from that area only.
    g.Record(20001, Node::Type::Indoor, {1, -5});
    auto* obj = engine::World::CreateObject("indoor", g.holder);
    auto* indoor = obj->AddComponent<Indoor>();
    indoor->id = 20001;
    indoor->type = Node::Type::Indoor;
    indoor->area = Indoor::Area::Sewer;
    g.Adopt(20001, indoor);
    g.File(20001);
    g.PutMole(1);
    g.mole->node = indoor;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(t.GetRandomNodeId(), 20001);
    g.mole->node = g.Object(1);
    for (int i = 0; i < 20; ++i) EXPECT_NE(t.GetRandomNodeId(), -1);
}

// Random graphs with random marks, missing and one-sided links, self links,
// removals and re-adds: the heap search gives what the linear selection gives.
TEST_F(RouteTest, HeapSearchMatchesTheLinearSelection) {
    std::mt19937 rng(20260101);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    int compared = 0, nonempty = 0;
    for (int round = 0; round < 150; ++round) {
        ResetGameForTests();
        TestGraph g;
        const int n = 5 + pick(120);
        for (int id = 0; id < n; ++id) {
            const B marks[] = {N, N, O, D};
            g.Passage(id, {0, -5}, marks[pick(4)]);
        }
        const int links = n + pick(2 * n);
        for (int k = 0; k < links; ++k) {
            int a = pick(n), b = pick(n + 3);  // ids beyond n have no node
            g.area.nodes[a].edges.push_back(b);
            if (b < n && pick(8)) g.area.nodes[b].edges.push_back(a);  // now and then one-sided
        }
        g.FileAll();
        // Shuffle the enumeration order through removals and re-adds.
        std::vector<int> out;
        for (int k = pick(n); k > 0; --k) {
            int id = pick(n);
            if (g.topology->Get(id)) {
                g.Unfile(id);
                out.push_back(id);
            }
        }
        std::shuffle(out.begin(), out.end(), rng);
        for (size_t k = 0; k < out.size(); ++k)
            if (pick(5)) g.File(out[k]);
        for (int q = 0; q < 12; ++q) {
            int s = pick(n), e = pick(n);
            auto heap = g.topology->SetRoute(s, e);
            auto lin = g.topology->SetRouteLinear(s, e);
            ASSERT_EQ(heap->nodes, lin->nodes) << "round " << round << " from " << s << " to " << e;
            ++compared;
            nonempty += !heap->nodes.empty();
        }
    }
    EXPECT_GT(nonempty, compared / 3);  // the graphs were not all disconnected
}

}  // namespace
