// Every indoor area of the town can be entered and left through its popups, by
// taps, from where a player would stand: a tunnel just outside an entrance, the
// ground in front of the subway stair, the top of the escalator.
#include "popup_support.h"
#include "world/Elavator.h"

namespace {
using A = Indoor::Area;
using K = Node::Type;

struct Row {
    const char* in;   // popup tapped outside
    const char* out;  // popup tapped inside
    A area;           // the area the mole idles in between
    int ground = -1;  // the ground node it starts on; -1: a tunnel at the entrance
};
void PrintTo(const Row& row, std::ostream* os) { *os << row.in; }

const Row Rows[] = {
    {"basement_0", "basement_0", A::Basement},
    {"basement_1", "basement_1", A::Basement},
    {"sewer_0", "sewer_0", A::Sewer},
    {"sewer_1", "sewer_1", A::Sewer},
    {"cave_0_0", "cave_0_0", A::Cave_0},
    {"cave_0_1", "cave_0_1", A::Cave_0},
    {"cave_1_0", "cave_1_0", A::Cave_1},
    {"cave_1_1", "cave_1_1", A::Cave_1},
    {"cave_2_0", "cave_2_0", A::Cave_2},
    {"cave_2_1", "cave_2_1", A::Cave_2},
    {"cave_3_0", "cave_3_0", A::Cave_3},
    {"cave_3_1", "cave_3_1", A::Cave_3},
    {"parking_0", "parking_0", A::UndergroundParking},
    {"parking_1", "parking_1", A::UndergroundParking},
    {"store_l_0", "store_l_0", A::StoreB1F_L},
    {"store_l_1", "store_l_1", A::StoreB1F_L},
    {"store_r_0", "store_r_0", A::StoreB1F_R},
    {"subway_0", "subway_0", A::Subway},
    {"subway_stair", "subway_stair", A::Subway, 10280},
    {"escalator_upper", "escalator_lower", A::StoreB1F_R, 10214},
};
}  // namespace

// One case per entrance, each on a store of its own.
class PopupArea : public PopupTest, public ::testing::WithParamInterface<Row> {};

TEST_P(PopupArea, IsEnteredAndLeftByTaps) {
    const Row& row = GetParam();
    BootTown();
    Popup* in = Find(row.in);
    Popup* out = Find(row.out);
    ASSERT_TRUE(in && out);
    int outside = row.ground;
    if (row.ground == -1) {
        const engine::Vec2 wall = in->connect_node->MPos();
        const engine::Vec2 away = (in->target - wall).normalized();
        Hole* end = ArriveOnTunnel(in->target + away * 1.5f, in->target);
        ASSERT_NE(end, nullptr);
        outside = end->id;
    } else {
        ASSERT_TRUE(ArriveOnGround(row.ground));
    }

    TapPopup(in);
    if (in->connect_node->area == row.area) {
        // Joined here, and an exit opened at every other entrance that has a template.
        size_t expected = 0;
        for (Popup* p : topo->GetPopup(row.area))
            if (p->connect_node.get() == in->connect_node.get() ? row.ground == -1 : !p->emergency_hole.empty())
                ++expected;
        EXPECT_EQ(JoinedToArea(row.area).size(), expected);
    }
    ASSERT_TRUE(WaitInside(row.area));
    // The car park's lift doors open for the way in and shut behind the way out.
    const bool lift = row.area == A::UndergroundParking && Elavator::instance;
    auto left_x = [] { return Elavator::instance->door_L->localPosition().x; };
    if (lift) {
        EXPECT_LT(left_x(), Elavator::instance->default_L_x - 0.01f);
    }

    TapPopup(out);
    ASSERT_TRUE(WaitOutside(row.ground == -1 ? K::Passage : K::Ground));
    EXPECT_EQ(mole->node->id, outside);
    EXPECT_TRUE(JoinedToArea(row.area).empty());
    EXPECT_FALSE(Data::IsDeter());
    if (lift) {
        Frames(static_cast<int>(Elavator::SlideTime * 70.0f) + 2);
        EXPECT_NEAR(left_x(), Elavator::instance->default_L_x, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEntrance, PopupArea, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.in); });
