// The tunnel world's set-up from a small scene and the store: the first start,
// restarts, repairs of damaged records, warps, indoor links, filing and releasing.
#include <gtest/gtest.h>

#include <map>

#include "TestSupport.h"
#include "core/DataHolder.h"
#include "core/Pool.h"
#include "core/Utils.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "store_fixture.h"
#include "town/Bonus.h"
#include "world/Ground.h"
#include "world/Hole.h"
#include "world/Indoor.h"
#include "world/Mole.h"
#include "world/Topology.h"

namespace {

using P = Data::Prefix;
using Type = Node::Type;

// Ground 10000-10001-10002 (10003 inactive), indoor 20000-20001 of the sewer,
// a tunnel piece 5 under the hole holder, eleven warp markers.
struct MiniTown {
    engine::Object* manager = nullptr;
    engine::Object* topo_obj = nullptr;
    Topology* t = nullptr;
    Mole* mole = nullptr;
    // Raw pointers by id to the scene's nodes, the inactive 10003 included. Look-ups with
    // operator[] insert a null for an unknown id, so a node has to be added before it is linked.
    std::map<int, Hole*> objs;

    // Builds the scene alone. Nothing is filed or stored until Init hands the manager to the
    // Topology, so a test can alter the scene or the Data between the two.
    MiniTown() {
        manager = engine::World::CreateObject("Manager");
        topo_obj = engine::World::CreateObject("Topology", manager);
        t = topo_obj->AddComponent<Topology>();
        engine::World::CreateObject("Obstacles", manager);
        t->GroundHolder = engine::World::CreateObject("GroundHolder", topo_obj);
        t->IndoorHolder = engine::World::CreateObject("IndoorHolder", topo_obj);
        t->HoleHolder = engine::World::CreateObject("HoleHolder", topo_obj);
        auto* warp = engine::World::CreateObject("Warp", topo_obj);
        for (int i = 0; i < 11; ++i) engine::World::CreateObject("warp_" + std::to_string(i), warp);
        mole = engine::World::CreateObject("mole", manager)->AddComponent<Mole>();
        // Places the ground nodes 2 apart on y 0: 10000 at x 0, 10001 at x 2, 10002 at x 4, 10003
        // at x 6. The positions in the expected records below come from here.
        for (int i = 0; i < 4; ++i) Add<Ground>(10000 + i, Type::Ground, {static_cast<float>(2 * i), 0}, t->GroundHolder.get());
        objs[10003]->gameObject()->SetActive(false);
        for (int i = 0; i < 2; ++i) {
            auto* in = Add<Indoor>(20000 + i, Type::Indoor, {static_cast<float>(1.5 * i), -20}, t->IndoorHolder.get());
            in->area = Indoor::Area::Sewer;
        }
        Add<Hole>(5, Type::Passage, {10, -10}, t->HoleHolder.get());
        // The order of the links decides the order of the neighbours: 10001 gets 10000 from this
        // call and 10002 from the next, which its record later shows as "10000 10002".
        Link(10000, 10001);
        Link(10001, 10002);
        Link(10002, 10003);
        Link(20000, 20001);
    }
    // The tests restart by building a second town in the same process, so the old tree has to be
    // gone by the end of the scope; ApplyDestroys follows Destroy for that.
    ~MiniTown() {
        engine::World::Destroy(manager);
        engine::World::ApplyDestroys();
    }
    // T must derive from Hole, because the new component is also kept in objs. The id and type are
    // set by hand after the component is added, so they have to be in place before Init.
    template <typename T>
    T* Add(int id, Type type, engine::Vec2 pos, engine::Object* parent) {
        auto* o = engine::World::CreateObject("node_" + std::to_string(id), parent);
        o->SetLocalPosition({pos.x, pos.y, 0});
        auto* n = o->AddComponent<T>();
        n->id = id;
        n->type = type;
        objs[id] = n;
        return n;
    }
    // Links both sides, as the restore expects of tunnel nodes; a link stored on one side alone is
    // one of the damages tested below.
    void Link(int a, int b) {
        objs[a]->AddEdge(objs[b]);
        objs[b]->AddEdge(objs[a]);
    }
    void Init(Data& d) { t->Init(&d, mole, manager); }
    // Reads the neighbours the live object holds, in its own order, not those of the record. An
    // empty result can mean a node without links or no node at all.
    std::vector<int> Edges(int id) const {
        std::vector<int> out;
        if (Hole* h = t->GetNode(id))
            for (auto& e : h->edges) out.push_back(e.id);
        return out;
    }
};

class SetupTest : public StoreFixture {
protected:
    // The world is reset before the store is opened, and the static set-up of the pools and the
    // Topology follows, so it is done before a MiniTown is built.
    void SetUp() override {
        ResetGameForTests();
        StoreFixture::SetUp();
        Pool::Init();
        Topology::Init();
    }
    void TearDown() override {
        StoreFixture::TearDown();
        ResetGameForTests();
    }
    // Returns the record as raw text, so a test sees exactly what was saved. From the
    // expectations, the fields are kind (0 passage, 1 ground, 5 indoor), x, y, a value not
    // examined here, angle, branch, another such value, the stable flag, the neighbour count and
    // the neighbour ids.
    static std::string Node(int id) { return Data::GetString(P::NODE, "<none>", {0, id}); }
    static bool Has(int id) { return Data::ExistNode(Data::Area::Type::SeasideTown, id); }
    // Writes the text straight under the node's key, past the code that saves nodes, which lets a
    // test store damage that a normal save would not produce.
    static void Put(int id, const std::string& text) { Data::SetString(P::NODE, text, {0, id}); }
    // Reads the area state from whatever the store holds now. Calling it a second time in one test
    // therefore acts as a restart, not as a new game.
    static std::unique_ptr<Data> Fresh() {
        auto d = std::make_unique<Data>();
        d->InitArea();
        return d;
    }
};

TEST_F(SetupTest, FirstStartRecordsTheSceneAndARestartRebuildsIt) {
    std::map<int, std::vector<int>> first_edges;
    {
        // The Data is declared before the town because Init passes its address to the Topology;
        // locals are destroyed in reverse order, so the Data outlives the town.
        auto d = Fresh();
        MiniTown town;
        town.Init(*d);
        for (int id : {5, 10000, 10001, 10002, 20000, 20001}) EXPECT_TRUE(Has(id)) << id;
        EXPECT_FALSE(Has(10003));  // inactive
        // Six is the tunnel piece, the three active ground nodes and the two indoor nodes.
        EXPECT_EQ(Data::GetInt(P::NODE_COUNT, -1, {0}), 6);
        auto& unused = d->areas[0].unused;
        EXPECT_EQ(std::count(unused.begin(), unused.end(), 5), 0);
        // The free list starts with 1000 ids. The piece takes 5 out of it, while the scene ids
        // from 10000 up were never in it.
        EXPECT_EQ(unused.size(), 999u);
        // Reads as ground, x 2, y 0, not stable, two neighbours: 10000 and 10002.
        EXPECT_EQ(Node(10001), "1 2 0 1 0 -1 -1 0 2 10000 10002");
        // The link to the inactive node is dropped: it has no record.
        EXPECT_EQ(town.Edges(10002), (std::vector<int>{10001}));
        EXPECT_EQ(town.t->nodes.size(), 6u);
        EXPECT_EQ(town.t->grounds.size(), 3u);
        EXPECT_EQ(town.t->indoors[static_cast<int>(Indoor::Area::Sewer)].size(), 2u);
        EXPECT_EQ(town.t->holes.size(), 1u);
        EXPECT_EQ(town.t->hole_count, 0);  // a scene piece is not made from a pool
        for (auto& [id, u] : town.t->nodes) first_edges[id] = town.Edges(id);
    }
    {
        auto d = Fresh();
        MiniTown town;
        engine::LogCapture log;
        town.Init(*d);
        std::map<int, std::vector<int>> again;
        for (auto& [id, u] : town.t->nodes) again[id] = town.Edges(id);
        // The comparison includes the order of the neighbours. The restore reverses the record
        // order in memory, so the record must not be rewritten from memory on the way, or each
        // restart would flip the lists.
        EXPECT_EQ(again, first_edges);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
        EXPECT_EQ(Data::GetInt(P::NODE_COUNT, -1, {0}), 6);
    }
}

TEST_F(SetupTest, DugNodesComeBackFromTheStoreWithTheirLinksReversed) {
    {
        auto d = Fresh();
        MiniTown town;
        // The first start puts the scene's own records in the store, so the dug nodes written next
        // join a complete town.
        town.Init(*d);
    }
    Put(3, "0 12 -3 1 0 -1 -1 0 1 9");
    Put(7, "0 13 -3 1 0 -1 -1 0 1 9");
    // Angle 90, branch 0 (Original) and the neighbours 3 and 7. Both of those list 9 in return, so
    // no link is dropped as one-sided.
    Put(9, "0 12.5 -3.25 1 90 0 -1 0 2 3 7");
    auto d = Fresh();
    MiniTown town;
    town.Init(*d);
    EXPECT_EQ(town.Edges(9), (std::vector<int>{7, 3}));
    Hole* n9 = town.t->GetNode(9);
    ASSERT_NE(n9, nullptr);
    EXPECT_EQ(n9->gameObject()->name, "hole_9_passage");
    EXPECT_EQ(n9->transform()->localPosition().xy(), (engine::Vec2{12.5f, -3.25f}));
    EXPECT_FLOAT_EQ(n9->transform()->localEulerZ(), 90.0f);
    EXPECT_EQ(n9->branch, Data::Branch::Original);
    // Counts 3, 7 and 9. Piece 5 sits in the scene and is left out.
    EXPECT_EQ(town.t->hole_count, 3);
    // The next save lists the neighbours as the object holds them.
    Data::NodeData copy;
    n9->CopyTo(copy);
    // Saving writes the live order, so the list that was stored as "3 7" now reads "7 3".
    d->SetNode(Data::Area::Type::SeasideTown, copy);
    EXPECT_EQ(Node(9), "0 12.5 -3.25 1 90 0 -1 0 2 7 3");
    // Their ids stay taken.
    auto& unused = d->areas[0].unused;
    for (int id : {3, 7, 9}) EXPECT_EQ(std::count(unused.begin(), unused.end(), id), 0);
}

TEST_F(SetupTest, ARecordWhoseSceneNodeIsGoneIsDeleted) {
    {
        auto d = Fresh();
        MiniTown town;
        town.Init(*d);
    }
    // A ground record without a scene object, and 10002 edited to name it as a neighbour. Deleting
    // the stray alone would leave 10002 pointing at nothing, so its record has to be repaired too.
    Put(10050, "1 30 0 1 0 -1 -1 0 1 10002");
    Put(10002, "1 4 0 1 0 -1 -1 0 2 10001 10050");
    Put(20007, "5 30 -20 1 0 -1 -1 0 0");
    Put(10060, "0 31 -5 1 0 -1 -1 0 0");  // a dug kind in the scene's id range
    auto d = Fresh();
    MiniTown town;
    engine::LogCapture log;
    town.Init(*d);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "illegal remove: 10050"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "illegal remove: 20007"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "illegal remove: 10060"));
    EXPECT_FALSE(Has(10060));
    EXPECT_FALSE(Has(10050));
    EXPECT_FALSE(Has(20007));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "RestoreEdge - Illigal remove : 10002 2 10050"));
    // The neighbour count falls from 2 to 1 together with the list, and the repaired record is
    // saved.
    EXPECT_EQ(Node(10002), "1 4 0 1 0 -1 -1 0 1 10001");
    EXPECT_EQ(Data::GetInt(P::NODE_COUNT, -1, {0}), 6);
    // Scene ids never join the free-id list.
    auto& unused = d->areas[0].unused;
    EXPECT_EQ(std::count(unused.begin(), unused.end(), 10050), 0);
}

