// The tunnel cap: which dug nodes go, in which order, and what they leave.
#include <algorithm>
#include <map>
#include <set>

#include "core/Utils.h"
#include "dig_support.h"
#include "engine/Input.h"
#include "ui/Message.h"

class CapTest : public DigTest {
protected:
    // A boot with the obstacles out of the way and a short tunnel at the lane's start.
    void BootLane() {
        BootTunnel({{-62.0f, -12.0f}, {-61.0f, -12.0f}, {-60.0f, -12.0f}});
        topo->obstacles.clear();
        // Past the ability lesson: no button guide waits for a tap in a long dig.
        data->SetAchieved(Data::Key::GetOpeningAcorn);
    }
    const std::deque<int>& FreeIds() { return data->areas[0].unused; }
    std::map<int, engine::Vec2> Holes() const {
        std::map<int, engine::Vec2> m;
        for (auto& [id, u] : topo->holes) m[id] = u->pos();
        return m;
    }
};

TEST_F(CapTest, LongDigStaysUnderTheCapEatingItsFarEnd) {
    BootLane();
    const std::vector<int> free_ids(FreeIds().begin(), FreeIds().end());
    std::vector<int> added_ids, gone_ids;
    std::map<int, engine::Vec2> before = Holes();
    bool over = false;
    for (float x = -40.0f; x <= 100.0f && added_ids.size() < 130; x += 20.0f) {
        topo->DoTouchUnderground({x, -12.0f});
        ASSERT_EQ(mole->mode, Mole::Mode::Exploring) << x;
        for (int f = 0; f < 6000 && mole->mode != Mole::Mode::Free; ++f) {
            const float timer = topo->elapsed_time;
            // A lesson that opens on the way is read and closed with the back key.
            if (Common::Message::IsOpen()) engine::Input::QueueBack();
            Frames(1);
            const std::map<int, engine::Vec2> now = Holes();
            for (auto& [id, p] : now)
                if (!before.count(id)) added_ids.push_back(id);
            for (auto& [id, p] : before) {
                if (now.count(id)) continue;
                gone_ids.push_back(id);
                EXPECT_FALSE(Data::ExistNode(topo->area, id)) << id;
                // The straight tunnel loses the end farthest from the mole.
                for (auto& [rid, rp] : now) EXPECT_GT(rp.x, p.x) << rid << " kept, " << id << " removed";
            }
            // After every check at most 99 remain.
            if (topo->elapsed_time < timer || timer >= Topology::RemoveLimit) {
                EXPECT_LE(static_cast<int>(now.size()), 99);
                over |= before.size() >= 100;
            }
            before = now;
        }
    }
    ASSERT_GE(added_ids.size(), 130u);
    EXPECT_TRUE(over);
    // New nodes took the free ids in list order; removed ids went to the list's end.
    for (size_t i = 0; i < added_ids.size(); ++i) EXPECT_EQ(added_ids[i], free_ids[i]) << i;
    ASSERT_GE(gone_ids.size(), 30u);
    const std::vector<int> tail(FreeIds().end() - static_cast<long>(gone_ids.size()), FreeIds().end());
    EXPECT_EQ(tail, gone_ids);
}

namespace {
void LinkBoth(Topology* t, Hole* a, Hole* b) {
    t->Link(t->Get(a->id), t->Get(b->id));
    t->Link(t->Get(b->id), t->Get(a->id));
}
}  // namespace

TEST_F(CapTest, DanglingNodesGoAtAnyCountButNotBelowFive) {
    struct Case {
        int isolated;
        bool removed;
    };
    for (Case c : {Case{3, false}, Case{5, true}}) {
        SCOPED_TRACE(c.isolated);
        BootTunnel({{-60.0f, -12.0f}});
        std::vector<int> ids;
        for (int i = 0; i < c.isolated; ++i) ids.push_back(Lay({-50.0f + 3.0f * static_cast<float>(i), -20.0f}, nullptr)->id);
        topo->RemoveHole(false);
        for (int id : ids) EXPECT_EQ(topo->Get(id) == nullptr, c.removed) << id;
        EXPECT_NE(topo->Get(tunnel[0]->id), nullptr);
        ResetGameForTests();
    }
}

