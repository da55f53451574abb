// The car park lift's doors.
#include "core/Utils.h"
#include "mole_fixture.h"
#include "world/Elavator.h"
#include "world/Indoor.h"

// Moves the lift's two doors through Open, Close and Init and reads back their local x positions.
// BootLift has to run first in a test, because L, R and the lift pointer rest on the booted scene.
// Time passes only through Seconds, so the doors are sampled at known points of the two-second
// slide.
class ElevatorTest : public MoleTest {
protected:
    Elavator* lift = nullptr;
    void BootLift() {
        BootMole();
        lift = Elavator::instance.get();
        ASSERT_NE(lift, nullptr);
        ASSERT_TRUE(lift->door_L && lift->door_R);
    }
    // A node of the area, whether the area is open yet or not.
    int NodeOf(Indoor::Area area) const {
        // The cast skips nodes that are not Indoor; -1 tells the caller that no node of the area
        // exists.
        for (auto& [id, u] : topo->nodes)
            if (auto* in = dynamic_cast<Indoor*>(u->node.get()); in && in->area == area) return id;
        return -1;
    }
    float L() const { return lift->door_L->localPosition().x; }
    float R() const { return lift->door_R->localPosition().x; }
    // Adding 0.5 before the cast rounds to the nearest frame, so 1.9 s gives 38 frames even if the
    // division lands just below 38.
    static void Seconds(float s) { Frames(static_cast<int>(s / 0.05f + 0.5f), 0.05f); }
};

TEST_F(ElevatorTest, DoorsSlideOpenInTwoSecondsAndCloseFromWhereTheyAre) {
    BootLift();
    const float closed_l = L(), closed_r = R();
    EXPECT_EQ(lift->default_L_x, closed_l);
    EXPECT_EQ(lift->default_R_x, closed_r);
    ASSERT_LT(closed_l, closed_r);
    const float y = lift->door_L->localPosition().y;

    lift->Open(false);
    Seconds(1.0f);
    // One second is half of the slide, so each door should be midway between its closed and open
    // x.
    EXPECT_NEAR(L(), (closed_l + Elavator::OpenL) / 2, 0.03f);
    EXPECT_NEAR(R(), (closed_r + Elavator::OpenR) / 2, 0.03f);
    // Closing half way reverses from there, again over two seconds.
    const float mid_l = L(), mid_r = R();
    lift->Close();
    Seconds(1.0f);
    EXPECT_NEAR(L(), (mid_l + closed_l) / 2, 0.03f);
    EXPECT_NEAR(R(), (mid_r + closed_r) / 2, 0.03f);
    // With the second above this makes 2.1 s, past the end of the slide, so the doors must sit
    // exactly on their closed x.
    Seconds(1.1f);
    EXPECT_EQ(L(), closed_l);
    EXPECT_EQ(R(), closed_r);

    lift->Open(false);
    Seconds(1.9f);
    // Not there after 1.9 s but exactly there after 2.1 s: the two checks bracket the duration.
    EXPECT_NE(L(), Elavator::OpenL);
    Seconds(0.2f);
    EXPECT_EQ(L(), Elavator::OpenL);
    EXPECT_EQ(R(), Elavator::OpenR);
    EXPECT_EQ(lift->door_L->localPosition().y, y);
}

TEST_F(ElevatorTest, OpenAtOnceOnlyWhenTheMoleStartsInTheCarPark) {
    BootLift();
    const float closed_l = L();
    // Stored elsewhere: the doors stay shut.
    lift->Init(mole);
    EXPECT_EQ(L(), closed_l);
    const int parking = NodeOf(Indoor::Area::UndergroundParking), sewer = NodeOf(Indoor::Area::Sewer);
    ASSERT_NE(parking, -1);
    ASSERT_NE(sewer, -1);
    data->SetCurrentNode(parking);
    lift->Init(mole);
    // No frame has passed since Init, so the doors must have jumped open and not slid.
    EXPECT_EQ(L(), Elavator::OpenL);
    EXPECT_EQ(R(), Elavator::OpenR);
    // Another area's indoor node does not count.
    Utils::SetLocalPositionX(lift->door_L.get(), closed_l);
    // Only the left door was shut again by hand, so only L() can tell whether this Init opens the
    // doors.
    data->SetCurrentNode(sewer);
    lift->Init(mole);
    EXPECT_EQ(L(), closed_l);
}