TEST_F(SetupTest, DamagedRecordsAreRepairedAndTheRestStaysAsDug) {
    {
        auto d = Fresh();
        MiniTown town;
        town.Init(*d);
    }
    // A tunnel 1-2-4 joined to the indoor node 20000 (stored on the tunnel side only).
    Put(1, "0 0 -5 1 0 -1 -1 0 3 2 2 1");       // 2 twice, itself
    Put(2, "0 1 -5 1 0 -1 -1 0 3 1 4 30");     // 30 does not link back
    Put(4, "0 2 -5 1 0 -1 -1 0 2 2 20000");    // into the sewer
    Put(30, "0 9 -9 1 0 -1 -1 0 0");
    // Kind and position are both wrong here. The scene decides for its own nodes, so both come
    // back: kind 1 at (2, 0) instead of kind 0 at (55, -7).
    Put(10001, "0 55 -7 1 0 -1 -1 0 2 10000 10002");  // a ground node stored as a passage
    Put(8, "0 nan -5 1 0 -1 -1 0 1 2");         // not finite: left out by the state
    Put(9, "0 1e30 -5 1 0 -1 -1 0 0");          // finite but far outside the world
    Put(10000, "1 -1e30 0 1 0 -1 -1 0 1 10001");  // a scene node stored far outside
    // Node 30 itself is in order, although node 2 names it without being named back; its text must
    // survive the repair unchanged.
    const std::string before30 = Node(30);
    auto d = Fresh();
    MiniTown town;
    engine::LogCapture log;
    town.Init(*d);

    // Repeats and a link to itself are damage that the record shows without any other, so they are
    // also removed from the store: "3 2 2 1" becomes "1 2".
    EXPECT_EQ(Node(1), "0 0 -5 1 0 -1 -1 0 1 2");
    // A link that does not link back goes in memory only: either record may hold the damage.
    EXPECT_EQ(Node(2), "0 1 -5 1 0 -1 -1 0 3 1 4 30");
    // Memory keeps 1 and 4, while the record above still lists three neighbours.
    EXPECT_EQ(town.Edges(2).size(), 2u);
    EXPECT_EQ(Node(4), "0 2 -5 1 0 -1 -1 0 2 2 20000");
    EXPECT_EQ(Node(30), before30);
    EXPECT_EQ(Node(10001), "1 2 0 1 0 -1 -1 0 2 10000 10002");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "node 1 drops neighbours: 2 twice, itself"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "node 2 drops neighbours: 30 that does not link back"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "node 10001 is stored as kind 0"));
    EXPECT_EQ(town.t->Get(10001)->type(), Type::Ground);
    EXPECT_EQ(town.t->grounds.size(), 3u);
    // The tunnel still leads into the sewer, which links back in memory only.
    EXPECT_EQ(town.Edges(20000).back(), 4);
    EXPECT_EQ(Node(20000), "5 0 -20 1 0 -1 -1 0 1 20001");
    // A route leaves out its start and includes its end. This one crosses from the tunnel into the
    // sewer over the link stored with node 4.
    EXPECT_EQ(town.t->GetRoute(1, 20001)->nodes, (std::vector<int>{2, 4, 20000, 20001}));
    EXPECT_EQ(town.t->GetNode(8), nullptr);
    EXPECT_EQ(town.t->GetNode(9), nullptr);
    EXPECT_FALSE(Nimbrel::PlayerPrefs::HasKey("NODE_0_9"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "node 9 is stored outside the world"));
    // The stored kind 1 is right for this node; it is the position of -1e30 that makes the restore
    // report it and return to the scene's place.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "node 10000 is stored as kind 1"));
    EXPECT_TRUE(Topology::InBounds(town.t->Get(10000)->data->pos));
}