TEST_F(CapTest, PriorityCandidatesAndTheSecondPass) {
    // A ring of 100 with the mole on it: nothing has fewer than two links.
    BootTunnel({{-60.0f, -40.0f}});
    Hole* first = tunnel[0];
    Hole* prev = first;
    std::vector<Hole*> ring{first};
    for (int i = 1; i < 100; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 100.0f;
        ring.push_back(prev = Lay({-60.0f + 16.0f * std::cos(a) - 16.0f, -40.0f + 16.0f * std::sin(a)}, prev));
    }
    LinkBoth(topo, prev, first);
    // A connector hanging on one passage is dangling whatever the count.
    Hole* k = topo->CreateNode(Node::Type::MolehillConnect, -1);
    Utils::SetPosition(k->transform(), engine::Vec2{-40.0f, -60.0f});
    k->Init(data, topo);
    k->AddEdge(ring[50]);
    ring[50]->AddEdge(k);
    topo->AddHole(k);
    topo->RemoveHole(false);
    EXPECT_EQ(topo->Get(k->id), nullptr) << "single-linked connector";
    EXPECT_EQ(topo->hole_count, 100);

    // At 101 with no candidate, a triangle corner goes in the second pass.
    Hole* t = Lay({-60.0f + 17.0f * std::cos(0.6283f) - 16.0f, -40.0f + 17.0f * std::sin(0.6283f)}, ring[10]);
    LinkBoth(topo, t, ring[11]);
    ASSERT_EQ(topo->hole_count, 101);
    topo->RemoveHole(false);
    EXPECT_EQ(topo->Get(t->id), nullptr);
    EXPECT_EQ(topo->hole_count, 100);
    for (Hole* r : ring) EXPECT_NE(topo->Get(r->id), nullptr);
    // At 100 the ring stays as it is.
    topo->RemoveHole(false);
    EXPECT_EQ(topo->hole_count, 100);
}

// A junction at N on the tunnel A-N-B with the side node D, as a side branch leaves it.
class JunctionTest : public CapTest {
protected:
    void BootJunction() {
        BootTunnel({{-60.0f, -30.0f}});
        a = Lay({-50.0f, -12.0f}, nullptr);
        n = Lay({-49.0f, -12.0f}, a);
        b = Lay({-48.0f, -12.0f}, n);
        d = Lay({-49.0f, -13.0f}, n);
        LinkBoth(topo, d, a);
        LinkBoth(topo, d, b);
        Mark(n, topo->Get(n->id)->data->branch, n->id);
        Mark(a, Data::Branch::Original, n->id);
        Mark(b, Data::Branch::Original, n->id);
        Mark(d, Data::Branch::Deived, n->id);
    }
    void Mark(Hole* h, Data::Branch br, int c) {
        h->branch = br;
        h->cardinal_node = c;
        h->can_free_stop = false;
        auto* u = topo->Get(h->id);
        h->CopyTo(*u->data);
        Data::SetNodeData(topo->area, *u->data);
    }
    const Data::NodeData& Rec(Hole* h) { return *topo->Get(h->id)->data; }
    Hole *a = nullptr, *n = nullptr, *b = nullptr, *d = nullptr;
};

TEST_F(JunctionTest, RemovalRepairsTheMarks) {
    struct Case {
        const char* removed;
        bool cleared;
    };
    for (Case c : {Case{"cardinal", true}, Case{"deived", true}, Case{"original", false}}) {
        SCOPED_TRACE(c.removed);
        BootJunction();
        Hole* gone = std::string(c.removed) == "cardinal" ? n : std::string(c.removed) == "deived" ? d : a;
        topo->DoRemoveHole(topo->Get(gone->id));
        EXPECT_EQ(topo->Get(gone->id), nullptr);
        for (Hole* h : {a, n, b, d}) {
            if (h == gone) continue;
            const Data::NodeData& r = Rec(h);
            if (c.cleared) {
                EXPECT_EQ(r.cardinal_node, -1) << h->id;
                EXPECT_EQ(r.branch, Data::Branch::None) << h->id;
                EXPECT_TRUE(r.can_free_stop) << h->id;
                EXPECT_EQ(Data::ReadNode(topo->area, h->id).cardinal_node, -1) << h->id;
            } else {
                EXPECT_EQ(r.cardinal_node, n->id) << h->id;
            }
        }
        ResetGameForTests();
    }
}

