// Tween routines frame by frame, clip operations and the animation registry.
#include <gtest/gtest.h>

#include <functional>

#include "TestSupport.h"
#include "core/AnimationManager.h"
#include "core/Manager.h"
#include "core/Title.h"
#include "core/Utils.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace {
struct Host : engine::Component {
    std::vector<int> events;
    bool OnClipEvent(const std::string& name, int arg) override {
        if (name != "Pulse") return false;
        events.push_back(arg);
        return true;
    }
};

class AnimTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGameForTests(); }
    void TearDown() override { ResetGameForTests(); }
    static constexpr float kDt = 1.0f / 70.0f;
    Host* MakeHost() { return engine::World::CreateObject("host")->AddComponent<Host>(); }
    static void Frame(float dt = kDt) { engine::World::Frame(dt); }
};
}  // namespace

TEST_F(AnimTest, ScallingShowsEachStepThenExactlyTheEnd) {
    Host* h = MakeHost();
    auto* t = h->transform();
    bool done = false;
    h->StartCoroutine(Utils::Scalling(t, 0, 1, 0.01f, 0.1f, [&] { done = true; }));
    std::vector<float> seen{t->localScale().x};
    while (!done && seen.size() < 30) {
        Frame();
        seen.push_back(t->localScale().x);
    }
    const std::vector<float> want = {0, 0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 1};
    ASSERT_EQ(seen.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(seen[i], want[i], 1e-5) << i;
    EXPECT_EQ(seen.back(), 1.0f);
    EXPECT_EQ(t->localScale().z, 1.0f);
}

TEST_F(AnimTest, BlinkAlternatesEveryTenthOfASecond) {
    Host* h = MakeHost();
    auto* sr = h->gameObject()->AddComponent<engine::SpriteRenderer>();
    h->StartCoroutine(Utils::Blink(sr, 1.0f, 5));
    std::vector<float> seen{sr->color.a};
    for (int i = 0; i < 5; ++i) {
        Frame(0.1f);
        seen.push_back(sr->color.a);
    }
    const std::vector<float> want = {0.1f, 1, 0.1f, 1, 0.1f, 1};
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(seen[i], want[i], 1e-5) << i;
    Host* z = MakeHost();
    auto* sz = z->gameObject()->AddComponent<engine::SpriteRenderer>();
    sz->color.a = 0.4f;
    z->StartCoroutine(Utils::Blink(sz, 0.7f, 0));
    EXPECT_EQ(sz->color.a, 0.7f);
}

TEST_F(AnimTest, RoundTripCountsLegs) {
    struct Row {
        int count;
        int frames;
        bool done;
        engine::Vec2 at;
    };
    for (Row r : {Row{0, 0, true, {0, 0}}, Row{1, 40, true, {0, 1}}, Row{-1, 400, false, {0, 0}}}) {
        SCOPED_TRACE(r.count);
        Host* h = MakeHost();
        bool done = false;
        auto id = h->StartCoroutine(Utils::RoundTrip(h->transform(), {0, 0}, {0, 1}, [&] { done = true; }, 0.25f, 0, r.count));
        for (int i = 0; i < r.frames; ++i) Frame(0.05f);
        EXPECT_EQ(done, r.done);
        if (r.done) {
            EXPECT_EQ(h->transform()->localPosition().xy(), r.at);
        } else {
            EXPECT_TRUE(engine::Scheduler::IsRunning(id));
            Utils::StopCoroutine(h, id);
            EXPECT_FALSE(id);
        }
    }
}

TEST_F(AnimTest, MoveShakeDelayAndScallingRound) {
    Host* h = MakeHost();
    auto* t = h->transform();
    t->SetLocalPosition({0, 0, 3});
    int calls = 0;
    h->StartCoroutine(Utils::Move(t, {0, 0}, {2, 4}, [&] { ++calls; }, 0, 1));
    EXPECT_EQ(t->localPosition(), (engine::Vec3{2, 4, 3}));
    EXPECT_EQ(calls, 1);
    h->StartCoroutine(Utils::Move(t, {0, 0}, {2, 0}, [&] { ++calls; }, 1.0f, 1));
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    EXPECT_NEAR(t->localPosition().x, 1.0f, 1e-4);
    for (int i = 0; i < 6; ++i) Frame(0.1f);
    EXPECT_EQ(t->localPosition().x, 2.0f);
    EXPECT_EQ(calls, 2);

    h->StartCoroutine(Utils::Shake(t, 5.0f, 0.02f, 4, [&] { ++calls; }));
    for (int i = 0; i < 6; ++i) Frame(0.05f);
    EXPECT_EQ(t->localPosition().x, 5.0f);
    EXPECT_EQ(calls, 3);

    h->StartCoroutine(Utils::ScallingRound(t, 1, 2, 0.01f, 0.5f, 0, 0, [&] { ++calls; }));
    EXPECT_EQ(calls, 4);
    h->StartCoroutine(Utils::Delay(0.3f, [&] { ++calls; }));
    Frame(0.2f);
    EXPECT_EQ(calls, 4);
    Frame(0.2f);
    EXPECT_EQ(calls, 5);
    engine::RoutineId empty;
    Utils::StopCoroutine(h, empty);
    EXPECT_FALSE(empty);
}

TEST_F(AnimTest, ClipPlaysItsTracksAndEvents) {
    Host* h = MakeHost();
    auto* anim = h->gameObject()->AddComponent<engine::Animation>();
    anim->clips = {"test_pulse"};
    Utils::Pause(anim, nullptr);  // no current clip: nothing
    Utils::Play(anim, "test_pulse", 1.0f, 0.0f);
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    EXPECT_NEAR(h->transform()->localScale().x, 1.2f, 1e-4);
    EXPECT_EQ(h->events, (std::vector<int>{7}));
    Utils::Pause(anim, nullptr);
    for (int i = 0; i < 3; ++i) Frame(0.1f);
    EXPECT_NEAR(h->transform()->localScale().x, 1.2f, 1e-4);
    Utils::Restart(anim, -1.0f);
    for (int i = 0; i < 2; ++i) Frame(0.1f);
    EXPECT_NEAR(h->transform()->localScale().x, 1.12f, 1e-4);
}

// A track's object is found by path once and found again when a rename, a
// move, a reorder or a destroy request changes where the path leads.
TEST_F(AnimTest, TrackFollowsItsPathThroughRenamesAndMoves) {
    Host* h = MakeHost();
    engine::Object* root = h->gameObject();
    engine::Object* arm = engine::World::CreateObject("arm", root);
    engine::Object* hand = engine::World::CreateObject("hand", arm);
    engine::Object* other = engine::World::CreateObject("hand", arm);
    engine::Object* leg = engine::World::CreateObject("leg", root);
    auto* anim = root->AddComponent<engine::Animation>();
    anim->clips = {"test_path"};
    ASSERT_TRUE(anim->Play("test_path"));
    // Which of the two hands the frame's track set (null: neither).
    engine::Handle<engine::Object> hands[] = {hand, other};
    auto moved = [&]() -> engine::Object* {
        for (auto& o : hands)
            if (o) o->SetLocalPosition({0, 0, 0});
        Frame();
        engine::Object* got = nullptr;
        for (auto& o : hands)
            if (o && o->localPosition().x == 3.0f) {
                EXPECT_EQ(got, nullptr);
                got = o.get();
            }
        return got;
    };
    EXPECT_EQ(moved(), hand);
    struct Step {
        const char* what;
        std::function<void()> change;
        engine::Object* target;
    } steps[] = {
        {"rename the first hand", [&] { hand->name = "paw"; }, other},
        {"rename it back", [&] { hand->name = "hand"; }, hand},
        {"the second hand first", [&] { other->SetSiblingIndex(0); }, other},
        {"rename the arm", [&] { arm->name = "wing"; }, nullptr},
        {"rename the arm back", [&] { arm->name = "arm"; }, other},
        {"the second hand under the leg", [&] { other->SetParent(leg); }, hand},
        {"the first hand under the leg too", [&] { hand->SetParent(leg); }, nullptr},
        {"the leg is the arm now", [&] { leg->name = "arm"; arm->name = "x"; }, other},
        {"the second hand waits to be destroyed", [&] { engine::World::Destroy(other); }, hand},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        EXPECT_EQ(moved(), s.target);
        EXPECT_EQ(moved(), s.target);  // and stays so
    }
}

TEST_F(AnimTest, RegistryPauseAndResume) {
    AnimationManager::Pause();  // no registry: nothing
    AnimationManager::Init();
    AnimationManager* first = AnimationManager::instance;
    AnimationManager::Init();
    EXPECT_EQ(AnimationManager::instance, first);

    Host* h = MakeHost();
    auto* anim = h->gameObject()->AddComponent<engine::Animation>();
    anim->clips = {"test_pulse"};
    auto* entry = AnimationManager::Add(anim, "test_pulse");
    // Played while paused: not started, but recorded as playing.
    AnimationManager::Pause();
    AnimationManager::Play(entry, "test_pulse", -1.0f, 0.5f);
    EXPECT_FALSE(anim->IsPlaying("test_pulse"));
    EXPECT_TRUE(entry->isPlaying);
    AnimationManager::Resume();
    EXPECT_EQ(anim->GetState("test_pulse")->speed, 1.0f);  // the registration speed

    // Played at -1, then a global pause and resume: back at the registration speed.
    AnimationManager::Play(entry, "test_pulse", -1.0f, 0.5f);
    EXPECT_TRUE(anim->IsPlaying("test_pulse"));
    AnimationManager::Pause();
    EXPECT_EQ(anim->GetState("test_pulse")->speed, 0.0f);
    AnimationManager::Resume();
    EXPECT_EQ(anim->GetState("test_pulse")->speed, 1.0f);

    // An entry paused on its own stays frozen through a global pause and resume.
    AnimationManager::Pause(entry, "", 0);
    AnimationManager::Pause();
    AnimationManager::Resume();
    EXPECT_EQ(anim->GetState("test_pulse")->speed, 0.0f);

    // A destroyed animator is dropped with a warning.
    engine::LogCapture log;
    auto* obj = engine::World::CreateObject("animated");
    auto* animator = obj->AddComponent<engine::Animator>();
    AnimationManager::Add(animator);
    engine::World::Destroy(obj);
    Frame();
    AnimationManager::Pause();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[Pause] Not exist Animator."));
    EXPECT_TRUE(AnimationManager::instance->animators.empty());
    auto* obj2 = engine::World::CreateObject("animated2");
    AnimationManager::Add(obj2->AddComponent<engine::Animator>());
    engine::World::Destroy(obj2);
    Frame();
    AnimationManager::Resume();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[Resume] Not exist Animator."));
}

TEST_F(AnimTest, AnimatorPlayNeedsAnActiveObject) {
    auto* obj = engine::World::CreateObject("a");
    auto* animator = obj->AddComponent<engine::Animator>();
    obj->SetActive(false);
    Utils::Play(animator, "walk", 2.0f, 0.0f);
    EXPECT_EQ(animator->GetFloat("Speed"), 0.0f);
    obj->SetActive(true);
    Utils::Play(animator, "walk", 2.0f, 0.0f);
    EXPECT_EQ(animator->GetFloat("Speed"), 2.0f);
    Utils::Stop(animator);
    EXPECT_EQ(animator->GetFloat("Speed"), 0.0f);
}

TEST_F(AnimTest, TitleFadesInOverAHundredFrames) {
    for (Data::Lang lang : {Data::Lang::Ja, Data::Lang::De}) {
        auto* root = engine::World::CreateObject("title");
        root->SetActive(false);
        auto* contents = engine::World::CreateObject("contents", root);
        auto* title = root->AddComponent<Title>();
        for (int i = 0; i < 8; ++i) {
            auto* logo = engine::World::CreateObject("logo" + std::to_string(i), contents);
            title->title.emplace_back(logo->AddComponent<engine::SpriteRenderer>());
        }
        title->title_sub = engine::World::CreateObject("sub", contents)->AddComponent<engine::SpriteRenderer>();
        title->lang = lang;
        root->SetActive(true);
        EXPECT_EQ(contents->localPosition().y, lang == Data::Lang::Ja ? 0.0f : 1.0f);
        for (int i = 0; i < 50; ++i) Frame(0.5f);
        auto* logo = title->title[static_cast<int>(lang)].get();
        EXPECT_NEAR(logo->color.a, 0.5f, 1e-4);
        EXPECT_FALSE(title->title[static_cast<int>(Data::Lang::Ko)]->gameObject()->activeSelf());
        float wave = logo->GetMaterial()->GetFloat(Title::SinWave);
        EXPECT_TRUE(wave >= 0.1f && wave <= 0.3f) << wave;
        engine::World::Destroy(root);
        Frame();
    }
}

TEST_F(AnimTest, ParticlesStopAfterTheirDurationUnlessLooping) {
    auto* o = engine::World::CreateObject("fx");
    auto* once = o->AddComponent<engine::ParticleSystem>();
    auto* loop = o->AddComponent<engine::ParticleSystem>();
    once->duration = 0.5f;
    loop->duration = 0.5f;
    loop->loop = true;
    int stopped = 0;
    once->onStopped.push_back([&] { ++stopped; });
    once->Play();
    loop->Play();
    for (int i = 0; i < 4; ++i) Frame(0.1f);
    EXPECT_TRUE(once->isPlaying());
    Frame(0.1f);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(stopped, 1);
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    EXPECT_TRUE(loop->isPlaying());
    loop->Stop();
    EXPECT_FALSE(loop->isPlaying());
}