TEST_F(SetupTest, WarpMarkers) {
    // home_shown is expected of marker 0 and forest_shown of marker 2. A found warp loses its
    // marker, and home's stays hidden until some other warp is found, so home shows in the second
    // row alone.
    struct Row {
        const char* name;
        std::vector<int> found;
        bool home_shown, forest_shown;
    };
    const std::vector<Row> rows = {
        {"fresh store", {}, false, true},
        {"another warp found", {2}, true, false},
        {"home found too", {0, 2}, false, false},
    };
    for (const auto& row : rows) {
        auto d = Fresh();
        // The marks are set before Init, which chooses the markers to show from them.
        for (int w : row.found) d->areas[0].warp.achieved[static_cast<size_t>(w)] = 1;
        MiniTown town;
        town.Init(*d);
        ASSERT_EQ(town.t->warps.size(), 11u);
        EXPECT_EQ(town.t->warps[0]->activeSelf(), row.home_shown) << row.name;
        EXPECT_EQ(town.t->warps[2]->activeSelf(), row.forest_shown) << row.name;
        EXPECT_TRUE(town.t->warps[10]->activeSelf()) << row.name;
    }
}

TEST_F(SetupTest, ConnectAndUnconnectIndoorKeepTheLinkOnTheTunnelSide) {
    auto d = Fresh();
    MiniTown town;
    town.Init(*d);
    Topology& t = *town.t;
    auto* indoor = dynamic_cast<Indoor*>(t.GetNode(20000));
    Hole* piece = t.GetNode(5);
    // Asked before the link exists, when there is no way from 5 to 20001. An answer kept from here
    // would be stale after the connection, hence the check that the route cache is empty.
    t.GetRoute(5, 20001);
    t.ConnectIndoor(piece, indoor);
    EXPECT_TRUE(piece->stable);
    EXPECT_EQ(Node(5), "0 10 -10 1 0 -1 -1 1 1 20000");
    EXPECT_EQ(Node(20000), "5 0 -20 1 0 -1 -1 0 1 20001");  // not saved
    EXPECT_EQ(t.Get(20000)->data->edges.back(), 5);          // but known
    EXPECT_EQ(t.routes.Count(), 0u);
    EXPECT_EQ(t.GetRoute(5, 20001)->nodes, (std::vector<int>{20000, 20001}));
    t.UnconnectIndoor(piece, indoor);
    EXPECT_FALSE(piece->stable);
    EXPECT_EQ(Node(5), "0 10 -10 1 0 -1 -1 0 0");
    // The route found a moment ago must be forgotten as well, or the cut link would still be
    // walked.
    EXPECT_TRUE(t.GetRoute(5, 20001)->nodes.empty());
}

