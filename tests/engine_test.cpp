// Engine semantics the game relies on: routines, deferred destroy, handles,
// hierarchy, content loading errors.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/SceneIndex.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace {
// Drives the engine by hand, one World::Frame at a time with a chosen step, and compares what
// components and routines wrote into a trace with the expected order. Routines hang on an Owner
// and write numbers; Tracer and Quiet write their engine calls into a vector owned by the test.
// The remaining cases check state the engine keeps between frames: handles, world placements,
// active flags and pending destroys. A reset before and after each case keeps objects from leaking
// into the next.
struct Owner : engine::Component {
    std::vector<int> trace;
    // Counter in the test body. It stays null in owners that live until TearDown, by which time
    // such a local is gone.
    int* destroyed_flag = nullptr;
    void OnDestroy() override {
        if (destroyed_flag) *destroyed_flag += 1;
    }
};

// Writes 1 inside the start call, 2 once the wait is over and 3 one frame later. The routine keeps
// a reference to the vector, so the vector must outlive it.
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
    // Inner runs at once up to its own wait, and this routine goes on in the same frame in which
    // Inner ends.
    co_await Inner(out);
    out.push_back(2);
}

// Records its engine calls in a shared trace.
struct Tracer : engine::Component {
    std::vector<std::string>* trace = nullptr;
    std::string tag;
    std::function<void()> on_update;
    void Note(const char* call) {
        // The trace can still be null: on an active object the awake call comes inside
        // AddComponent, before the test has set the field.
        if (trace) trace->push_back(tag + " " + call);
    }
    void OnAwake() override { Note("awake"); }
    void OnStart() override { Note("start"); }
    void OnUpdate() override {
        Note("update");
        if (on_update) on_update();
    }
    void OnLateUpdate() override { Note("late"); }
};
// Nothing to do in a frame once started.
struct Quiet : engine::Component {
    std::vector<std::string>* trace = nullptr;
    std::string tag;
    void OnStart() override {
        if (trace) trace->push_back(tag + " start");
    }
};
// The trait is worked out from the type at compile time: Quiet overrides just OnStart, while
// Tracer has per-frame calls.
static_assert(engine::NoFrameCalls<Quiet> && !engine::NoFrameCalls<Tracer>);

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
    // The third step needs a frame of its own, since NextFrame does not resume in the frame that
    // reached it.
    engine::World::Frame(0.1f);
    EXPECT_EQ(o->trace, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(engine::Scheduler::Count(), 0);
}

TEST_F(EngineTest, WaitOfZeroResumesNextFrameAndScaledTimeCounts) {
    Owner* o = MakeOwner();
    o->StartCoroutine(Steps(o->trace, 0.0f));
    // Even a frame of zero length ends a zero wait.
    engine::World::Frame(0.0f);
    EXPECT_EQ(o->trace, (std::vector<int>{1, 2}));
    // Time scale 0 freezes a timed wait.
    Owner* p = MakeOwner();
    engine::Time::setTimeScale(0.0f);
    p->StartCoroutine(Steps(p->trace, 0.5f));
    // Five frames of 0.2 s at scale 0 add nothing to the 0.5 s wait.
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
    // One frame is enough for both 11 and 2: the caller does not lose a frame when the inner
    // routine ends.
    engine::World::Frame(0.1f);
    EXPECT_EQ(o->trace, (std::vector<int>{1, 10, 11, 2}));
}

