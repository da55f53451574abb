// Junction marks written by side branches and joined digs.
#include "dig_support.h"

// Runs digs off a laid tunnel and checks the marks left at the join. In both cases the near tunnel
// node becomes its own cardinal_node, and the new record is Deived, points at that node and is
// linked to its neighbours. The first case digs over many frames through TargetDig; the second
// places a node by hand and calls ConnectDig directly.
TEST_F(DigTest, DigFromMidTunnelLeavesSidewaysAsAMarkedBranch) {
    BootTunnel({{8.0f, -5.0f}, {9.0f, -5.0f}, {10.0f, -5.0f}, {11.0f, -5.0f}, {12.0f, -5.0f}});
    Hole* n = tunnel[2];
    ASSERT_TRUE(mole->TargetDig({10.0f, -9.0f}));
    ASSERT_TRUE(RunUntil([&] { return !NewNodes().empty(); }, 1500));
    Topology::NodeUnit* d = topo->Get(NewNodes().front());
    EXPECT_EQ(d->data->branch, Data::Branch::Deived);
    EXPECT_EQ(d->data->cardinal_node, n->id);
    EXPECT_NEAR(d->data->pos.x, 10.0f, 0.02f);  // straight down, the side of the spot
    EXPECT_NEAR(d->data->pos.y, -6.0f, 0.02f);
    EXPECT_EQ(topo->Get(n->id)->data->cardinal_node, n->id);
    EXPECT_FALSE(topo->Get(n->id)->data->can_free_stop);
    for (Hole* m : {tunnel[1], tunnel[3]}) {
        EXPECT_EQ(topo->Get(m->id)->data->branch, Data::Branch::Original) << m->id;
        EXPECT_EQ(topo->Get(m->id)->data->cardinal_node, n->id) << m->id;
    }
    // Sorting removes the dependence on link order; three ids are compared, so a further link with
    // a higher id is allowed.
    std::vector<int> e = d->data->edges;
    std::sort(e.begin(), e.end());
    std::vector<int> want{tunnel[1]->id, n->id, tunnel[3]->id};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(std::vector<int>(e.begin(), e.begin() + std::min<size_t>(3, e.size())), want);
}

TEST_F(DigTest, ConnectDigLinksToTheNearNodesNeighboursNotToIt) {
    BootTunnel({{0.0f, -5.0f}, {1.0f, -5.0f}, {2.0f, -5.0f}});
    Hole* c = tunnel[1];
    // About 1.22 from the middle node, 1.44 and 1.70 from the other two, so the middle one is the
    // nearest.
    Hole* x = Lay({1.2f, -6.2f}, Lay({5.0f, -6.2f}, nullptr));
    mole->Cleanup(x->id);
    mole->ConnectDig();
    const Data::NodeData* r = topo->Get(x->id)->data;
    EXPECT_EQ(r->branch, Data::Branch::Deived);
    EXPECT_EQ(r->cardinal_node, c->id);
    EXPECT_FALSE(x->ExistEdge(c->id));
    EXPECT_TRUE(x->ExistEdge(tunnel[0]->id));
    EXPECT_TRUE(x->ExistEdge(tunnel[2]->id));
    EXPECT_EQ(topo->Get(c->id)->data->cardinal_node, c->id);
    EXPECT_EQ(topo->Get(tunnel[0]->id)->data->branch, Data::Branch::Original);
}