TEST_F(SetupTest, AddingFilingAndReleasingDugNodes) {
    auto d = Fresh();
    MiniTown town;
    town.Init(*d);
    Topology& t = *town.t;
    const int count = t.hole_count;
    // An id of -1 asks for the next free one, taken from the front of the list; 42 below is used
    // as given.
    Hole* a = t.CreateNode(Type::Passage, -1);
    Hole* b = t.CreateNode(Type::Molehill, -1);
    Hole* c = t.CreateNode(Type::MolehillConnect, 42);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->id, 0);  // the first free id
    EXPECT_EQ(b->id, 1);
    EXPECT_EQ(c->id, 42);
    EXPECT_EQ(d->areas[0].unused.front(), 2);  // an explicit id takes nothing
    EXPECT_EQ(a->gameObject()->name, "hole_0_passage");
    EXPECT_EQ(c->gameObject()->name, "hole_42_molehillconnect");
    EXPECT_EQ(t.hole_count, count + 3);
    EXPECT_EQ(t.CreateNode(Type::Indoor, -1), nullptr);

    // Position and both sides of the link are set before AddHole, because it saves the record from
    // the object as it stands.
    a->transform()->SetLocalPosition({10, -11, 0});
    a->AddEdge(t.GetNode(5));
    t.GetNode(5)->AddEdge(a);
    Topology::NodeUnit* u = t.AddHole(a);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(Node(0), "0 10 -11 1 0 -1 -1 0 1 5");
    // Only a was added, which makes seven. The nodes b and c were made from the pools and raise
    // hole_count, but they have no record.
    EXPECT_EQ(Data::GetInt(P::NODE_COUNT, -1, {0}), 7);
    EXPECT_TRUE(t.holes.Contains(0) && t.free_stop_nodes.Contains(0));
    EXPECT_EQ(t.GetRoute(5, 0)->nodes, (std::vector<int>{0}));

    // Unlinking saves the neighbours; releasing parks the object and keeps the record.
    t.RemoveEdge(u);
    EXPECT_FALSE(t.GetNode(5)->ExistEdge(0));
    EXPECT_EQ(Node(5), "0 10 -10 1 0 -1 -1 0 0");
    // Links have to be cut first: the unit and its record outlive the object, which goes back to
    // its pool with its id cleared to -1.
    t.ReleaseNode(u);
    EXPECT_EQ(u->node.get(), nullptr);
    EXPECT_EQ(t.hole_count, count + 2);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(a->id, -1);
    EXPECT_TRUE(Has(0));
    // The parked object is the next passage made.
    EXPECT_EQ(t.CreateNode(Type::Passage, 77), a);
    EXPECT_EQ(a->gameObject()->name, "hole_77_passage");
    EXPECT_TRUE(a->edges.empty());
    // Scene nodes are not parked.
    t.ReleaseNode(t.Get(10000));
    EXPECT_NE(t.GetNode(10000), nullptr);
}

