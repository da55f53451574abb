// The main loop: per-frame registry queues, modes, play time, music rotation.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/Data.h"
#include "core/Manager.h"
#include "core/Updater.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "media/SoundManager.h"
#include "town/Bonus.h"
#include "town/Hindrance.h"
#include "town/Item.h"
#include "ui/UI.h"
#include "world/Mole.h"

namespace {
// Drives the main loop frame by frame with Boot and Frames and reads back what Manager did.
// Counter is the probe: once registered, its two counts show which passes reached it. The tests
// fix when a queued add or remove takes effect, which passes run in each mode, and how play time,
// music and the idle timer advance. They share Manager::instance, so each calls Boot before using
// it, and the second argument of Frames sets the frame length in seconds.
struct Counter : Updater {
    int updates = 0, lates = 0;
    void _Update() override { ++updates; }
    void _LateUpdate() override { ++lates; }
};

// Leaves the counter unregistered; a test has to call AddUpdate or AddLateUpdate itself. The name
// matters because the duplicate warning prints it.
Counter* MakeCounter(const char* name) {
    auto* obj = engine::World::CreateObject(name);
    return obj->AddComponent<Counter>();
}
}  // namespace

class LoopTest : public GameTest {};

TEST_F(LoopTest, BootRunsTheStartUpInOrderAndUnloadsTheBootScene) {
    // Created before Boot, or the load and unload lines checked below would be missed.
    engine::LogCapture log;
    Boot(3);
    ASSERT_NE(Manager::instance, nullptr);
    EXPECT_TRUE(Manager::instance->running);
    auto& steps = Manager::startup_log;
    // The whole list is compared, so an added, missing or swapped start-up step fails the test. A
    // new step has to be entered here at its exact place.
    const std::vector<std::string> order = {"time", "instance", "AES::Init", "Layer::Init", "DataHolder::Init",
        "WebMediator::Install", "GameCenterManager::Init", "GPGS::Init", "SpriteAsset::Init", "FontAsset::Init",
        "TextAsset::data", "MaterialAsset::Init", "SoundManager::Init", "Pool::Init", "FixUI::Init",
        "DisplayManager::Init", "Human::Init", "Topology::Init", "Item::Init", "Bonus::Init", "Acorn::Init",
        "Leaf::Init", "UI::SetInstance", "mole", "Topology::Init(Manager)", "Bg::Init", "AnimationManager::Init",
        "touch_ui", "touch_m", "Mole::Init", "UI::Init", "SearchItem::Init", "Hindrance::Init", "Resume", "Music",
        "AdManager::Init", "UIItemGet::FirstCompleted", "WebMediator::CheckGoogleLogin"};
    EXPECT_EQ(steps, order);
    EXPECT_EQ(engine::World::GetScene("loading"), nullptr);
    EXPECT_NE(engine::World::GetScene("map_0"), nullptr);
    EXPECT_TRUE(log.Contains("loading: load map_0"));
    EXPECT_TRUE(log.Contains("loading: unload loading"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(engine::Application::targetFrameRate(), 70);
}

TEST_F(LoopTest, RegistryQueueRules) {
    Boot();
    Manager* m = Manager::instance;
    // Two adds in one frame: registered once, one duplicate warning.
    {
        engine::LogCapture log;
        Counter* a = MakeCounter("a");
        Manager::AddUpdate(a);
        Manager::AddUpdate(a);
        Frames(1);
        // The registry holds handles, so the raw pointer behind each one is compared.
        EXPECT_EQ(std::count_if(m->updates.begin(), m->updates.end(), [&](auto& h) { return h.get() == a; }), 1);
        EXPECT_EQ(log.CountContaining("Add updates duplicate. a"), 1);
        EXPECT_EQ(a->updates, 0);  // appended at the end of the pass
        Frames(1);
        EXPECT_EQ(a->updates, 1);
    }
    // Remove then add in the same frame keeps a registered object registered...
    {
        // Frame 1 registers b at its end, with no update yet. The remove and add then cancel out,
        // and frames 2 and 3 each update it, which makes 2; a real removal and new registration
        // would have lost a frame.
        Counter* b = MakeCounter("b");
        Manager::AddUpdate(b);
        Frames(1);
        Manager::RemoveUpdate(b);
        Manager::AddUpdate(b);
        Frames(2);
        EXPECT_EQ(b->updates, 2);
    }
    // ...and does not register an unregistered one.
    {
        // The same two calls as for b, but with nothing registered before: the pending remove
        // cancels the add, and c stays out.
        Counter* c = MakeCounter("c");
        Manager::RemoveUpdate(c);
        Manager::AddUpdate(c);
        Frames(2);
        EXPECT_EQ(c->updates, 0);
    }
    // Add then remove before the end of the pass leaves it unregistered.
    {
        // Two frames are needed to prove this, because a registered d would get its first update
        // only in the second.
        Counter* d = MakeCounter("d");
        Manager::AddUpdate(d);
        Manager::RemoveUpdate(d);
        Frames(2);
        EXPECT_EQ(d->updates, 0);
    }
    // Removing an object that is not registered is ignored.
    {
        size_t n = m->updates.size();
        Manager::RemoveUpdate(MakeCounter("e"));
        Frames(1);
        EXPECT_EQ(m->updates.size(), n);
    }
}

TEST_F(LoopTest, RegisteredWhilePausedRunsInTheSecondPassAfterResume) {
    Boot();
    Counter* a = MakeCounter("a");
    Manager::Pause();
    Manager::AddUpdate(a);
    // The add stays queued through all three paused frames. Had they taken it in, the first frame
    // after Resume would already update the counter; instead that frame registers it at its end
    // and the next one runs it.
    Frames(3);
    EXPECT_EQ(a->updates, 0);
    Manager::Resume();
    Frames(1);
    EXPECT_EQ(a->updates, 0);
    Frames(1);
    EXPECT_EQ(a->updates, 1);
}

TEST_F(LoopTest, ModeTable) {
    Boot();
    Manager* m = Manager::instance;
    Counter* a = MakeCounter("a");
    // Registered for both passes, with one frame to take effect, so the first row already sees a
    // full pass.
    Manager::AddUpdate(a);
    Manager::AddLateUpdate(a);
    Frames(1);
    struct Row {
        const char* mode;
        std::function<void()> enter, leave;
        // The first flag says whether the update and late update passes run, the second whether
        // the field update does. Screen mode and disabled touch stop only the field update; a
        // pause stops both.
        bool passes, field;
    };
    std::vector<Row> rows = {
        {"running", [] {}, [] {}, true, true},
        {"screen mode", [] { Manager::SetUI(); }, [] { Manager::UnsetUI(); }, true, false},
        {"touch disabled", [] { Manager::DisabledTouch(true); }, [] { Manager::DisabledTouch(false); }, true, false},
        {"paused", [] { Manager::Pause(); }, [] { Manager::Resume(); }, false, false},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.mode);
        r.enter();
        // Taken after the mode is entered, so each row checks only the growth from its own single
        // frame.
        int u = a->updates, l = a->lates;
        // From 0, half a second leaves audio_time at 0.5 if the field update ran. A full second
        // would set it back to 0 and look the same as no update.
        m->audio_time = 0.0f;
        Frames(1, 0.5f);
        EXPECT_EQ(a->updates - u, r.passes ? 1 : 0);
        EXPECT_EQ(a->lates - l, r.passes ? 1 : 0);
        // The field update is where the music count runs.
        EXPECT_EQ(m->audio_time > 0.0f, r.field);
        // Each row undoes its own mode, so the next one starts from the running state.
        r.leave();
    }
    // Screen mode stops the mole's logic and gives it back.
    Manager::SetUI();
    EXPECT_FALSE(m->mole->running);
    Manager::UnsetUI();
    EXPECT_TRUE(m->mole->running);
}

TEST_F(LoopTest, PlayTimeCountsWholeSecondsOnTheWallClock) {
    Boot();
    Manager* m = Manager::instance;
    Data* d = m->data;
    int before = d->settings.play_time;
    // A tick is 100 ns, so 10,500,000 ticks are 1.05 s. One whole second is counted and the stored
    // time moves to now, which drops the other 0.05 s. The frame length of 0 shows that the count
    // does not come from frame time.
    m->time = engine::Clock::NowTicks() - 10'500'000;  // 1.05 s ago
    Frames(1, 0.0f);
    EXPECT_EQ(d->settings.play_time, before + 1);
    EXPECT_EQ(m->time, engine::Clock::NowTicks());
    // Counted also while paused; a jump of the clock is counted in full.
    Manager::Pause();
    engine::Clock::Advance(3600.0);
    Frames(1, 0.0f);
    EXPECT_EQ(d->settings.play_time, before + 1 + 3600);
}

TEST_F(LoopTest, MusicRotation) {
    Boot();
    Manager* m = Manager::instance;
    Data* d = m->data;
    using B = SoundManager::BgmType;
    struct Row {
        int bgm_time;
        B type;
        float dt;
        int want_time;
        B want_type;
    };
    // A track changes on the counted second after bgm_time has reached 300: 299 goes to 300 with
    // the same track, then 300 goes to 0 with the next. Field_3 wraps round to Field_0, and
    // Sleep_0 also leads to Field_0.
    const Row rows[] = {
        {0, B::Field_0, 0.5f, 0, B::Field_0},      // below one second: nothing
        {0, B::Field_0, 1.0f, 1, B::Field_0},
        {299, B::Field_2, 1.0f, 300, B::Field_2},
        {300, B::Field_0, 1.0f, 0, B::Field_1},
        {300, B::Field_2, 1.0f, 0, B::Field_3},
        {300, B::Field_3, 1.0f, 0, B::Field_0},
        {300, B::Sleep_0, 1.0f, 0, B::Field_0},
        {5, B::Field_1, 2.5f, 6, B::Field_1},     // a long frame adds one second, drops the rest
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.bgm_time);
        d->settings.bgm_time = r.bgm_time;
        d->settings.bgm_type = static_cast<int>(r.type);
        // Cleared so that the row's dt alone decides whether a full second is reached.
        m->audio_time = 0.0f;
        Frames(1, r.dt);
        EXPECT_EQ(d->settings.bgm_time, r.want_time);
        EXPECT_EQ(d->settings.bgm_type, static_cast<int>(r.want_type));
        // In the last row 2.5 s counts as one second, and audio_time ends at 0, not 1.5.
        if (r.dt >= 1.0f) {
            EXPECT_EQ(m->audio_time, 0.0f);
        }
    }
}

