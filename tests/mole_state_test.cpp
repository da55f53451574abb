// The mole's set-up and restore, walking and the stay decision.
#include "mole_fixture.h"

#include "core/Utils.h"
#include "engine/Random.h"
#include "town/Bonus.h"

// Follows the mole from set-up through walking to the choice of its next stay, comparing the live
// object with the ids and values kept in Data. Restart tests change the store, flush it, reset the
// game and boot again, in that order. Walking tests either step frames through RunUntil and watch
// the route from outside, or clear running and call single methods by hand. After each BootMole
// the pointers mole, topo and data refer to the new game, so nothing read through the old ones may
// be used.
TEST_F(MoleTest, FirstStartStandsOnAnOpeningNodeAndRestartKeepsIt) {
    BootMole();
    ASSERT_NE(mole->node.get(), nullptr);
    const int id = mole->node->id;
    EXPECT_GE(id, Data::NodeData::OpeningMin);
    EXPECT_LE(id, Data::NodeData::OpeningMax);
    // A first start has no route behind or ahead of it, so all six ids name the node the mole
    // stands on.
    for (int stored : {data->current_id, data->prev_id, data->next_id, data->after_next_id,
                       data->after_next_next_id, data->before_prev_id})
        EXPECT_EQ(stored, id);
    // The default of -1 lies outside the opening range, so a key that was never written fails the
    // check.
    EXPECT_EQ(Data::GetInt(Data::Prefix::CURRENT_NODE, -1), id);
    EXPECT_EQ(Data::GetInt(Data::Prefix::BEFORE_PREV_NODE, -1), id);
    // The scene's pose is the stored one.
    EXPECT_EQ(Data::GetInt(Data::Prefix::SCALE_X, 0), -1);
    // The default of 0 is not a scale used here, so a missing key cannot pass for a stored one.
    EXPECT_EQ(Data::GetInt(Data::Prefix::SCALE_Y, 0), 1);
    EXPECT_EQ(mole->dir, Mobile::Dir::Right);
    EXPECT_NEAR(Pos().x, mole->node->MPos().x, 1e-4);
    EXPECT_EQ(mole->state, Mole::State::Stay);
    EXPECT_EQ(mole->mode, Mole::Mode::Free);

    // Put it somewhere else and restart.
    const int other = id == 10088 ? 10093 : 10088;
    // The new node is 10093 after a start on 10088 and 10088 otherwise, so the mole surely leaves
    // the node it started on.
    mole->Cleanup(other);
    EXPECT_EQ(mole->node->id, other);
    EXPECT_EQ(mole->GetAngle(), 180);
    EXPECT_EQ(mole->dir, Mobile::Dir::Left);
    // The flush has to come before the reset, so that the second boot finds the new node in the
    // store.
    Data::Flush();
    ResetGameForTests();
    BootMole();
    EXPECT_EQ(mole->node->id, other);
    EXPECT_EQ(mole->GetAngle(), 180);
    // The mirrored scale belongs to the angle of 180: together they keep a mole that faces left
    // upright.
    EXPECT_EQ(mole->contents->localScale().y, -1.0f);
}

TEST_F(MoleTest, MissingStoredNodeFallsBackToAnOpeningNode) {
    BootMole();
    Data::SetInt(Data::Prefix::CURRENT_NODE, 987);  // no such node
    Data::SetInt(Data::Prefix::AFTER_NEXT_NODE, 988);
    Data::Flush();
    ResetGameForTests();
    BootMole();
    const int id = mole->node->id;
    EXPECT_GE(id, Data::NodeData::OpeningMin);
    EXPECT_LE(id, Data::NodeData::OpeningMax);
    // The other bad id is replaced as well: after_next_id takes the node chosen now and does not
    // stay at 988.
    EXPECT_EQ(data->after_next_id, id);
}

TEST_F(MoleTest, TargetNodeWalksTheRouteNodeByNodeAndFlushesWhenItStops) {
    BootMole();
    mole->Cleanup(10088);
    Frames(1);
    const int target = 10093;
    // Kept so that the check at the end can tell whether stopping wrote the file.
    const std::string before = StoreFile();
    ASSERT_TRUE(mole->TargetNode(target));
    EXPECT_EQ(mole->state, Mole::State::Move);
    EXPECT_TRUE(mole->HasPoint());
    std::vector<int> passed;
    std::vector<int> prevs;
    engine::Vec2 last = Pos();
    float max_step = 0.0f;
    // Must match the frame length RunUntil steps with, because the distance limits below are
    // worked out from it.
    const float dt = 1.0f / 70.0f;
    // The condition also does the recording. RunUntil calls it before the first frame and after
    // every later one, so the start node is noted too and no step is missed.
    ASSERT_TRUE(RunUntil(
        [&] {
            max_step = std::max(max_step, engine::Vec2::Distance(last, Pos()));
            last = Pos();
            // An id is added only when it changes, together with the previous id stored at that
            // moment.
            if (passed.empty() || passed.back() != data->current_id) {
                passed.push_back(data->current_id);
                prevs.push_back(data->prev_id);
            }
            // Reaching the node is not enough; the mole must also have stopped there.
            return mole->node->id == target && mole->state == Mole::State::Stay;
        },
        2000));
    EXPECT_EQ(passed, (std::vector<int>{10088, 10089, 10090, 10091, 10092, 10093}));
    // Starts at 1 because the first entry has no earlier node in the list to compare with.
    for (size_t i = 1; i < passed.size(); ++i) EXPECT_EQ(prevs[i], passed[i - 1]);
    // No frame may carry the mole further than its speed allows, nodes included; the factor only
    // absorbs rounding.
    EXPECT_LE(max_step, data->ability.GetSpeed() * dt * 1.0001f);
    // The lower bound rules out a walk that merely creeps along.
    EXPECT_GT(max_step, data->ability.GetSpeed() * dt * 0.5f);
    EXPECT_EQ(Data::GetInt(Data::Prefix::CURRENT_NODE, -1), target);
    // The free mole's stop wrote the file.
    EXPECT_NE(StoreFile(), before);
    EXPECT_FALSE(mole->HasPoint());
}

