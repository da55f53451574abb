// Entrances: a ground node turned into a tunnel mouth with its molehill and
// connector, given back, and the molehill's opening.
#include "mole_fixture.h"

#include <algorithm>

#include "media/SoundManager.h"
#include "world/Ground.h"
#include "world/Molehill.h"
#include "world/MolehillConnect.h"

namespace {
using Type = Node::Type;

// Edges are kept on each side's own record, so a two-way connection takes two calls, one for each
// end.
bool Links(const Data::NodeData* r, int id) {
    return std::find(r->edges.begin(), r->edges.end(), id) != r->edges.end();
}

// The size check comes first because the subtraction is unsigned: a two-letter name against
// "_ground" would wrap round to a huge start position and compare would throw.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The stored record agrees with the one in memory.
void ExpectStored(const Data::NodeData* r) {
    // ASSERT_TRUE leaves only this helper, so when a record cannot be read the calling test
    // records the failure and goes on. The id is printed because callers run this in loops.
    // Position is not among the compared fields.
    bool ok = false;
    Data::NodeData stored = Data::ReadNode(Data::Area::Type::SeasideTown, r->id, &ok);
    ASSERT_TRUE(ok) << r->id;
    EXPECT_EQ(stored.type, r->type) << r->id;
    EXPECT_EQ(stored.edges, r->edges) << r->id;
    EXPECT_EQ(stored.can_free_stop, r->can_free_stop) << r->id;
    EXPECT_EQ(stored.angle, r->angle) << r->id;
}
}  // namespace