TEST_F(SetupTest, LookupsByKindAndAngle) {
    auto d = Fresh();
    MiniTown town;
    town.Init(*d);
    Topology& t = *town.t;
    Hole* g1 = t.GetNode(10001);
    // The restore lists the neighbours in reverse record order: 10002, 10000.
    EXPECT_EQ(t.GetEdgeNode(g1, Type::Ground), t.GetNode(10002));
    // The braces list ids to pass over; without 10002 the next ground neighbour is 10000.
    EXPECT_EQ(t.GetEdgeNode(g1, Type::Ground, {10002}), t.GetNode(10000));
    EXPECT_EQ(t.GetEdgeNode(g1, Type::Indoor), nullptr);
    // Angles are whole degrees with 0 to the right, so the way back is 180. An unknown id gives
    // -1, which no caller may take for a direction.
    EXPECT_EQ(t.Angle(10000, 10001), 0);
    EXPECT_EQ(t.Angle(10001, 10000), 180);
    engine::LogCapture log;
    EXPECT_EQ(t.Angle(10000, 999), -1);
    EXPECT_TRUE(log.Contains("not exist node : 999"));
    EXPECT_EQ(Hole::Angle(g1, t.GetNode(5)), static_cast<int>(Utils::GetAngle({2, 0, 0}, {10, -10, 0})));
    // 10001 is a ground node, so there is no molehill to open: the call fails and logs an error.
    EXPECT_FALSE(t.OpenMolehill(10001, Molehill::OpenSpeed::Normal));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "OpenMolehill Error : 10001"));
}

}  // namespace

