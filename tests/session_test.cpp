// A long session by taps alone: down from the town through a molehill, a dig along
// the soil to an indoor area, in through its popup, acorns eaten on the way; the
// store it leaves restores the same world.
#include "popup_support.h"

#include <map>
#include <tuple>

#include "engine/Input.h"
#include "ui/Message.h"
#include "world/Acorn.h"

namespace {

// What a restart must bring back: every node record and where the mole is.
struct World {
    std::map<int, std::tuple<int, float, float, std::vector<int>, int, int>> nodes;
    int mole_node = -1;
    int64_t acorns = 0;
    size_t molehills = 0;
    bool operator==(const World&) const = default;
};

World Snapshot(Topology* t, Mole* m, Data* d) {
    World w;
    for (auto& [id, u] : t->nodes) {
        std::vector<int> e = u->data->edges;
        std::sort(e.begin(), e.end());
        w.nodes[id] = {u->data->type, u->data->pos.x, u->data->pos.y, e, static_cast<int>(u->data->branch),
                       u->data->cardinal_node};
    }
    w.mole_node = m->node ? m->node->id : -1;
    w.acorns = d->GetAcorn();
    w.molehills = t->molehills.size();
    return w;
}
}  // namespace

TEST_F(PopupTest, TapSessionDownAlongAndIntoTheBasementRestores) {
    BootTown();
    const int64_t acorns_at_start = data->GetAcorn();
    int frames = 0;
    auto idle = [&] { return mole->mode == Mole::Mode::Free && mole->state == Mole::State::Stay; };
    auto settle = [&](int limit) {
        for (int f = 0; f < limit; ++f, ++frames) {
            // A lesson that opens on the way is read and closed with the back key.
            if (Common::Message::IsOpen()) engine::Input::QueueBack();
            Frames(1);
            EXPECT_EQ(topo->hole_count, DugObjects(topo)) << "frame " << frames;
            if (idle() && !Common::Message::IsOpen()) return true;
        }
        return false;
    };
    // Down from the town: the first tap on the soil opens a molehill.
    ASSERT_EQ(mole->node->type, Node::Type::Ground);
    Tap({Pos().x - 3.0f, -8.0f});
    ASSERT_EQ(mole->mode, Mole::Mode::CreateEntranceUnderground);
    ASSERT_TRUE(settle(4000));
    ASSERT_EQ(mole->node->type, Node::Type::Passage);
    EXPECT_EQ(topo->molehills.size(), 1u);

    // West along the soil toward the basement's east door, one short tap at a time,
    // until the door's icon shows beside the mole.
    Popup* door = Find("basement_1");
    ASSERT_NE(door, nullptr);
    const engine::Vec2 goal = door->target;
    for (int hop = 0; hop < 60 && !Shown(door); ++hop) {
        const engine::Vec2 d = goal - Pos();
        const float len = std::min(4.0f, d.magnitude());
        Tap(Pos() + d.normalized() * len);
        ASSERT_TRUE(settle(3000)) << "hop " << hop;
    }
    ASSERT_LT(engine::Vec2::Distance(Pos(), door->default_pos), Popup::ShowDistance);
    // In through the popup shown beside the mole.
    ASSERT_TRUE(Shown(door));
    TapPopup(door);
    ASSERT_TRUE(WaitInside(Indoor::Area::Basement));
    EXPECT_EQ(topo->hole_count, DugObjects(topo));
    settle(700);
    frames += 700;
    EXPECT_GT(frames, 3000);
    // Acorns appeared around the mole and some were eaten on the way.
    EXPECT_GT(data->GetAcorn(), acorns_at_start);

    // The store restores the same world.
    Data::Flush();
    const World before = Snapshot(topo, mole, data);
    ResetGameForTests();
    BootMole();
    Frames(1);
    const World after = Snapshot(topo, mole, data);
    EXPECT_EQ(after.nodes.size(), before.nodes.size());
    for (auto& [id, n] : before.nodes) {
        auto it = after.nodes.find(id);
        ASSERT_NE(it, after.nodes.end()) << id;
        EXPECT_EQ(it->second, n) << id;
    }
    EXPECT_EQ(after.mole_node, before.mole_node);
    EXPECT_EQ(after.acorns, before.acorns);
    // The molehill may have closed on the way; the store keeps what is left.
    EXPECT_EQ(after.molehills, before.molehills);
}
