// Removals at a molehill close it, and a dig down next to a tunnel joins it.
#include "dig_support.h"

#include <algorithm>
#include <set>

#include "world/Ground.h"
#include "world/Molehill.h"
#include "world/MolehillConnect.h"

namespace {
bool Links(const Data::NodeData* r, int id) {
    return std::find(r->edges.begin(), r->edges.end(), id) != r->edges.end();
}

int CollapseEffects() {
    int n = 0;
    engine::Object* m = engine::World::FindRoot("Manager");
    for (const auto& c : m->children()) n += c->name.rfind("effect_dirt", 0) == 0 && !c->destroyPending();
    return n;
}
}  // namespace

class MolehillRemovalTest : public DigTest {
protected:
    // A fresh game whose mole went down through a new molehill and dug on to a spot.
    void BootDown() {
        BootMole();
        data->SetAchieved(Data::Key::HelpOper);
        Frames(1);
        ASSERT_EQ(mole->node->type, Node::Type::Ground);
        start = Pos();
        for (auto& [id, u] : topo->holes) before.insert(id);
        Tap({start.x + 6.0f, -9.0f});
        ASSERT_EQ(mole->mode, Mole::Mode::CreateEntranceUnderground);
        hill = mole->prepare_molehill.get();
        entrance = hill->entrance.get();
        connect = hill->connect.get();
        ASSERT_TRUE(RunUntil([&] { return mole->mode == Mole::Mode::Free; }, 4000));
        for (auto& e : connect->edges)
            if (Topology::NodeUnit* u = topo->Get(e.id); u && u->type() == Node::Type::Passage) below = u->id();
        ASSERT_NE(below, -1);
    }
    engine::Vec2 start;
    std::set<int> before;
    Molehill* hill = nullptr;
    Ground* entrance = nullptr;
    MolehillConnect* connect = nullptr;
    int below = -1;
};

TEST_F(MolehillRemovalTest, RemovingThePassageBelowClosesTheMolehill) {
    BootDown();
    const int hill_id = hill->id, connect_id = connect->id, entrance_id = entrance->id;
    const std::vector<int> surface(topo->Get(entrance_id)->data->edges.begin(),
                                   topo->Get(entrance_id)->data->edges.begin() + 2);
    // The passage below the connector and any passages up near the surface.
    std::vector<int> shaft{below};
    for (auto& [id, u] : topo->holes)
        if (u->type() == Node::Type::Passage && u->pos().y >= -2.0f && !before.count(id)) shaft.push_back(id);
    // The mole moves off to a tunnel of its own far away.
    Hole* far = Lay({start.x - 30.0f, -40.0f}, nullptr);
    mole->Cleanup(Lay({start.x - 31.0f, -40.0f}, far)->id);
    Frames(1);
    const int effects = CollapseEffects();

    topo->RemoveHole(topo->Get(below), false);
    for (int id : {hill_id, connect_id}) {
        EXPECT_EQ(topo->Get(id), nullptr) << id;
        EXPECT_FALSE(Data::ExistNode(topo->area, id)) << id;
    }
    for (int id : shaft) EXPECT_EQ(topo->Get(id), nullptr) << id;
    Topology::NodeUnit* e = topo->Get(entrance_id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type(), Node::Type::Ground);
    EXPECT_EQ(Data::ReadNode(topo->area, entrance_id).type, static_cast<int>(Node::Type::Ground));
    EXPECT_NE(topo->grounds.Find(entrance_id), nullptr);
    EXPECT_EQ(topo->entrances.Find(entrance_id), nullptr);
    EXPECT_EQ(entrance->molehill.get(), nullptr);
    // The direct surface link made with the molehill is gone.
    EXPECT_FALSE(Links(topo->Get(surface[0])->data, surface[1]));
    EXPECT_FALSE(Links(topo->Get(surface[1])->data, surface[0]));
    // Only the passages showed the collapse.
    EXPECT_EQ(CollapseEffects() - effects, static_cast<int>(shaft.size()));
}

TEST_F(MolehillRemovalTest, MoleNextToTheMolehillKeepsItOpen) {
    BootDown();
    // Standing on the connector: nothing of the molehill may go.
    mole->Cleanup(connect->id);
    Frames(1);
    topo->RemoveHole(topo->Get(below), false);
    EXPECT_NE(topo->Get(hill->id), nullptr);
    EXPECT_NE(topo->Get(connect->id), nullptr);
    EXPECT_EQ(topo->Get(entrance->id)->type(), Node::Type::Entrance);
    // Forced removals still ask the mole before closing a molehill.
    topo->CleanupHoleAll();
    EXPECT_NE(topo->Get(hill->id), nullptr);
    EXPECT_EQ(topo->Get(entrance->id)->type(), Node::Type::Entrance);
}

TEST_F(DigTest, DigDownNextToATunnelJoinsIt) {
    BootMole();
    data->SetAchieved(Data::Key::HelpOper);
    Frames(1);
    const engine::Vec2 start = Pos();
    // A tunnel across the way down, not linked to anything.
    Hole* prev = nullptr;
    std::vector<Hole*> old;
    for (int i = -3; i <= 3; ++i) old.push_back(prev = Lay({start.x + 6.0f + static_cast<float>(i), -9.0f}, prev));
    Tap({start.x + 6.0f, -8.0f});
    ASSERT_EQ(mole->mode, Mole::Mode::CreateEntranceUnderground);
    ASSERT_TRUE(RunUntil([&] { return mole->mode == Mole::Mode::Free; }, 4000));
    Hole* x = mole->node.get();
    const Data::NodeData* r = topo->Get(x->id)->data;
    ASSERT_EQ(r->branch, Data::Branch::Deived);
    Topology::NodeUnit* c = topo->Get(r->cardinal_node);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(std::find(old.begin(), old.end(), c->node.get()), old.end());
    EXPECT_LT(engine::Vec2::Distance(c->pos(), x->MPos()), 1.5f);
    EXPECT_EQ(c->data->cardinal_node, c->id());
    EXPECT_FALSE(x->ExistEdge(c->id()));
    for (int e : c->data->edges) {
        EXPECT_TRUE(x->ExistEdge(e)) << e;
        EXPECT_EQ(topo->Get(e)->data->branch, Data::Branch::Original) << e;
    }
    EXPECT_EQ(Data::ReadNode(topo->area, x->id).cardinal_node, c->id());
    // The old tunnel is now on the mole's way.
    EXPECT_FALSE(topo->GetRoute(x->id, old.front()->id)->nodes.empty());
}