TEST_F(LoopTest, IdleTimerWaitsForTheParameterHelp) {
    Boot();
    Manager* m = Manager::instance;
    // These 5 seconds pass before the help is achieved, so they count for nothing. Afterwards 4
    // frames of 0.5 s give exactly 2.0, with nothing credited for the earlier wait.
    Frames(10, 0.5f);
    EXPECT_EQ(Manager::GetUntouchedTime(), 0.0f);
    m->data->SetAchieved(Data::Key::HelpParameter);
    Frames(4, 0.5f);
    EXPECT_FLOAT_EQ(Manager::GetUntouchedTime(), 2.0f);
}

TEST_F(LoopTest, MoveTowardsLandsOnTheTargetOrStepsAlongTheLine) {
    Boot();
    Counter* a = MakeCounter("walker");
    a->transform()->SetLocalPosition({0, 0, 7});
    Frames(1, 0.5f);  // speed 1: steps of 0.5
    // The target is 5 away, so a step of 0.5 covers a tenth of the line: 0.3 in x and 0.4 in y.
    // The result is false because the target is not reached, and z keeps its 7.
    EXPECT_FALSE(a->MoveTowards({3, 4}, 0.1f));
    auto p = a->transform()->localPosition();
    EXPECT_NEAR(p.x, 0.3f, 1e-6);
    EXPECT_NEAR(p.y, 0.4f, 1e-6);
    EXPECT_EQ(p.z, 7.0f);
    // About 0.14 from the target, less than one step of 0.5, so the move lands exactly on it and
    // returns true instead of overshooting.
    a->transform()->SetLocalPosition({2.9f, 3.9f, 7});
    EXPECT_TRUE(a->MoveTowards({3, 4}, 0.0f));
    EXPECT_EQ(a->transform()->localPosition(), (engine::Vec3{3, 4, 7}));
}

