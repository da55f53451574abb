// The mole stands upright wherever it walks indoors: along every area both
// ways, and on routes that bend through a vertical stretch.
#include "popup_support.h"

#include <map>

#include "world/Indoor.h"

namespace {
// World y of the rig's local up: positive while the mole stands upright.
float Up(const Mole* m) { return m->contents->WorldMatrix().d; }
}  // namespace

class MoleUprightTest : public PopupTest {
protected:
    // Walks the mole from `from` to `to`; the least uprightness seen outside
    // turns and at the end, or -2 when it did not arrive.
    std::pair<float, float> Walk(int from, int to, int limit = 3000) {
        mole->Cleanup(from);
        Frames(1);
        if (!mole->TargetNode(to)) return {-2.0f, -2.0f};
        float worst = 1.0f;
        const bool arrived = RunUntil(
            [&] {
                auto* n = dynamic_cast<Indoor*>(mole->node.get());
                // Straight up or down the rig stands sideways; only level stretches count.
                if (mole->rotate == Mole::Rotate::None && n && std::fabs(std::sin(mole->GetAngle() * 0.0174533f)) < 0.5f)
                    worst = std::min(worst, Up(mole));
                return mole->node && mole->node->id == to && mole->state == Mole::State::Stay;
            },
            limit);
        return {arrived ? worst : -2.0f, Up(mole)};
    }
};

TEST_F(MoleUprightTest, BothWaysAlongEveryIndoorArea) {
    BootTown();
    // Each area's most common height, its nodes sorted along x.
    std::map<int, std::map<int, std::vector<Hole*>>> rows;
    for (auto& [id, u] : topo->nodes) {
        auto* in = dynamic_cast<Indoor*>(u->node.get());
        if (in && in->type == Node::Type::Indoor)
            rows[static_cast<int>(in->area)][static_cast<int>(std::lround(in->MPos().y * 10))].push_back(in);
    }
    ASSERT_EQ(rows.size(), static_cast<size_t>(Indoor::AreaCount));
    for (auto& [area, by_y] : rows) {
        std::vector<Hole*>* row = nullptr;
        for (auto& [y, list] : by_y)
            if (!row || list.size() > row->size()) row = &list;
        if (row->size() < 9) continue;  // the escalator is one slope
        std::sort(row->begin(), row->end(), [](Hole* a, Hole* b) { return a->MPos().x < b->MPos().x; });
        const size_t mid = row->size() / 2;
        for (size_t end : {mid - 4, mid + 4}) {
            SCOPED_TRACE("area " + std::to_string(area) + " to " + std::to_string((*row)[end]->id));
            auto [worst, last] = Walk((*row)[mid]->id, (*row)[end]->id);
            EXPECT_GT(worst, 0.9f);
            EXPECT_GT(last, 0.9f);
        }
    }
}

TEST_F(MoleUprightTest, UprightAfterAVerticalStretchIndoors) {
    BootTown();
    // Along the sewer's upper pipe to its west end, down the shaft and back
    // east along the lower pipe: the way out of the shaft faces the other way.
    Topology::NodeUnit* upper = topo->GetNearestIndoor(Indoor::Area::Sewer, {-154.0f, -80.0f}, 1.0f);
    Topology::NodeUnit* lower = topo->GetNearestIndoor(Indoor::Area::Sewer, {-154.0f, -92.0f}, 1.0f);
    ASSERT_TRUE(upper && lower);
    for (auto [from, to] : {std::pair{upper, lower}, std::pair{lower, upper}}) {
        auto [worst, last] = Walk(from->data->id, to->data->id);
        EXPECT_GT(worst, 0.9f) << from->data->id << " to " << to->data->id;
        EXPECT_GT(last, 0.9f);
    }
}
