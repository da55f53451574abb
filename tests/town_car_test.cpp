// The road cars: waits, the lamp, one lane at a time, and the hit on a mole
// standing on the road.
#include "town_support.h"

#include <set>

#include "engine/Audio.h"
#include "engine/Components.h"
#include "world/Hole.h"

namespace {

class TownCar : public TownLifeTest {};

TEST_F(TownCar, WaitsAreWholeSecondsAndTheLampTurnsRed) {
    BootTown();
    std::set<float> seen;
    for (int i = 0; i < 400; ++i) {
        front->SetInterval();
        seen.insert(front->expire_time);
    }
    EXPECT_EQ(seen.size(), 15u);
    EXPECT_EQ(*seen.begin(), 5.0f);
    EXPECT_EQ(*seen.rbegin(), 19.0f);

    front->expire_time = 10.0f;
    struct Case {
        float elapsed;
        engine::Color want;
    } cases[] = {{0.0f, Car::SignalSafe}, {10.0f, Car::SignalUnsafe}, {30.0f, Car::SignalUnsafe},
                 {5.0f, {0.73f, 0.45f, 0.0f, 1.0f}}};
    for (const Case& c : cases) {
        front->elapsed_time = c.elapsed;
        front->SetSignal();
        const engine::Color got = front->signal->color;
        EXPECT_NEAR(got.r, c.want.r, 1e-5f) << c.elapsed;
        EXPECT_NEAR(got.g, c.want.g, 1e-5f) << c.elapsed;
    }
}

TEST_F(TownCar, OneLaneAtATimeAndACrossingTakesTwoSeconds) {
    BootTown();
    mole->Cleanup(10100);  // far from the road
    int both = 0, crossing_frames = 0, crossings = 0;
    bool was = false;
    for (int i = 0; i < 70 * 90; ++i) {
        Frames(1);
        if (front->Exist() && back->Exist()) ++both;
        if (front->Exist()) ++crossing_frames;
        if (front->Exist() && !was) ++crossings;
        was = front->Exist();
    }
    EXPECT_EQ(both, 0);
    ASSERT_GT(crossings, 0);
    // 2 s of frames per crossing (the last one may still be on the road).
    EXPECT_NEAR(static_cast<float>(crossing_frames) / static_cast<float>(crossings), 140.0f, 2.0f);
}

TEST_F(TownCar, HitsOnlyAtItsLargestAndOnItsOwnLane) {
    BootTown();
    const int front_node = front->unsafe_nodes.at(0)->id, back_node = back->unsafe_nodes.at(0)->id;
    struct Case {
        const char* what;
        int node;
        float p;
        bool crash_before;
        bool hit;
    } cases[] = {{"short of the threshold", front_node, 0.75f, false, false},
                 {"at the threshold", front_node, 0.76f, false, true},
                 {"the other lane's node", back_node, 1.0f, false, false},
                 {"within a second of a hit", front_node, 1.0f, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mole->Cleanup(c.node);
        Frames(80);  // any earlier hit is over
        mole->crash = c.crash_before;
        data->status.stomach = 50;
        front->crash = false;
        front->SetCrash(c.p);
        EXPECT_EQ(front->crash, c.hit);
        EXPECT_EQ(data->status.stomach, c.hit ? 40 : 50);
        mole->crash = false;
    }
}

TEST_F(TownCar, AMoleOnTheRoadIsHitLosesStoredStomachAndHoldsTheCar) {
    BootTown();
    const int node = front->unsafe_nodes.at(1)->id;
    mole->Cleanup(node);
    data->DelStomach(data->status.stomach - 57);
    ASSERT_EQ(data->status.stomach, 57);
    // Both lanes' waits are cut short; the front car comes first.
    back->expire_time = 1000.0f;
    front->elapsed_time = front->expire_time - 0.01f;
    ASSERT_TRUE(RunUntil([&] { return front->crash; }, 70 * 4));
    EXPECT_GE(front->per, Car::UnsafePerThreshold - 0.01f);
    EXPECT_EQ(data->status.stomach, 47);
    EXPECT_FALSE(front->sound->isPlaying());  // braked: the engine is silent
    {
        Data fresh;
        fresh.Init(false);
        EXPECT_EQ(fresh.status.stomach, 47);
    }
    // Held while the mole stays: nothing moves.
    const float held = front->per;
    mole->Cleanup(node);
    Frames(100);
    EXPECT_TRUE(front->crash);
    EXPECT_EQ(front->per, held);
    EXPECT_TRUE(front->Exist());
    // The mole leaves the road: the car drives on and off.
    mole->Cleanup(10100);
    Frames(1);
    EXPECT_FALSE(front->crash);
    EXPECT_TRUE(front->sound->isPlaying());
    EXPECT_EQ(front->sound->volume, data->settings.se_volume);
    Frames(1);  // louder as it comes: the effect volume times its progress
    EXPECT_NEAR(front->sound->volume, data->settings.se_volume * front->per, 1e-5f);
    ASSERT_TRUE(RunUntil([&] { return !front->Exist(); }, 70));
    Frames(1);
    EXPECT_FALSE(front->sound->clipPlaying());
    EXPECT_EQ(data->status.stomach, 47);
}

}  // namespace
