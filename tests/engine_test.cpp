// Engine semantics the game relies on: routines, deferred destroy, handles,
// hierarchy, content loading errors.
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace {
struct Owner : engine::Component {
    std::vector<int> trace;
    int* destroyed_flag = nullptr;
    void OnDestroy() override {
        if (destroyed_flag) *destroyed_flag += 1;
    }
};

engine::Routine Steps(std::vector<int>& out, float wait) {
    out.push_back(1);
    co_await engine::WaitForSeconds(wait);
    out.push_back(2);
    co_await engine::NextFrame{};
    out.push_back(3);
}

engine::Routine Inner(std::vector<int>& out) {
    out.push_back(10);
    co_await engine::NextFrame{};
    out.push_back(11);
}

engine::Routine Outer(std::vector<int>& out) {
    out.push_back(1);
    co_await Inner(out);
    out.push_back(2);
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGameForTests(); }
    void TearDown() override { ResetGameForTests(); }
    Owner* MakeOwner() { return engine::World::CreateObject("owner")->AddComponent<Owner>(); }
};
}  // namespace

TEST_F(EngineTest, RoutineRunsToItsFirstWaitInsideTheStartCall) {
    Owner* o = MakeOwner();
    o->StartCoroutine(Steps(o->trace, 0.3f));
    EXPECT_EQ(o->trace, (std::vector<int>{1}));
    // 0.1 s frames: 0.3 s pass after the third frame.
    engine::World::Frame(0.1f);
    engine::World::Frame(0.1f);
    EXPECT_EQ(o->trace, (std::vector<int>{1}));
    engine::World::Frame(0.1f);
    EXPECT_EQ(o->trace, (std::vector<int>{1, 2}));
    engine::World::Frame(0.1f);
    EXPECT_EQ(o->trace, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(engine::Scheduler::Count(), 0);
}

TEST_F(EngineTest, WaitOfZeroResumesNextFrameAndScaledTimeCounts) {
    Owner* o = MakeOwner();
    o->StartCoroutine(Steps(o->trace, 0.0f));
    engine::World::Frame(0.0f);
    EXPECT_EQ(o->trace, (std::vector<int>{1, 2}));
    // Time scale 0 freezes a timed wait.
    Owner* p = MakeOwner();
    engine::Time::setTimeScale(0.0f);
    p->StartCoroutine(Steps(p->trace, 0.5f));
    for (int i = 0; i < 5; ++i) engine::World::Frame(0.2f);
    EXPECT_EQ(p->trace, (std::vector<int>{1}));
    engine::Time::setTimeScale(1.0f);
    for (int i = 0; i < 2; ++i) engine::World::Frame(0.2f);
    EXPECT_EQ(p->trace, (std::vector<int>{1}));
    engine::World::Frame(0.2f);
    EXPECT_EQ(p->trace, (std::vector<int>{1, 2}));
}

TEST_F(EngineTest, NestedRoutineRunsAsAStepOfItsCaller) {
    Owner* o = MakeOwner();
    o->StartCoroutine(Outer(o->trace));
    EXPECT_EQ(o->trace, (std::vector<int>{1, 10}));
    engine::World::Frame(0.1f);
    EXPECT_EQ(o->trace, (std::vector<int>{1, 10, 11, 2}));
}

TEST_F(EngineTest, RoutineStopsWithItsOwnersObject) {
    // Deactivated owner: stops at once; reactivating does not bring it back.
    Owner* o = MakeOwner();
    o->StartCoroutine(Steps(o->trace, 0.1f));
    o->gameObject()->SetActive(false);
    o->gameObject()->SetActive(true);
    for (int i = 0; i < 5; ++i) engine::World::Frame(0.1f);
    EXPECT_EQ(o->trace, (std::vector<int>{1}));
    // Parent deactivated: same.
    Owner* c = MakeOwner();
    auto* parent = engine::World::CreateObject("parent");
    c->gameObject()->SetParent(parent);
    c->StartCoroutine(Steps(c->trace, 0.1f));
    parent->SetActive(false);
    for (int i = 0; i < 5; ++i) engine::World::Frame(0.1f);
    EXPECT_EQ(c->trace, (std::vector<int>{1}));
    // Disabling the component alone does not stop it.
    Owner* d = MakeOwner();
    d->StartCoroutine(Steps(d->trace, 0.1f));
    d->SetEnabled(false);
    for (int i = 0; i < 3; ++i) engine::World::Frame(0.1f);
    EXPECT_EQ(d->trace, (std::vector<int>{1, 2, 3}));
    // Starting on an inactive owner does nothing, not even the first step.
    Owner* e = MakeOwner();
    e->gameObject()->SetActive(false);
    e->StartCoroutine(Steps(e->trace, 0.1f));
    EXPECT_TRUE(e->trace.empty());
    // Destroyed owner.
    Owner* f = MakeOwner();
    std::vector<int> f_trace;
    f->StartCoroutine(Steps(f_trace, 0.1f));
    engine::World::Destroy(f->gameObject());
    for (int i = 0; i < 3; ++i) engine::World::Frame(0.1f);
    EXPECT_EQ(f_trace, (std::vector<int>{1}));
    EXPECT_EQ(engine::Scheduler::Count(), 0);
}

TEST_F(EngineTest, StopByIdEndsOnlyThatRoutine) {
    Owner* o = MakeOwner();
    std::vector<int> other;
    auto id = o->StartCoroutine(Steps(o->trace, 0.1f));
    o->StartCoroutine(Steps(other, 0.1f));
    o->StopCoroutine(id);
    for (int i = 0; i < 3; ++i) engine::World::Frame(0.1f);
    EXPECT_EQ(o->trace, (std::vector<int>{1}));
    EXPECT_EQ(other, (std::vector<int>{1, 2, 3}));
}

TEST_F(EngineTest, DestroyIsDeferredAndHandlesReadNullAfterwards) {
    int destroyed = 0;
    Owner* o = MakeOwner();
    o->destroyed_flag = &destroyed;
    auto* child = engine::World::CreateObject("child", o->gameObject());
    engine::Handle<engine::Object> h_obj(o->gameObject());
    engine::Handle<engine::Object> h_child(child);
    engine::Handle<Owner> h_comp(o);
    // A handler that destroys its own object and goes on using its fields.
    engine::World::Destroy(o->gameObject());
    o->trace.push_back(42);
    EXPECT_TRUE(h_obj);
    EXPECT_EQ(h_comp->trace.back(), 42);
    EXPECT_EQ(destroyed, 0);
    engine::World::Frame(0.1f);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(h_obj);
    EXPECT_FALSE(h_child);
    EXPECT_EQ(h_comp.get(), nullptr);
    EXPECT_EQ(engine::World::FindRoot("owner"), nullptr);
}

TEST_F(EngineTest, FindByPathAndRootsByName) {
    auto* root = engine::World::CreateObject("root");
    auto* a = engine::World::CreateObject("a", root);
    auto* b1 = engine::World::CreateObject("b", a);
    engine::World::CreateObject("b", a);
    auto* c = engine::World::CreateObject("c", b1);
    a->SetActive(false);
    EXPECT_EQ(root->Find("a/b/c"), c);  // inactive ones included, first of each name
    EXPECT_EQ(root->Find("a/x"), nullptr);
    EXPECT_EQ(engine::World::FindRoot("root"), root);
    root->SetActive(false);
    EXPECT_EQ(engine::World::FindRoot("root"), nullptr);  // active roots only
}

TEST_F(EngineTest, WorldTransformsThroughParents) {
    auto* p = engine::World::CreateObject("p");
    p->SetLocalPosition({10, 0, 0});
    p->SetLocalEulerZ(90);
    p->SetLocalScale({2, 2, 1});
    auto* c = engine::World::CreateObject("c", p);
    c->SetLocalPosition({1, 0, 0});
    auto w = c->position();
    EXPECT_NEAR(w.x, 10.0f, 1e-5);
    EXPECT_NEAR(w.y, 2.0f, 1e-5);
    auto back = p->InverseTransformPoint(w);
    EXPECT_NEAR(back.x, 1.0f, 1e-5);
    EXPECT_NEAR(back.y, 0.0f, 1e-5);
    c->SetLocalEulerZ(-30);
    EXPECT_FLOAT_EQ(c->localEulerZ(), 330.0f);
}

// World placements are kept between reads: every way of moving an object or
// one above it is seen below it, however deep and whatever was read before.
TEST_F(EngineTest, KeptWorldPlacementsFollowEveryMove) {
    auto* a = engine::World::CreateObject("a");
    auto* b = engine::World::CreateObject("b", a);
    auto* c = engine::World::CreateObject("c", b);
    auto* other = engine::World::CreateObject("other");
    other->SetLocalPosition({0, 100, 0});
    c->SetLocalPosition({1, 0, 0});
    auto at = [&](float x, float y, const char* step) {
        const engine::Vec3 p = c->position();
        EXPECT_NEAR(p.x, x, 1e-4) << step;
        EXPECT_NEAR(p.y, y, 1e-4) << step;
    };
    at(1, 0, "start");
    a->SetLocalPosition({10, 0, 0});
    at(11, 0, "top moved");
    b->SetLocalEulerZ(90);
    at(10, 1, "middle turned");
    a->SetLocalScale({2, 2, 1});
    at(10, 2, "top scaled");
    b->SetEulerZ(0);
    at(12, 0, "middle turned back in the world");
    b->SetPosition({0, 0, 0});
    at(2, 0, "middle placed in the world");
    b->SetParent(other);
    at(-4, 100, "middle under another, its local place kept");
    b->SetParent(a, true);
    at(-4, 100, "back, kept where it was in the world");
    a->SetLocalPosition({20, 0, 0});
    at(6, 100, "top moved again");
    c->SetParent(nullptr);
    at(1, 0, "bottom made a root");
}

TEST_F(EngineTest, ContentErrorsNameTheFileAndObject) {
    engine::LogCapture log;
    nlohmann::json desc = {{"name", "thing"},
                           {"components", {{{"type", "NoSuchType"}}, {{"type", "SpriteRenderer"}, {"bogus", 1}}}}};
    engine::Object* o = engine::Content::Instantiate(desc, nullptr, "resources/Prefab/thing.json");
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "resources/Prefab/thing.json: thing: unknown component type 'NoSuchType'"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "thing: unknown field 'bogus' of SpriteRenderer"));
}
