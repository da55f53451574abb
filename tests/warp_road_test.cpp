// The road: a car hit costs the stomach once per second; the road warning on its node.
#include "dig_support.h"
#include "ui/Message.h"

namespace {

class WarpRoad : public MoleTest {};

TEST_F(WarpRoad, CarHitCostsTenOrOneOncePerSecond) {
    BootMole();
    // The rows straddle the threshold: 11 loses ten, while 10 loses only one, and an empty stomach
    // stays at 0 instead of going negative.
    struct Case {
        int stomach, after;
    } cases[] = {{11, 1}, {10, 9}, {1, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stomach);
        data->status.stomach = c.stomach;
        mole->CrashCar();
        EXPECT_EQ(data->status.stomach, c.after);
        EXPECT_EQ(mole->state, Mole::State::Stay);
        EXPECT_TRUE(mole->crash);
        mole->CrashCar();  // the same hit
        EXPECT_EQ(data->status.stomach, c.after);
        // The flag has to drop before the next row, since the rows share one mole and a hit while
        // it is still set costs nothing.
        Frames(72);  // a second on
        EXPECT_FALSE(mole->crash);
    }
}

TEST_F(WarpRoad, RoadWarningOnceOnItsNode) {
    BootMole();
    const int road = Data::NodeData::AttentionRoadId;
    ASSERT_NE(topo->GetNode(road), nullptr);
    mole->Cleanup(road - 20);
    mole->AttentionRoad();
    EXPECT_FALSE(Common::Message::IsOpen());

    mole->Cleanup(road);
    mole->AttentionRoad();
    ASSERT_TRUE(Common::Message::IsOpen());
    EXPECT_EQ(mole->state, Mole::State::Stay);
    // Closing comes first so that the last check can only see a newly opened message.
    ASSERT_TRUE(CloseMessages());
    EXPECT_TRUE(data->IsAcheved(Data::Key::AttentionRoad));
    // The mole still stands on the road node, so its position cannot explain the silence.
    mole->AttentionRoad();
    EXPECT_FALSE(Common::Message::IsOpen());
}

}  // namespace