TEST_F(MoleTest, EntranceHangsItsMolehillAndConnectorAndIsGivenBack) {
    // The number of neighbours chooses the expectations: 10091 lies between two ground nodes,
    // while 10366 has a single one and so no pair to join past the mouth.
    struct Case {
        int id;
        std::vector<int> neighbours;
    };
    BootMole();
    // Both ids run on the same booted topology, so the first must have been given back completely
    // before the second is turned.
    for (const Case& c : {Case{10091, {10090, 10092}}, Case{10366, {10365}}}) {
        SCOPED_TRACE(c.id);
        Topology::NodeUnit* u = topo->Get(c.id);
        ASSERT_NE(u, nullptr);
        auto* g = dynamic_cast<Ground*>(u->node.get());
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(u->data->edges.size(), c.neighbours.size());
        for (int n : c.neighbours) ASSERT_TRUE(Links(u->data, n)) << n;
        // Taken before the node is turned, because its record then moves down. Everything below is
        // measured from this point: with p.y at 0 the mouth is at -0.5, the molehill at -1.5 and
        // the connector at -2.5.
        const engine::Vec2 p = u->pos();

        Molehill* mh = topo->SelectEntranceCandicate(u);
        ASSERT_NE(mh, nullptr);
        auto* mc = mh->connect.get();
        ASSERT_NE(mc, nullptr);
        // These point at the live records. er is read again after the node is given back, so the
        // change has to be made in place on the same record.
        const Data::NodeData* er = u->data;
        const Data::NodeData* hr = topo->Get(mh->id)->data;
        const Data::NodeData* cr = topo->Get(mc->id)->data;

        // The mouth: dropped, turned downward, out of the ground and free-stop indexes.
        EXPECT_EQ(er->type, static_cast<int>(Type::Entrance));
        EXPECT_EQ(er->pos, (engine::Vec2{p.x, p.y - 0.5f}));
        EXPECT_EQ(er->angle, 90);
        EXPECT_FALSE(er->can_free_stop);
        EXPECT_FALSE(g->available_entrance);
        EXPECT_TRUE(EndsWith(g->gameObject()->name, "_entrance")) << g->gameObject()->name;
        EXPECT_TRUE(topo->entrances.Find(c.id));
        EXPECT_FALSE(topo->grounds.Find(c.id));
        EXPECT_FALSE(topo->free_stop_nodes.Find(c.id));
        // The ground neighbours, then the molehill.
        ASSERT_EQ(er->edges.size(), c.neighbours.size() + 1);
        // The molehill is appended behind the edges the node already had: two neighbours give
        // three edges, with the molehill last.
        EXPECT_EQ(er->edges.back(), mh->id);
        for (int n : c.neighbours) EXPECT_TRUE(Links(er, n)) << n;

        // Below it, a closed molehill and its connector, free stops of the tunnels.
        EXPECT_EQ(hr->type, static_cast<int>(Type::Molehill));
        EXPECT_EQ(hr->pos, (engine::Vec2{p.x, p.y - 1.5f}));
        // Comparing whole vectors fixes the order too: the way up comes first, the way down
        // second.
        EXPECT_EQ(hr->edges, (std::vector<int>{c.id, mc->id}));
        EXPECT_EQ(mh->entrance.get(), g);
        EXPECT_EQ(g->molehill.get(), mh);
        EXPECT_FALSE(mh->opened);
        EXPECT_EQ(cr->type, static_cast<int>(Type::MolehillConnect));
        EXPECT_EQ(cr->pos, (engine::Vec2{p.x, p.y - 2.5f}));
        EXPECT_EQ(cr->angle, 90);
        // No tunnel has been joined yet, so the molehill is the connector's one edge.
        EXPECT_EQ(cr->edges, (std::vector<int>{mh->id}));
        EXPECT_EQ(mc->molehill.get(), mh);
        for (int id : {mh->id, mc->id}) {
            EXPECT_TRUE(topo->holes.Find(id));
            EXPECT_TRUE(topo->free_stop_nodes.Find(id));
        }
        EXPECT_TRUE(topo->molehills.Find(mh->id));
        EXPECT_TRUE(topo->molehill_connects.Find(mc->id));

        // The surface stays walkable past the mouth.
        if (c.neighbours.size() == 2) {
            // The mouth has dropped out of the surface line, so its two neighbours get a direct
            // edge: 10090 to 10092 and back. Both records must carry it.
            EXPECT_TRUE(Links(topo->Get(c.neighbours[0])->data, c.neighbours[1]));
            EXPECT_TRUE(Links(topo->Get(c.neighbours[1])->data, c.neighbours[0]));
        }
        // The connector hangs on the molehill alone and the molehill on the mouth, so this route
        // must run through both. It is found although the molehill is still closed.
        EXPECT_FALSE(topo->GetRoute(c.neighbours[0], mc->id)->nodes.empty());
        // Read back without a flush in between, so the new records must already be readable from
        // the store. The neighbours are compared as well, since their edge lists changed.
        for (const Data::NodeData* r : {er, hr, cr}) ExpectStored(r);
        for (int n : c.neighbours) ExpectStored(topo->Get(n)->data);

        // Given back: the scene's ground node again, the surface edge gone.
        topo->UnsetEntranceCandicate(u, mh);
        EXPECT_EQ(er->type, static_cast<int>(Type::Ground));
        EXPECT_EQ(er->pos, p);
        EXPECT_EQ(er->angle, 0);
        EXPECT_TRUE(er->can_free_stop);
        EXPECT_TRUE(g->available_entrance);
        EXPECT_EQ(g->molehill.get(), nullptr);
        EXPECT_TRUE(EndsWith(g->gameObject()->name, "_ground")) << g->gameObject()->name;
        EXPECT_TRUE(topo->grounds.Find(c.id));
        EXPECT_TRUE(topo->free_stop_nodes.Find(c.id));
        EXPECT_FALSE(topo->entrances.Find(c.id));
        if (c.neighbours.size() == 2) {
            // The direct edge stands in for the dropped node. Once the node is back on the
            // surface, the edge has to go from both records.
            EXPECT_FALSE(Links(topo->Get(c.neighbours[0])->data, c.neighbours[1]));
            EXPECT_FALSE(Links(topo->Get(c.neighbours[1])->data, c.neighbours[0]));
        }
        bool ok = false;
        EXPECT_EQ(Data::ReadNode(Data::Area::Type::SeasideTown, c.id, &ok).type, static_cast<int>(Type::Ground));
        for (int n : c.neighbours) ExpectStored(topo->Get(n)->data);
    }
}

TEST_F(MoleTest, EntranceIsRefusedForWhatIsNoPlainGroundNode) {
    BootMole();
    Topology::NodeUnit* u = topo->Get(10091);
    Molehill* mh = topo->SelectEntranceCandicate(u);
    ASSERT_NE(mh, nullptr);
    // Counted after the successful call, so the molehill and connector it made are included and
    // the refused calls below must add nothing.
    const size_t count = topo->nodes.size();
    // Already an entrance, a tunnel node, nothing.
    EXPECT_EQ(topo->SelectEntranceCandicate(u), nullptr);
    EXPECT_EQ(topo->SelectEntranceCandicate(topo->Get(mh->id)), nullptr);
    EXPECT_EQ(topo->SelectEntranceCandicate(nullptr), nullptr);
    EXPECT_EQ(topo->nodes.size(), count);
    // A molehill that is not this node's leaves it an entrance.
    topo->UnsetEntranceCandicate(topo->Get(10089), mh);
    // The molehill belongs to 10091 but was passed with 10089; the mismatch must change neither
    // node.
    EXPECT_EQ(u->type(), Type::Entrance);
    EXPECT_EQ(topo->Get(10089)->type(), Type::Ground);
}

