// The molehill's path template: its points, how they are read, used up and released.
#include "mole_fixture.h"

#include "engine/World.h"
#include "world/Molehill.h"
#include "world/MolehillConnect.h"
#include "world/Nest.h"

TEST(NestTest, PointKindComesFromTheName) {
    struct Case {
        const char* name;
        Node::Type type;
    };
    // The third piece between underscores names the kind and later pieces are ignored. With two
    // pieces the kind is Passage; an unknown kind, or a name without underscores, gives None.
    for (Case c : {Case{"point_0", Node::Type::Passage}, Case{"point_1_MolehillConnect", Node::Type::MolehillConnect},
                   Case{"p_2_Indoor_x", Node::Type::Indoor}, Case{"point_3_Bogus", Node::Type::None},
                   Case{"point", Node::Type::None}}) {
        engine::Object obj(c.name);
        EXPECT_EQ(Nest::GetNodeType(&obj), c.type) << c.name;
    }
}

TEST_F(MoleTest, MolehillPathLiesBelowTheConnectorAndIsDiggableAtTheFirstNailLevel) {
    BootMole();
    // CanDig below is meant to be judged at the lowest nail level, so the test stops if the game
    // starts with another.
    ASSERT_EQ(data->ability.nail, 0);
    Molehill* hill = topo->SelectEntranceCandicate(topo->Get(10091));
    ASSERT_NE(hill, nullptr);
    topo->ReadSampleMolehillHole(hill);
    ASSERT_NE(topo->sample, nullptr);
    // A copy of the handles, so that points can still be watched after the sample has dropped
    // them; a handle turns false once its object is destroyed.
    const std::vector<engine::Handle<Hole>> first = topo->sample->nodes;
    ASSERT_FALSE(first.empty());

    // Top first, 1 below the connector, deep enough to be reached by a dig from below.
    const engine::Vec2 c = hill->connect->MPos();
    const engine::Vec2 top = first.front()->MPos();
    EXPECT_NEAR(top.x, c.x, 1e-4);
    EXPECT_NEAR(top.y, c.y - 1.0f, 1e-4);
    EXPECT_LE(top.y, Hole::Margin - 1.0f);
    EXPECT_LT(first.back()->MPos().y, -2.0f);
    for (auto& h : first) {
        ASSERT_TRUE(h);
        // The points hang directly under the topology, not under the sample's own root object.
        EXPECT_EQ(h->transform()->parent(), topo->transform());
        EXPECT_FALSE(h->gameObject()->activeSelf());
        int level = 0;
        float band_top = 0.0f;
        EXPECT_TRUE(topo->CanDig(h->MPos(), level, band_top)) << h->gameObject()->name;
    }

    // Used up point by point; reading again drops what was held.
    topo->RemoveSampleTop();
    // Destruction is deferred until this call; before it the handle would still hold.
    engine::World::ApplyDestroys();
    EXPECT_FALSE(first.front());
    EXPECT_EQ(topo->GetSample(), first.size() > 1 ? first[1].get() : nullptr);
    // Kept to see that reading again destroys the old root as well as its points.
    engine::Handle<engine::Object> root = topo->sample->sample;
    topo->ReadSampleMolehillHole(hill);
    engine::World::ApplyDestroys();
    EXPECT_FALSE(root);
    for (auto& h : first) EXPECT_FALSE(h);
    ASSERT_NE(topo->GetSample(), nullptr);

    const int unloads = engine::World::unloadUnusedAssetsCount();
    const std::vector<engine::Handle<Hole>> second = topo->sample->nodes;
    // With three points this makes four calls, and the last one must cope with an empty list.
    for (size_t i = 0; i < second.size() + 1; ++i) topo->RemoveSampleTop();  // one more than it holds
    EXPECT_EQ(topo->GetSample(), nullptr);
    topo->ReleaseSample();
    engine::World::ApplyDestroys();
    EXPECT_EQ(topo->sample, nullptr);
    EXPECT_EQ(topo->GetSample(), nullptr);
    // Using up the points unloads nothing by itself; the whole sequence adds exactly one unload.
    EXPECT_EQ(engine::World::unloadUnusedAssetsCount(), unloads + 1);
    for (auto& h : second) EXPECT_FALSE(h);
}