TEST_F(EngineTest, RoutineStopsWithItsOwnersObject) {
    // Deactivated owner: stops at once; reactivating does not bring it back.
    Owner* o = MakeOwner();
    o->StartCoroutine(Steps(o->trace, 0.1f));
    // No frame runs between off and on, so the stop has to happen inside SetActive and not at the
    // next frame.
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
    // The trace lives outside the owner here, since the owner's own vector dies with it before the
    // check.
    std::vector<int> f_trace;
    f->StartCoroutine(Steps(f_trace, 0.1f));
    engine::World::Destroy(f->gameObject());
    for (int i = 0; i < 3; ++i) engine::World::Frame(0.1f);
    EXPECT_EQ(f_trace, (std::vector<int>{1}));
    // Stopped routines leave the scheduler as well as finished ones; nothing started above may
    // remain listed.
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
    // Destroy just queues the object: handles still resolve, and OnDestroy has not run, until a
    // frame carries it out.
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
    // The child's (1, 0) is scaled to (2, 0), turned by 90 degrees to (0, 2) and shifted to (10,
    // 2).
    auto w = c->position();
    EXPECT_NEAR(w.x, 10.0f, 1e-5);
    EXPECT_NEAR(w.y, 2.0f, 1e-5);
    auto back = p->InverseTransformPoint(w);
    EXPECT_NEAR(back.x, 1.0f, 1e-5);
    EXPECT_NEAR(back.y, 0.0f, 1e-5);
    // A negative angle is read back as its positive equivalent, so -30 comes out as 330.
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
    // Reading the position at each step fills the kept value, so a move that failed to invalidate
    // it would show as the old place in the next check.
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
    // With a at 10 and scaled by 2, world x 0 gives b the local x (0 - 10) / 2 = -5, so c is at 10
    // + 2 * (-5 + 1) = 2.
    b->SetPosition({0, 0, 0});
    at(2, 0, "middle placed in the world");
    // The local -5 now counts from (0, 100) with scale 1: c is at -5 + 1 = -4.
    b->SetParent(other);
    at(-4, 100, "middle under another, its local place kept");
    // With true, the local values are worked out anew: x becomes (-5 - 10) / 2 = -7.5 and the
    // scale 0.5, to cancel the parent's 2.
    b->SetParent(a, true);
    at(-4, 100, "back, kept where it was in the world");
    a->SetLocalPosition({20, 0, 0});
    at(6, 100, "top moved again");
    // Without the flag, c keeps its local (1, 0), which is now also its world place.
    c->SetParent(nullptr);
    at(1, 0, "bottom made a root");
}

TEST_F(EngineTest, ContentErrorsNameTheFileAndObject) {
    engine::LogCapture log;
    // Two mistakes in one description: each is logged on its own, and the object is still made.
    nlohmann::json desc = {{"name", "thing"},
                           {"components", {{{"type", "NoSuchType"}}, {{"type", "SpriteRenderer"}, {"bogus", 1}}}}};
    engine::Object* o = engine::Content::Instantiate(desc, nullptr, "resources/Prefab/thing.json");
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "resources/Prefab/thing.json: thing: unknown component type 'NoSuchType'"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "thing: unknown field 'bogus' of SpriteRenderer"));
}