TEST_F(MoleTest, IdleMoleWandersOnlyToNearStopNodes) {
    BootMole();
    int walks = 0;
    Mole::State last = mole->state;
    for (int i = 0; i < 20000 && walks < 3; ++i) {
        // Taken before the frame, since the mole may already move in the frame in which it sets
        // off.
        engine::Vec2 here = Pos();
        Frames(1);
        // A new walk shows as a change from Stay to Move with a route that is not empty and still
        // at its first node.
        if (last == Mole::State::Stay && mole->state == Mole::State::Move && mole->route->index == 0 &&
            !mole->route->nodes.empty()) {
            ++walks;
            engine::Vec2 end = topo->GetNodePos(mole->route->end);
            EXPECT_LT(engine::Vec2::Distance(here, end), 10.0f);
            EXPECT_NE(topo->free_stop_nodes.Find(mole->route->end), nullptr);
        }
        last = mole->state;
    }
    // The loop looks for up to three walks, but one is enough to pass, as the waits are left to
    // chance.
    EXPECT_GE(walks, 1);
}

TEST_F(MoleTest, StayTimersAndCarriedTime) {
    BootMole();
    mole->running = false;
    // Repeated because the time is drawn at random: SetStay(1, 3) gives whole seconds of 1 or 2,
    // the upper bound being left out.
    for (int i = 0; i < 200; ++i) {
        mole->SetStay(1, 3);
        EXPECT_TRUE(mole->timer == 1.0f || mole->timer == 2.0f) << mole->timer;
    }
    mole->SetStay(0, 0);
    EXPECT_EQ(mole->timer, 0.0f);
    mole->elapsed_time = 0.4f;
    mole->SetStay(1, 2);
    EXPECT_EQ(mole->elapsed_time, 0.4f);  // a cut stay's time carries on

    // SetStay(0, 0) decides in the next frame: the idle mole sets off.
    mole->running = true;
    mole->elapsed_time = 0.0f;
    mole->SetStay(0, 0);
    Frames(1);
    // The carried time is still zero after the decision, so nothing is left over for the next
    // stay.
    EXPECT_EQ(mole->elapsed_time, 0.0f);
}

TEST_F(MoleTest, WalkToOwnNodeTurnsAndArrivesNextFrame) {
    BootMole();
    mole->running = false;
    const int here = mole->node->id;
    ASSERT_TRUE(mole->SetMove(here, {Pos().x - 5.0f, Pos().y}));
    // The route consists of the node itself, so the walk covers no distance and only the turn
    // toward the point remains.
    EXPECT_EQ(mole->route->nodes, std::vector<int>{here});
    EXPECT_EQ(mole->state, Mole::State::Move);
    // Called by hand, because running is off.
    mole->OnMove();
    EXPECT_EQ(mole->state, Mole::State::Stay);  // route end in free mode stays 3 to 4 s
    EXPECT_TRUE(mole->timer == 3.0f || mole->timer == 4.0f);
}

TEST_F(MoleTest, SpeedByStateModeAndBonus) {
    BootMole();
    mole->running = false;
    const float walk = data->ability.GetSpeed();
    mole->state = Mole::State::Move;
    EXPECT_FLOAT_EQ(mole->GetBaseSpeed(), walk);
    mole->rotate = Mole::Rotate::Vertical;
    // A vertical turn has a fixed speed of its own, whatever the walking speed is.
    EXPECT_FLOAT_EQ(mole->GetBaseSpeed(), 1.0f);
    data->status.bonus = Bonus::Type::Almond;
    // The almond bonus multiplies by 1.5, both in the turn (1.0 to 1.5) and in the walk below.
    EXPECT_FLOAT_EQ(mole->GetBaseSpeed(), 1.5f);
    mole->rotate = Mole::Rotate::None;
    EXPECT_FLOAT_EQ(mole->GetBaseSpeed(), walk * 1.5f);
    // Cleared so that the next figures are plain speeds; the 1.5 of ExitIndoor is therefore not
    // the bonus.
    data->status.bonus = Bonus::Type::None;
    mole->escalator = true;
    EXPECT_FLOAT_EQ(mole->GetBaseSpeed(), 3.0f);
    mole->escalator = false;
    mole->mode = Mole::Mode::ExitIndoor;
    EXPECT_FLOAT_EQ(mole->GetBaseSpeed(), 1.5f);
    mole->mode = Mole::Mode::Free;
    mole->state = Mole::State::Stay;
    EXPECT_FLOAT_EQ(mole->GetBaseSpeed(), 0.0f);
}

TEST_F(MoleTest, HeldTapRunsWhenTheTurnEnds) {
    BootMole();
    int ran = 0;
    mole->rotate = Mole::Rotate::Vertical;
    // The turn is started by hand, so its end scale is set by hand too; using the present one
    // leaves the pose as it was.
    mole->after_scale = mole->contents->localScale();
    mole->reserved_touch_cb = [&] { ++ran; };
    Frames(1);
    EXPECT_EQ(ran, 0);
    ASSERT_TRUE(RunUntil([&] { return mole->rotate == Mole::Rotate::None; }, 500));
    // One more frame is allowed for the held tap to run after the turn has ended.
    Frames(1);
    EXPECT_EQ(ran, 1);
    // The callback is emptied after it has run, so the same tap cannot run twice.
    EXPECT_FALSE(mole->reserved_touch_cb);
}
