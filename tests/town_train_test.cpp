// The subway train: its standby and stop times over a long run, the doors, who
// may board and the boarder who holds the doors open.
#include "town_support.h"

#include <cmath>
#include <vector>

namespace {

class TownTrain : public TownLifeTest {};
using S = Train::State;

TEST_F(TownTrain, ALongRunKeepsTheStandbyAndStopTimes) {
    BootTown();
    // The length of one frame. The loop below thus covers at most 70 * 60 * 6 = 25200 frames, six
    // minutes of game time.
    const float dt = 1.0f / 70.0f;
    S last = train->state;
    float in_state = 0.0f;
    bool seen_start = false;
    std::vector<float> standbys, stops;
    int stations = 0, passes = 0;
    bool stopped_this_run = false;
    bool held = false;  // a boarder kept the doors open during this stop
    for (int i = 0; i < 70 * 60 * 6; ++i) {
        // Read before the frame, so that the checks below compare with the limit this wait ran
        // against, whatever the state change does to the field.
        const float expire = train->expire_time;
        Frames(1);
        in_state += dt;
        // Sampled after each frame of the stop and latched, so a boarder who got on and is gone
        // again by the departure still counts.
        if (train->state == S::Stop)
            for (auto& h : topo->humans) held |= h && h->getting_on;
        // Past this point the frame is one that changed the state: last is the state just left and
        // in_state its length, this frame included.
        if (train->state == last) continue;
        if (last == S::Standby) {
            // A whole number of seconds from 10 to 29, counted from the start of the wait.
            EXPECT_EQ(expire, std::floor(expire));
            EXPECT_GE(expire, 10.0f);
            EXPECT_LE(expire, 29.0f);
            if (seen_start) {  // the first wait began during the boot
                standbys.push_back(in_state);
                // Two frames of slack, about 0.029 s, take up the rounding to whole frames and the
                // error of adding dt many times.
                EXPECT_NEAR(in_state, expire, 2 * dt);
            }
            // The train may already have made its first step in the frame that ends the wait, so
            // one frame of travel is allowed, with 1% for rounding.
            EXPECT_NEAR(TrainX(), Train::FromX, Train::Speed * dt * 1.01f);  // the run starts at its start
            stopped_this_run = false;
        }
        if (train->state == S::Stop) {
            // The flag is cleared only when a wait ends, so a second stop before the next wait
            // fails here.
            EXPECT_FALSE(stopped_this_run) << "a run stops at the station once";
            stopped_this_run = true;
            ++stations;
            EXPECT_NEAR(TrainX(), Train::HomeX, 0.01f);
        }
        if (last == S::Stop) {
            stops.push_back(in_state);
            EXPECT_GT(in_state, Train::StopTime);
            // A boarder can prolong the stop without a bound known here, so only an unheld stop is
            // checked against the upper limit.
            if (!held) {
                EXPECT_LE(in_state, Train::StopTime + 2 * dt);
            }
            held = false;
        }
        // The train also leaves the running state when it stops at the station; only a change into
        // the wait means that it reached the far end.
        if (last == S::Runnihng && train->state == S::Standby) {
            ++passes;
            EXPECT_NEAR(TrainX(), Train::ToX, 0.01f);
        }
        last = train->state;
        in_state = 0.0f;
        seen_start = true;
        // Leaving the loop early only saves time. If the frame limit ends it instead, the counts
        // below fail.
        if (stations >= 6 && passes >= 6 && stops.size() >= 6 && standbys.size() >= 6) break;  // seen enough
    }
    EXPECT_GE(stations, 6);
    EXPECT_GE(passes, 6);
    EXPECT_GE(stops.size(), 6u);
    EXPECT_GE(standbys.size(), 6u);
}

TEST_F(TownTrain, DoorsLandOnTheirTargetsAndBoardingNeedsOpenDoorsNotClosing) {
    BootTown();
    train->elapsed_time = train->expire_time;  // leave now
    ASSERT_TRUE(RunUntil([&] { return train->state == S::Stop; }, 70 * 30));
    EXPECT_FALSE(Train::IsValidRide());  // still opening
    ASSERT_TRUE(RunUntil([&] { return Train::IsValidRide(); }, 70 * 3));
    // Two frames of room between the ride becoming valid and the exact comparison of the leaves.
    Frames(2);
    // The last step is the target itself.
    EXPECT_EQ(LeafX(0), Train::OpenX[0]);
    EXPECT_EQ(LeafX(1), Train::OpenX[1]);
    EXPECT_EQ(train->door_1[1]->localPosition().x, Train::OpenX[1]);
    // The frame the doors begin to close, their leaves still stand open.
    ASSERT_TRUE(RunUntil([&] { return train->closed_door; }, 70 * 4));
    EXPECT_NEAR(LeafX(0), Train::OpenX[0], 0.01f);
    // Boarding ends with closed_door and not with the position of the leaves, which are still at
    // their open places here.
    EXPECT_FALSE(Train::IsValidRide());
    ASSERT_TRUE(RunUntil([&] { return train->state == S::Runnihng; }, 70 * 2));
    // The doors go on closing while the train already runs; 200 frames, about 2.9 s, let the
    // leaves land exactly on their default places.
    Frames(200);
    EXPECT_EQ(LeafX(0), train->default_door_x[0]);
    EXPECT_EQ(LeafX(1), train->default_door_x[1]);
}

TEST_F(TownTrain, ABoarderHoldsTheDoorsOpenUntilItRides) {
    BootTown();
    Human* rider = topo->humans.at(0).get();
    train->elapsed_time = train->expire_time;
    ASSERT_TRUE(RunUntil([&] { return train->state == S::Stop; }, 70 * 30));
    ASSERT_TRUE(RunUntil([&] { return train->elapsed_time >= 3.9f; }, 70 * 5));
    // Raised late in the stop but before the doors begin to close, because the flag is meant to
    // hold back a closing that is nearly due.
    rider->getting_on = true;
    // Four more seconds with the flag up: neither the closing nor the departure may happen.
    Frames(70 * 4);
    EXPECT_EQ(train->state, S::Stop);
    EXPECT_FALSE(train->closed_door);
    EXPECT_TRUE(Train::IsValidRide());
    rider->getting_on = false;
    // The stop has run its time by now, so the doors begin to close in the first frame without a
    // boarder and the train leaves in the next.
    Frames(1);
    EXPECT_TRUE(train->closed_door);
    Frames(1);
    EXPECT_EQ(train->state, S::Runnihng);
}

TEST_F(TownTrain, ScreenModeFreezesItUnlessTheMoleSleeps) {
    BootTown();
    train->elapsed_time = train->expire_time;
    // One second, enough to end the wait and get the train moving; a standing train would pass the
    // freeze check for nothing.
    Frames(70);
    ASSERT_EQ(train->state, S::Runnihng);
    const float x = TrainX();
    Manager::SetUI();
    Frames(30);
    EXPECT_EQ(TrainX(), x);
    data->status.sleeping_time = 1;
    Frames(30);
    // The train runs towards smaller x, so a lower value means that it moves again although the UI
    // mode is still on.
    EXPECT_LT(TrainX(), x);
    data->status.sleeping_time = 0;
    Manager::UnsetUI();
}

}  // namespace

namespace {
TEST_F(TownTrain, TheSummaryTellsCarsTrainAndPedestrians) {
    BootTown();
    train->elapsed_time = train->expire_time;
    // The stop begins with the doors still opening, so the state alone would not yet give "open"
    // in the summary.
    ASSERT_TRUE(RunUntil([&] { return train->state == S::Stop && Train::IsValidRide(); }, 70 * 30));
    const nlohmann::json town = GameSummary(0)["town"];
    ASSERT_EQ(town["cars"].size(), 2u);
    EXPECT_EQ(town["cars"][0]["lane"], "Front");
    EXPECT_EQ(town["train"]["state"], "Stop");
    EXPECT_EQ(town["train"]["doors"], "open");
    EXPECT_EQ(town["pedestrians"]["count"], static_cast<int>(topo->humans.size()));
    // How many pedestrians are visible depends on the moment, so the expected number is counted
    // from the same scene without a frame in between.
    int shown = 0;
    for (auto& h : topo->humans) shown += h->IsShown() ? 1 : 0;
    EXPECT_EQ(town["pedestrians"]["shown"], shown);
    EXPECT_EQ(town["pedestrians"]["shown_names"].size(), static_cast<size_t>(shown));
}
}  // namespace
