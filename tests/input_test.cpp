// Input channels and touch receivers as event traces, through the running loop.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/Layer.h"
#include "core/Manager.h"
#include "core/TouchEvent.h"
#include "core/TouchManager.h"
#include "engine/Components.h"
#include "engine/Input.h"
#include "engine/World.h"
#include "engine/headless/Headless.h"

namespace {
// Places receivers in the scene, feeds pointer events through the input queue and records what
// each receiver reports, so that tests can compare whole sequences and not just totals.
class InputTest : public GameTest {
protected:
    // One entry per event, as name:event, in the order the listeners ran.
    std::vector<std::string> trace;

    // A negative layer stands for the UI layer. The size is in world units around the centre:
    // width 1 at x 0 covers -0.5 to 0.5.
    TouchEvent* Receiver(const std::string& name, engine::Vec2 pos, engine::Vec2 size, bool drag = false,
                         int layer = -1) {
        auto* o = engine::World::CreateObject(name);
        o->layer = layer < 0 ? Layer::UI : layer;
        o->SetLocalPosition({pos.x, pos.y, 0});
        o->AddComponent<engine::BoxCollider2D>()->size = size;
        auto* e = o->AddComponent<TouchEvent>();
        e->use_drag = drag;
        Listen(e, name);
        return e;
    }
    void Listen(TouchEvent* e, const std::string& name) {
        auto add = [&](engine::Event<>& ev, const char* what) {
            // The name is copied because the listener outlives this call; what points to a string
            // literal, so the pointer stays valid.
            ev.AddListener([this, name, what] { trace.push_back(name + ":" + what); });
        };
        add(e->ClickDown, "ClickDown");
        add(e->ClickMove, "ClickMove");
        add(e->ClickUp, "ClickUp");
        add(e->ClickCancel, "ClickCancel");
        add(e->DragStart, "DragStart");
        add(e->Drag, "Drag");
        add(e->DragEnd, "DragEnd");
    }
    // The receivers here stand in one plane seen by the main camera, so both
    // channels look through it.
    static engine::Vec2 Screen(engine::Vec2 world) {
        // A side effect the tests rely on: converting a point also turns the UI channel to the
        // main camera, so it must happen before that channel handles the event.
        if (Manager::instance && Manager::instance->touch_ui) Manager::instance->touch_ui->SetTargetCamera(engine::Camera::main());
        return engine::Camera::main()->WorldToScreenPoint({world.x, world.y, 0});
    }
    // One frame with the pointer pressed, moved or released at a world point.
    void Press(engine::Vec2 w) { engine::Input::QueuePress(Screen(w)); Frames(1); }
    void Hold(engine::Vec2 w) { engine::Input::QueueMove(Screen(w)); Frames(1); }
    void Release(engine::Vec2 w) { engine::Input::QueueRelease(Screen(w)); Frames(1); }
    // Counts whole entries, so the text must match name:event exactly.
    int Count(const std::string& what) const { return static_cast<int>(std::count(trace.begin(), trace.end(), what)); }
};
}  // namespace

// A covers x -0.5 to 0.5 and B 1.5 to 2.5, so the second Hold jumps from one to the other. B
// reports moves but neither ClickDown nor ClickUp, because the press began on A.
TEST_F(InputTest, PressOnASlideOntoBReleaseOnB) {
    Boot();
    Receiver("A", {0, -4}, {1, 1});
    Receiver("B", {2, -4}, {1, 1});
    Press({0, -4});
    Hold({0.1f, -4});
    Hold({2, -4});
    Hold({2.1f, -4});
    Release({2, -4});
    EXPECT_EQ(trace, (std::vector<std::string>{"A:ClickDown", "A:ClickMove", "B:ClickMove", "A:ClickCancel",
                                               "B:ClickMove"}));
    EXPECT_EQ(Count("A:ClickCancel"), 1);
    EXPECT_EQ(Count("B:ClickUp"), 0);
}

TEST_F(InputTest, ReleaseOverEmptySpaceCancelsOnceAndReportsTheTouch) {
    Boot();
    Receiver("A", {0, -4}, {1, 1});
    TouchManager* ui = Manager::instance->touch_ui.get();
    engine::Input::QueuePress(Screen({0, -4}));
    Frames(1);
    engine::Input::QueueMove(Screen({3, -6}));
    Frames(1);
    engine::Input::QueueRelease(Screen({3, -6}));
    // Sample and Update are called by hand in place of a frame, because the test needs the value
    // that Update returns.
    engine::Input::Sample();
    EXPECT_TRUE(ui->Update());  // the press had touched A
    EXPECT_EQ(Count("A:ClickCancel"), 1);
    EXPECT_EQ(ui->state, TouchManager::eState::NEWTRAL);
}

TEST_F(InputTest, PressAndReleaseOnOneReceiverClicks) {
    Boot();
    Receiver("A", {0, -4}, {1, 1});
    Press({0, -4});
    Release({0, -4});
    // With no movement between press and release there is no ClickMove.
    EXPECT_EQ(trace, (std::vector<std::string>{"A:ClickDown", "A:ClickUp"}));
}