TEST_F(MoleTest, MolehillOpensByItsSpeedWithTheDiggingSound) {
    struct Case {
        // The clip values are those right after opening, before any frame runs. Immediatte stands
        // still at the end of the clip (speed 0, time 1), while Early and Normal start at 0.1 and
        // play at double and single speed.
        Molehill::OpenSpeed speed;
        float clip_speed, clip_time;
        size_t sounds;
    };
    BootMole();
    Molehill* mh = topo->SelectEntranceCandicate(topo->Get(10091));
    ASSERT_NE(mh, nullptr);
    engine::AnimationState* st = mh->anim->GetState("molehill_open");
    ASSERT_NE(st, nullptr);
    for (Case c : {Case{Molehill::OpenSpeed::Immediatte, 0.0f, 1.0f, 0}, Case{Molehill::OpenSpeed::Early, 2.0f, 0.1f, 1},
                   Case{Molehill::OpenSpeed::Normal, 1.0f, 0.1f, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.speed));
        // Each round needs a closed molehill, because opening an open one does nothing, as the end
        // of the loop shows.
        mh->Close();
        EXPECT_EQ(st->speed, 0.0f);
        EXPECT_EQ(st->normalizedTime(), 0.0f);
        // The list of played sounds is shared and keeps growing, so it is emptied to count this
        // round's sounds alone.
        SoundManager::played_se.clear();
        EXPECT_TRUE(topo->OpenMolehill(mh->id, c.speed));
        EXPECT_TRUE(mh->opened);
        EXPECT_TRUE(mh->can_free_stop);
        EXPECT_EQ(st->speed, c.clip_speed);
        EXPECT_NEAR(st->normalizedTime(), c.clip_time, 1e-5);
        EXPECT_EQ(std::count(SoundManager::played_se.begin(), SoundManager::played_se.end(),
                             SoundManager::SeType::Digging_2),
                  static_cast<std::ptrdiff_t>(c.sounds));
        // Opening an open molehill leaves it as it is.
        mh->Open(Molehill::OpenSpeed::Immediatte);
        // In the Early round the speed stays 2, although an Immediatte opening of a closed
        // molehill would have set it to 0.
        EXPECT_EQ(st->speed, c.clip_speed);
    }
}

TEST_F(MoleTest, RestartShowsTheEntranceAndItsMolehillOpen) {
    BootMole();
    Molehill* mh = topo->SelectEntranceCandicate(topo->Get(10091));
    ASSERT_NE(mh, nullptr);
    // Only the ids outlive the reset. The objects are built anew by the second boot and have to be
    // looked up again.
    const int hill = mh->id, connect = mh->connect->id;
    Data::Flush();
    ResetGameForTests();
    BootMole();

    Topology::NodeUnit* u = topo->Get(10091);
    auto* g = dynamic_cast<Ground*>(u->node.get());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(u->type(), Type::Entrance);
    // The scene has this node at (18, 0); the loaded record puts it half a unit lower.
    EXPECT_EQ(g->transform()->localPosition().xy(), (engine::Vec2{18.0f, -0.5f}));
    EXPECT_EQ(g->transform()->localEulerZ(), 90.0f);
    EXPECT_TRUE(EndsWith(g->gameObject()->name, "_entrance"));
    // It stays out of the free stops, in the record too.
    EXPECT_FALSE(u->data->can_free_stop);
    EXPECT_FALSE(topo->free_stop_nodes.Find(10091));
    auto* restored = dynamic_cast<Molehill*>(topo->GetNode(hill));
    ASSERT_NE(restored, nullptr);
    // Nothing opened this molehill before the restart. Loading alone shows it open, with the clip
    // already at its end.
    EXPECT_TRUE(restored->opened);
    EXPECT_EQ(restored->anim->GetState("molehill_open")->normalizedTime(), 1.0f);
    EXPECT_EQ(restored->entrance.get(), g);
    EXPECT_EQ(g->molehill.get(), restored);
    EXPECT_EQ(restored->connect.get(), topo->GetNode(connect));

    // Given back after the restart, it is where the scene put it.
    topo->UnsetEntranceCandicate(u, restored);
    // The scene position must still be known after loading has moved the node down to the mouth.
    EXPECT_EQ(g->transform()->localPosition().xy(), (engine::Vec2{18.0f, 0.0f}));
    EXPECT_EQ(g->transform()->localEulerZ(), 0.0f);
}