TEST(WorldNodeSlots, ABonusGoesBackToItsPoolWhenItsNodeIsReleased) {
    // A failed ASSERT leaves a test before its closing reset, so the reset is done at the start
    // too.
    ResetGameForTests();
    GameOptions opt;
    opt.data_dir = FreshDir("node_slots");
    opt.clock = "2026-12-26T09:00:00";
    std::string err;
    ASSERT_TRUE(BootGame(opt, err)) << err;
    // A few frames run before the Topology is asked for, and the ASSERT below stops the test if it
    // is still not there.
    for (int i = 0; i < 3; ++i) engine::World::Frame(1.0f / 70.0f);
    Topology* topo = Topology::Instance();
    ASSERT_NE(topo, nullptr);
    Data* data = DataHolder::Get();
    // Any ground node carries a bonus as well as a dug one.
    Topology::NodeUnit* unit = nullptr;
    for (auto& [id, u] : topo->grounds) {
        unit = u.get();
        break;
    }
    ASSERT_TRUE(unit && unit->node);
    Hole* node = unit->node.get();
    int before = data->status.bonus_count;
    Bonus* b = node->AddBonus();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(node->AddBonus(), nullptr);  // one at a time
    EXPECT_EQ(b->gameObject()->name, "bonus");
    EXPECT_EQ(b->gameObject()->parent(), node->gameObject());
    EXPECT_EQ(data->status.bonus_count, before + 1);
    // Read while the bonus is attached, so its return must raise the count by exactly one.
    int free_before = Node::pool_bonus->FreeCount();
    node->DestoryBonus();
    EXPECT_EQ(node->GetBonus(), nullptr);
    EXPECT_EQ(data->status.bonus_count, before);
    EXPECT_EQ(Node::pool_bonus->FreeCount(), free_before + 1);
    EXPECT_FALSE(b->gameObject()->activeSelf());
    // The pooled bonus comes back for the next node.
    EXPECT_EQ(node->AddBonus(), b);
    // Hands the bonus back so that none is attached when the world is reset.
    node->DestoryBonus();
    ResetGameForTests();
}