TEST_F(JunctionTest, DissolvingRefusesWhileTheMoleCanWalkThere) {
    BootJunction();
    // The mole stands on A's tunnel: the junction's nodes are within its reach.
    mole->Cleanup(b->id);
    Frames(1);
    const size_t count = topo->holes.size();
    EXPECT_FALSE(topo->CleanBranch(topo->Get(n->id), n->id));
    EXPECT_FALSE(topo->CleanBranch(topo->Get(d->id)));
    EXPECT_EQ(topo->holes.size(), count);
    EXPECT_EQ(Rec(a).cardinal_node, n->id);
}

TEST_F(JunctionTest, DissolvingCutsTheSideAwayFromAnUnreachableJunction) {
    BootJunction();
    const int side = Lay({-49.0f, -14.0f}, d)->id;
    // At the cardinal node: the side node and its further node go, the originals are cleared.
    EXPECT_TRUE(topo->CleanBranch(topo->Get(n->id), n->id));
    EXPECT_EQ(topo->Get(d->id), nullptr);
    EXPECT_EQ(topo->Get(side), nullptr);
    for (Hole* h : {a, n, b}) {
        EXPECT_EQ(Rec(h).cardinal_node, -1) << h->id;
        EXPECT_EQ(Rec(h).branch, Data::Branch::None) << h->id;
    }
    ResetGameForTests();

    // At the side node: the cardinal and the originals go, the side node keeps no mark.
    BootJunction();
    EXPECT_TRUE(topo->CleanBranch(topo->Get(d->id)));
    for (Hole* h : {a, n, b}) EXPECT_EQ(topo->Get(h->id), nullptr) << h->id;
    ASSERT_NE(topo->Get(d->id), nullptr);
    EXPECT_EQ(Rec(d).branch, Data::Branch::None);
    EXPECT_TRUE(Rec(d).edges.empty());
}

TEST_F(CapTest, MoleKeepsTheNodesItNeeds) {
    BootTunnel({{-60.0f, -12.0f}, {-59.0f, -12.0f}, {-58.0f, -12.0f}, {-57.0f, -12.0f}, {-56.0f, -12.0f},
                {-55.0f, -12.0f}});
    Hole* spare = Lay({-40.0f, -12.0f}, nullptr);
    Lay({-39.0f, -12.0f}, spare);
    mole->SetNode(tunnel[4]);
    mole->SetNode(tunnel[5]);
    mole->SetNextNode(tunnel[3]);
    mole->after_next_node = tunnel[2];
    mole->after_next_next_node = tunnel[1];
    mole->before_prev_node = tunnel[0];
    auto u = [&](Hole* h) { return topo->Get(h->id); };
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(mole->IsAvailableRemoveNode(u(tunnel[static_cast<size_t>(i)]))) << i;
    EXPECT_TRUE(mole->IsAvailableRemoveNode(u(spare)));
    mole->explore.start_node_id = spare->id;
    EXPECT_FALSE(mole->IsAvailableRemoveNode(u(spare)));

    // The forced form moves the remembered nodes off, and refuses the current node.
    EXPECT_FALSE(mole->IsAvailableRemoveNodeForce(u(tunnel[5])));
    EXPECT_TRUE(mole->IsAvailableRemoveNodeForce(u(tunnel[3])));
    EXPECT_EQ(mole->next_node.get(), tunnel[5]);
    EXPECT_TRUE(mole->IsAvailableRemoveNodeForce(u(tunnel[2])));
    EXPECT_EQ(mole->after_next_node.get(), tunnel[5]);
    EXPECT_TRUE(mole->IsAvailableRemoveNodeForce(u(tunnel[4])));
    EXPECT_EQ(mole->prev_node.get(), tunnel[5]);
    EXPECT_EQ(data->prev_id, tunnel[5]->id);
}