// The flag kept per object must follow every change of the chain above it.
TEST_F(EngineTest, ActiveInHierarchyFollowsTogglesMovesAndDestroys) {
    auto* root = engine::World::CreateObject("root");
    auto* a = engine::World::CreateObject("a", root);
    auto* b = engine::World::CreateObject("b", a);
    auto* off = engine::World::CreateObject("off");
    off->SetActive(false);
    auto* c = engine::World::CreateObject("c", off);  // made under an inactive parent
    auto* d = engine::World::CreateObject("d", c);
    std::vector<std::string> trace;
    auto* q = d->AddComponent<Tracer>();
    // d starts below an inactive object, so its awake is held back and is caught in the trace set
    // here.
    q->trace = &trace;
    q->tag = "d";
    auto chain = [&] {
        std::string s;
        for (auto* o : {root, a, b, off, c, d}) s += o->activeInHierarchy() ? '1' : '0';
        return s;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* want;  // root a b off c d
    } steps[] = {
        {"start", [] {}, "111000"},
        {"root off", [&] { root->SetActive(false); }, "000000"},
        {"root on", [&] { root->SetActive(true); }, "111000"},
        {"a off, root toggled", [&] { a->SetActive(false); root->SetActive(false); root->SetActive(true); }, "100000"},
        {"a on", [&] { a->SetActive(true); }, "111000"},
        {"b under the inactive one", [&] { b->SetParent(off); }, "110000"},
        {"b back", [&] { b->SetParent(a, true); }, "111000"},
        {"c out to the root", [&] { c->SetParent(root); }, "111011"},
        {"c off, then to the top", [&] { c->SetActive(false); c->SetParent(nullptr); }, "111000"},
        {"c on at the top", [&] { c->SetActive(true); }, "111011"},
        {"c under b, b off", [&] { c->SetParent(b); b->SetActive(false); }, "110000"},
        {"b on, off on", [&] { b->SetActive(true); off->SetActive(true); }, "111111"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        EXPECT_EQ(chain(), s.want);
        // The kept flag is checked against a fresh walk up the parents: an object is active when
        // it and everything above it are themselves switched on.
        for (auto* o : {root, a, b, off, c, d}) {
            bool walk = true;
            for (auto* p = o; p; p = p->parent()) walk = walk && p->activeSelf();
            EXPECT_EQ(o->activeInHierarchy(), walk) << o->name;
        }
    }
    // d woke when c first came out from under `off`, once.
    EXPECT_EQ(trace, (std::vector<std::string>{"d awake"}));
    EXPECT_TRUE(q->isActiveAndEnabled());

    // Waiting to be destroyed: not live, and neither is anything below.
    engine::World::Destroy(b);
    EXPECT_TRUE(engine::SceneIndex::Live(a));
    EXPECT_FALSE(engine::SceneIndex::Live(b));
    EXPECT_FALSE(engine::SceneIndex::Live(d));
    // Counts the object passed to Destroy, not the c and d below it.
    EXPECT_EQ(engine::World::destroysPending(), 1u);
    engine::Handle<engine::Object> hd(d);
    engine::World::Frame(0.1f);
    EXPECT_FALSE(hd);
    EXPECT_EQ(engine::World::destroysPending(), 0u);
    EXPECT_TRUE(engine::SceneIndex::Live(a));
    // Live asks for an active object too, not just for one that is not being destroyed.
    a->SetActive(false);
    EXPECT_FALSE(engine::SceneIndex::Live(a));
}

// Start, Update and LateUpdate run in creation order; the kinds with nothing
// to do in a frame are started in their place and then left alone; what is
// made during a pass waits for the next frame.
TEST_F(EngineTest, FramePassesKeepCreationOrder) {
    std::vector<std::string> trace;
    auto tracer = [&](engine::Object* o, const char* tag) {
        auto* t = o->AddComponent<Tracer>();
        t->trace = &trace;
        t->tag = tag;
        return t;
    };
    auto quiet = [&](engine::Object* o, const char* tag) {
        auto* q = o->AddComponent<Quiet>();
        q->trace = &trace;
        q->tag = tag;
        return q;
    };
    auto* o = engine::World::CreateObject("o");
    auto* sleeper = engine::World::CreateObject("sleeper");
    sleeper->SetActive(false);
    Tracer* t1 = tracer(o, "t1");
    quiet(o, "q1");
    quiet(sleeper, "q2");
    tracer(o, "t2");
    // Limits the changes to the first update. The lambda holds references to locals, so t1 must
    // not update after the body has returned.
    bool first = true;
    t1->on_update = [&] {
        if (!std::exchange(first, false)) return;
        tracer(o, "t3");  // waits for the next frame
        sleeper->SetActive(true);  // q2, made before t2, starts in this pass
    };
    trace.clear();
    // A component starts right before its own first update, not in a pass of its own, and the late
    // calls follow once the updates are done.
    engine::World::Frame(0.1f);
    EXPECT_EQ(trace, (std::vector<std::string>{"t1 start", "t1 update", "q1 start", "q2 start",
                                               "t2 start", "t2 update", "t1 late", "t2 late"}));
    trace.clear();
    engine::World::Frame(0.1f);
    EXPECT_EQ(trace, (std::vector<std::string>{"t1 update", "t2 update", "t3 start", "t3 update", "t1 late",
                                               "t2 late", "t3 late"}));
    // Disabled and inactive ones are left out; enabled again, they come back in place.
    t1->SetEnabled(false);
    // With t1 disabled and all the tracers on an object now inactive, no component has a call to
    // make.
    o->SetActive(false);
    trace.clear();
    engine::World::Frame(0.1f);
    EXPECT_TRUE(trace.empty());
    o->SetActive(true);
    t1->SetEnabled(true);
    trace.clear();
    // No second start: it runs once per component, not at each enabling.
    engine::World::Frame(0.1f);
    EXPECT_EQ(trace, (std::vector<std::string>{"t1 update", "t2 update", "t3 update", "t1 late", "t2 late",
                                               "t3 late"}));
    // The sleeper holds one component, q2, so the count drops by one once the frame has carried
    // out the destroy.
    const int live = engine::World::liveComponentCount();
    engine::World::Destroy(sleeper);
    engine::World::Frame(0.1f);
    EXPECT_EQ(engine::World::liveComponentCount(), live - 1);
}