TEST_F(LoopTest, MusicAndEffectsPlayOnTheSoundSources) {
    Boot();
    ASSERT_NE(SoundManager::instance, nullptr);
    EXPECT_EQ(SoundManager::instance->Source(SoundManager::Type::Bgm)->clip, "Sound/bgm_field_0");
    EXPECT_TRUE(SoundManager::instance->Source(SoundManager::Type::Bgm)->clipPlaying());
    SoundManager::PlaySe(SoundManager::SeType::Beep_0);
    // Guards the back() call below, which needs at least one shot.
    ASSERT_FALSE(SoundManager::instance->Source(SoundManager::Type::Se)->shots().empty());
    EXPECT_EQ(SoundManager::instance->Source(SoundManager::Type::Se)->shots().back().clip, "Sound/se_beep_0");
    // The rotation's cross-fade ends on the track stored meanwhile.
    Manager* m = Manager::instance;
    // Puts the count at its limit, so the next full second switches the track.
    m->data->settings.bgm_time = 300;
    m->audio_time = 0.0f;
    Frames(1, 1.0f);
    EXPECT_EQ(m->data->settings.bgm_type, static_cast<int>(SoundManager::BgmType::Field_1));
    // The stored type changes at once, but the clip is checked only after these 11 seconds, which
    // give the cross-fade time to end. The count restarts from 0 and stays far below 300, so no
    // second switch can happen meanwhile.
    Frames(11, 1.0f);
    EXPECT_EQ(SoundManager::instance->Source(SoundManager::Type::Bgm)->clip, "Sound/bgm_field_1");
}