TEST_F(CapTest, LongSessionKeepsTheCountOfDugNodesTrue) {
    BootLane();
    int digs = 0, abandoned = 0;
    for (int round = 0; round < 12; ++round) {
        ASSERT_TRUE(CloseMessages());
        const bool give_up = round % 4 == 2;
        // A round that gives up needs a dig: other spots are tried until one digs.
        for (int tries = 0; tries < (give_up ? 10 : 3) && mole->mode != Mole::Mode::Exploring; ++tries) {
            const engine::Vec2 spot{static_cast<float>(Utils::Random(-60, 90)), static_cast<float>(Utils::Random(-20, -4))};
            topo->DoTouchUnderground(spot);
        }
        digs += mole->mode == Mole::Mode::Exploring;
        auto idle = [&] { return mole->mode == Mole::Mode::Free && mole->state == Mole::State::Stay; };
        auto mid_segment = [&] { return mole->state == Mole::State::Digging && mole->digging_node; };
        for (int f = 0; f < 3000 && !idle() && !(give_up && mid_segment()); ++f) {
            if (Common::Message::IsOpen()) engine::Input::QueueBack();
            Frames(1);
            ASSERT_EQ(topo->hole_count, DugObjects(topo)) << "round " << round << " frame " << f;
        }
        if (give_up && mid_segment()) {
            Frames(5);
            // Given up in the middle of a segment: the half-dug node is a stray.
            mole->ClearDig();
            mole->SetStay(0, 0);
            mole->SelectMode();
            ++abandoned;
        }
        if (round % 6 == 5) {
            topo->Cleanup();
            Hole* h = Lay({-20.0f, -12.0f}, nullptr);
            mole->Cleanup(Lay({-19.0f, -12.0f}, h)->id);
        }
        Frames(10);
        ASSERT_EQ(topo->hole_count, DugObjects(topo)) << "round " << round;
    }
    EXPECT_GT(digs, 6);
    EXPECT_GE(abandoned, 2);
    // Idle for the sweep: every dug object left is a node of the graph.
    ASSERT_TRUE(RunUntil([&] { return mole->mode == Mole::Mode::Free && mole->state == Mole::State::Stay; }, 6000));
    ASSERT_TRUE(CloseMessages());
    topo->unknown_hole_remove_time = 4.9f;
    Frames(10);
    EXPECT_EQ(topo->hole_count, static_cast<int>(topo->holes.size()));
    EXPECT_EQ(topo->hole_count, DugObjects(topo));
}

TEST_F(CapTest, CleanupLeavesOnlyTheSceneNodes) {
    BootLane();
    topo->DoTouchUnderground({-40.0f, -12.0f});
    for (int f = 0; f < 300; ++f) Frames(1);  // stopped mid-dig
    topo->Cleanup();
    Frames(1);
    EXPECT_TRUE(topo->holes.empty());
    EXPECT_EQ(topo->hole_count, 0);
    EXPECT_EQ(DugObjects(topo), 0);
    for (auto& [id, u] : topo->nodes) EXPECT_FALSE(Node::IsDugType(u->type())) << id;
    EXPECT_EQ(mole->node->type, Node::Type::Ground);
}

TEST_F(CapTest, DeferredWritesHoldTheCapButNotTheSweep) {
    BootTunnel({{-60.0f, -12.0f}});
    std::vector<int> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(Lay({-50.0f + 3.0f * static_cast<float>(i), -20.0f}, nullptr)->id);
    Hole* stray = topo->CreateNode(Node::Type::Passage, -1);
    Data::SetDeter(true);
    topo->Flush();
    for (int f = 0; f < 70 * 6; ++f) Frames(1);
    for (int id : ids) EXPECT_NE(topo->Get(id), nullptr);
    EXPECT_FALSE(stray->gameObject()->activeSelf());
    Data::SetDeter(false);
    Frames(1);
    for (int id : ids) EXPECT_EQ(topo->Get(id), nullptr);
    EXPECT_EQ(topo->hole_count, 1);
}