TEST_F(InputTest, DragNeedsMoreThanTheSwipeDistance) {
    Boot();
    // D covers x -1 to 1, so the small moves stay on it, while B starts at 2.5 and is reached only
    // by the last ones.
    Receiver("D", {0, -4}, {2, 2}, true);
    Receiver("B", {3, -4}, {1, 1});
    Press({0, -4});
    Hold({0.01f, -4});  // a wobble
    Hold({0.01f, -4});
    // A receiver that uses drag does not report the wobble as ClickMove either.
    EXPECT_EQ(trace, (std::vector<std::string>{"D:ClickDown"}));
    Hold({0.4f, -4});  // moved: DragStart comes in the following frame
    EXPECT_EQ(Count("D:DragStart"), 0);
    Hold({0.5f, -4});
    EXPECT_EQ(Count("D:DragStart"), 1);
    Hold({3, -4});  // over B: still D's drag
    Release({3, -4});
    EXPECT_GE(Count("D:Drag"), 2);
    EXPECT_EQ(Count("D:DragEnd"), 1);
    // Counts cannot be negative, so a sum of 0 means that each of the three is 0.
    EXPECT_EQ(Count("B:ClickUp") + Count("B:ClickMove") + Count("D:ClickCancel"), 0);
}

TEST_F(InputTest, PressOnEmptySpaceLeavesTheChannelNeutral) {
    Boot();
    TouchManager* ui = Manager::instance->touch_ui.get();
    engine::Input::QueuePress(Screen({1, -1}));
    engine::Input::Sample();
    // False tells the caller that the press touched nothing on this channel.
    EXPECT_FALSE(ui->Update());
    EXPECT_EQ(ui->state, TouchManager::eState::NEWTRAL);
}

TEST_F(InputTest, DisablingAReceiverMidPressCancels) {
    Boot();
    TouchEvent* a = Receiver("A", {0, -4}, {1, 1});
    Press({0, -4});
    // The cancel belongs to the disabling; the hold and release that follow on the same spot must
    // add nothing.
    a->SetEnabled(false);
    EXPECT_FALSE(a->GetEnabled());
    Hold({0, -4});
    Release({0, -4});
    EXPECT_EQ(trace, (std::vector<std::string>{"A:ClickDown", "A:ClickCancel"}));
}

TEST_F(InputTest, ChannelsHitOnlyTheirLayersAndNearestFirst) {
    Boot();
    Manager* m = Manager::instance;
    EXPECT_EQ(m->touch_ui->layer_mask, Layer::UIMask);
    EXPECT_EQ(m->touch_m->layer_mask, Layer::MainMask);
    // A world receiver under a UI receiver: the UI channel takes the press and the field is skipped.
    Receiver("W", {0, -4}, {1, 1}, false, Layer::Main);
    TouchEvent* near = Receiver("near", {0, -4}, {1, 1});
    // Same place and size as far, but at z -1 and so nearer to the camera; depth is the difference
    // the channel should go by.
    near->transform()->SetLocalPosition({0, -4, -1});
    Receiver("far", {0, -4}, {1, 1});
    Press({0, -4});
    Release({0, -4});
    // Neither W nor far appears, so one receiver alone got both the press and the release.
    EXPECT_EQ(trace, (std::vector<std::string>{"near:ClickDown", "near:ClickUp"}));
}

TEST_F(InputTest, OverlapColliderLooksAtTenResults) {
    Boot();
    TouchEvent* a = Receiver("A", {0, -4}, {1, 1});
    std::vector<TouchEvent*> others;
    // All eleven overlap A, covering x -0.4 to 0.6 against its -0.5 to 0.5, so only the limit on
    // results can make one of them be missed.
    for (int i = 0; i < 11; ++i) others.push_back(Receiver("o" + std::to_string(i), {0.1f, -4}, {1, 1}));
    EXPECT_TRUE(a->OverlapCollider(others[0]));
    EXPECT_FALSE(a->OverlapCollider(others[10]));  // beyond the buffer
    // A covers x -0.5 to 0.5 and y -4.5 to -3.5: the first point is just inside a corner, the
    // second 0.1 past the right edge.
    EXPECT_TRUE(a->OverlapPoint({0.4f, -4.4f}));
    EXPECT_FALSE(a->OverlapPoint({0.6f, -4}));
}

TEST_F(InputTest, ScriptedTapReachesTheSoilTouchArea) {
    Boot();
    // Uses the game's own touch area in place of a test receiver, so the scene's layers and
    // colliders are checked too.
    auto* soil = engine::World::FindRoot("Manager")->Find("Topology/touch_underground_0")->GetComponent<TouchEvent>();
    ASSERT_NE(soil, nullptr);
    Listen(soil, "soil");
    engine::headless::Runner r;
    std::string err;
    engine::Vec2 s = Screen({1, -5});
    ASSERT_TRUE(engine::headless::ParseScript(
        "0 press " + std::to_string(s.x) + " " + std::to_string(s.y) + "\n20 release " +
            std::to_string(s.x + 5) + " " + std::to_string(s.y) + "\n",
        r.script, err))
        << err;
    // Runs past frame 20, where the script releases the pointer.
    r.frames = 25;
    r.Run();
    EXPECT_EQ(Count("soil:ClickDown"), 1);
    EXPECT_EQ(Count("soil:ClickUp"), 1);
    // The position must follow the release, 5 pixels right of the press: 5 * 9 / 750 = 0.06, so x
    // is 1.06. The tolerance of 0.05 would reject the press position, 1.0.
    EXPECT_NEAR(soil->param.pos.x, 1.0f + 5 * 9.0f / 750.0f, 0.05f);
}

TEST_F(InputTest, WorldPlanePointsMapToTheScreenAndBack) {
    Boot();
    float sx = 0, sy = 0;
    ASSERT_TRUE(WorldPlaneToScreen(1.5f, -5.0f, sx, sy));
    engine::Vec3 w = engine::Camera::main()->ScreenToWorldPoint({sx, sy});
    // The camera gives world coordinates, while the input point was in the manager's local ones,
    // so they are converted before comparing.
    engine::Vec2 local = Manager::ConvLocalPos({w.x, w.y});
    EXPECT_NEAR(local.x, 1.5f, 1e-4);
    EXPECT_NEAR(local.y, -5.0f, 1e-4);
}
