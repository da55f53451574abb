// Leaves on the ground nodes: grown at start, swinging under the mole, gone at an entrance.
#include "mole_fixture.h"

#include "world/Ground.h"
#include "world/Leaf.h"

TEST_F(MoleTest, GroundLeavesGrowSwingAndMakeRoomForAnEntrance) {
    BootMole();
    int grounds = 0, leafy = 0;
    Ground* with = nullptr;
    for (auto& [id, u] : topo->grounds) {
        auto* g = dynamic_cast<Ground*>(u->node.get());
        if (!g || g->non_leaves) continue;
        ++grounds;
        EXPECT_EQ(g->leaves.size(), topo->GetLeafMeta(id).size()) << id;
        if (!g->leaves.empty()) {
            ++leafy;
            if (!with && g->edges.size() >= 2) with = g;
        }
    }
    // About two in five on a first start.
    ASSERT_GT(grounds, 100);
    EXPECT_GT(leafy, grounds / 4);
    EXPECT_LT(leafy, grounds * 3 / 5);
    ASSERT_NE(with, nullptr);

    Leaf* leaf = with->leaves.front().get();
    with->Enter(mole);
    EXPECT_EQ(leaf->state, Leaf::State::Move);

    with->SetEntrance();
    EXPECT_TRUE(with->leaves.empty());
    EXPECT_TRUE(topo->GetLeafMeta(with->id).empty());
    for (auto& e : with->edges) {
        EXPECT_TRUE(topo->GetLeafMeta(e.id).empty()) << e.id;
        if (auto* g = dynamic_cast<Ground*>(topo->GetNode(e.id))) {
            EXPECT_TRUE(g->leaves.empty()) << e.id;
        }
    }
}
