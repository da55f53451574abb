// Toolbox rules: time, random, text, colour, transforms, list walks; pools; layers.
#include <gtest/gtest.h>

#include <limits>

#include "TestSupport.h"
#include "core/Layer.h"
#include "core/Pool.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace {
// Checks the small static helpers of Utils together with Pool and the Layer registry. The fixture
// resets the game around each case and pins the wall clock to a fixed moment, so elapsed times and
// log suffixes have exact expected values. Frame time is separate and comes from World::Frame,
// while random results come from a seed set in the case. The two empty components are markers for
// the list walks, one to collect and one to exclude by type.
struct Tag : engine::Component {};
struct Other : engine::Component {};

class UtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameForTests();
        // The reset comes first, so the pinned clock is what the case sees whatever the reset
        // leaves behind. The last argument, 45 milliseconds, is the number the log case expects.
        engine::Clock::SetNow(engine::Clock::FromDateTime(2026, 12, 26, 12, 0, 1, 45));
    }
    void TearDown() override { ResetGameForTests(); }
};
}  // namespace

TEST_F(UtilsTest, WallClockTimeInWholeTenths) {
    int64_t now = engine::Clock::NowTicks();
    // A second is 10,000,000 ticks, so this is 0.1999999 s; the part under a tenth is cut off, not
    // rounded, and 0.1 comes back.
    EXPECT_FLOAT_EQ(Utils::PassedTime(now - 1'999'999), 0.1f);
    EXPECT_FLOAT_EQ(Utils::PassedTime(now - 19'900'000), 1.9f);
    EXPECT_LT(Utils::PassedTime(now + 5'000'000), 0.0f);
    EXPECT_FALSE(Utils::IsPassedTime(now - 1'000'000'000, -1));
    EXPECT_TRUE(Utils::IsPassedTime(now - 6'000'000, 0.6f));   // six tenths
    EXPECT_FALSE(Utils::IsPassedTime(now - 5'900'000, 0.6f));  // 0.59 s reads as 5 tenths
    // Spans past 32 bits of tenths stay positive: seven years back.
    const int64_t seven_years = int64_t{7} * 365 * 24 * 3600 * 10'000'000;
    // 220,752,000 s is 2,207,520,000 tenths, above the 32-bit limit of 2,147,483,647. Floats of
    // this size are 16 apart, so the tolerance of 64 allows four steps.
    EXPECT_NEAR(Utils::PassedTime(now - seven_years), 7.0f * 365 * 24 * 3600, 64.0f);
    // An edited stamp far out of range saturates instead of wrapping.
    EXPECT_GT(Utils::PassedTime(std::numeric_limits<int64_t>::min()), 1e11f);
    EXPECT_LT(Utils::PassedTime(std::numeric_limits<int64_t>::max()), -1e11f);
}

// IsTimePassed adds the current frame's 0.25 s to the caller's accumulator at each call. The
// single Frame sets that step, so repeated calls stand in for successive frames.
TEST_F(UtilsTest, FrameIntervalTimer) {
    engine::World::Frame(0.25f);
    float acc = 0.0f;
    EXPECT_TRUE(Utils::IsTimePassed(0.0f, acc));
    acc = 0.3f;
    // A negative interval answers false and leaves the accumulator alone, so 0.3 survives.
    EXPECT_FALSE(Utils::IsTimePassed(-1.0f, acc));
    EXPECT_EQ(acc, 0.3f);
    acc = 0.0f;
    EXPECT_FALSE(Utils::IsTimePassed(0.6f, acc));
    EXPECT_FALSE(Utils::IsTimePassed(0.6f, acc));
    EXPECT_TRUE(Utils::IsTimePassed(0.6f, acc));  // 0.75: overshoot dropped
    EXPECT_EQ(acc, 0.0f);
}

TEST_F(UtilsTest, RandomRules) {
    engine::Random::Seed(7);
    // An empty or reversed range gives its first argument instead of failing.
    EXPECT_EQ(Utils::Random(2, 2), 2);
    EXPECT_EQ(Utils::Random(5, 3), 5);
    for (int i = 0; i < 500; ++i) {
        int v = Utils::Random(0, 3);
        EXPECT_TRUE(v >= 0 && v < 3);
        float f = Utils::Random(1.0f, 2.0f);
        EXPECT_TRUE(f >= 1.0f && f <= 2.0f);
        EXPECT_EQ(Utils::GetRandomIndex({0, 5, 0}), 1);
    }
    // -1 means nothing can be picked, so a caller must test for it before indexing.
    EXPECT_EQ(Utils::GetRandomIndex({0, 0}), -1);
    EXPECT_EQ(Utils::GetRandomIndex({}), -1);
    // 100 and 0 decide without drawing.
    engine::Random::Seed(9);
    // The first draw after the seed is kept as a probe: if either ProbabilityOf call below
    // consumed a number, the draw after them would be a later one and differ.
    uint64_t before = engine::Random::Next();
    engine::Random::Seed(9);
    EXPECT_TRUE(Utils::ProbabilityOf(100));
    EXPECT_FALSE(Utils::ProbabilityOf(0));
    EXPECT_EQ(engine::Random::Next(), before);
    // Same seed, same sequence.
    engine::Random::Seed(3);
    int a = Utils::Random(0, 1000);
    engine::Random::Seed(3);
    EXPECT_EQ(Utils::Random(0, 1000), a);
    std::map<int, int> one = {{4, 44}};
    EXPECT_EQ(Utils::Random(one), 44);
}

TEST_F(UtilsTest, NumbersTextAndColour) {
    struct {
        int n, digits;
    } digits[] = {{0, 1}, {9, 1}, {10, 2}, {9999999, 7}, {10000000, 8}};
    for (auto& d : digits) EXPECT_EQ(Utils::Digit(d.n), d.digits) << d.n;
    EXPECT_EQ(Utils::SecToMinute(307), "05:07");
    EXPECT_EQ(Utils::SecToMinute(59), "00:59");
    EXPECT_EQ(Utils::SecToMinute(0), "00:00");
    EXPECT_EQ(Utils::SecToMinute(125 * 60), "125:00");
    EXPECT_EQ(Utils::Round(3, 2), 2);
    EXPECT_EQ(Utils::Round(1, 2), 1);
    // An underscore goes before a capital except at the start or after an existing underscore, so
    // Shop_A does not get two.
    EXPECT_EQ(Utils::CorrectStr("ShortHair"), "short_hair");
    EXPECT_EQ(Utils::CorrectStr("Shop_A"), "shop_a");
    EXPECT_EQ(Utils::CorrectStr("ABC"), "a_b_c");
    EXPECT_EQ(Utils::CorrectStr(""), "");
    EXPECT_EQ(Utils::StrExclusion("a<b>c<b>", std::vector<std::string>{"<b>", "a"}), "c");
    EXPECT_EQ(Utils::StrExclusion("abc", nullptr), "abc");
    EXPECT_EQ(Utils::GetCharCount('\n', std::string("a\nb\n")), 2);
    EXPECT_EQ(Utils::GetCharCount('x', nullptr), 0);
    EXPECT_TRUE(Utils::IsJaZh(Data::Lang::Ja));
    EXPECT_FALSE(Utils::IsJaZh(Data::Lang::Zh_cn));
    EXPECT_FALSE(Utils::IsJaZh(Data::Lang::Zh_tw));
    struct {
        float hsv[3];
        engine::Color want;
    } colours[] = {{{120, 100, 100}, {0, 1, 0, 1}}, {{0, 0, 50}, {0.5f, 0.5f, 0.5f, 1}}, {{360, 100, 100}, {1, 1, 1, 1}}};
    for (auto& c : colours) EXPECT_EQ(Utils::HSVtoRGB(c.hsv), c.want);
}

TEST_F(UtilsTest, LogLinesEndWithTheMillisecond) {
    engine::LogCapture log;
    Utils::Log("hello");
    Utils::Warning(std::string());
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].message, "hello t:45");
    EXPECT_EQ(log.Entries()[1].message, " t:45");
    EXPECT_EQ(log.Entries()[1].level, engine::LogLevel::Warning);
}

TEST_F(UtilsTest, PositionSettersKeepTheOtherCoordinates) {
    auto* o = engine::World::CreateObject("o");
    o->SetLocalPosition({1, 2, 5});
    Utils::SetPosition(o, engine::Vec2{3, 4});
    EXPECT_EQ(o->localPosition(), (engine::Vec3{3, 4, 5}));
    Utils::SetLocalPositionY(o, 9);
    EXPECT_EQ(o->localPosition(), (engine::Vec3{3, 9, 5}));
    Utils::SetLocalPositionZ(o, 1);
    EXPECT_EQ(o->localPosition(), (engine::Vec3{3, 9, 1}));
}

TEST_F(UtilsTest, LayersAndTemplates) {
    auto* root = engine::World::CreateObject("root");
    auto* a = engine::World::CreateObject("a", root);
    auto* b = engine::World::CreateObject("b", a);
    a->SetActive(false);
    Utils::SetLayer(root, 8);
    EXPECT_EQ(b->layer, 8);  // inactive descendants too
    auto* copy = Utils::Load("PrefabData/SoundManager", root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), root);
    EXPECT_EQ(copy->name, "SoundManager");
    EXPECT_EQ(Utils::Load("Prefab/does_not_exist", root), nullptr);
}

TEST_F(UtilsTest, ListWalks) {
    // parent: A (T), B (no T) with child C (T); D switched off with child E (T).
    auto* parent = engine::World::CreateObject("parent");
    auto* A = engine::World::CreateObject("A", parent);
    auto* B = engine::World::CreateObject("B", parent);
    auto* C = engine::World::CreateObject("C", B);
    auto* D = engine::World::CreateObject("D", parent);
    auto* E = engine::World::CreateObject("E", D);
    auto* ta = A->AddComponent<Tag>();
    B->AddComponent<Other>();
    auto* tc = C->AddComponent<Tag>();
    auto* te = E->AddComponent<Tag>();
    D->SetActive(false);

    std::vector<Tag*> all;
    Utils::SetList<Tag>(parent, all);
    EXPECT_EQ(all, (std::vector<Tag*>{ta, tc, te}));

    std::vector<Tag*> skip, cont;
    // In this overload the flag says whether to go on below an object holding an excluded type.
    // False drops B with its child C; true still reaches C.
    Utils::SetList<Tag>(parent, skip, false, {typeid(Other)});
    EXPECT_EQ(skip, (std::vector<Tag*>{ta, te}));
    Utils::SetList<Tag>(parent, cont, true, {typeid(Other)});
    EXPECT_EQ(cont, (std::vector<Tag*>{ta, tc, te}));

    std::vector<Tag*> active;
    // Here the first flag lets the walk go below direct children and the second keeps out inactive
    // objects: E is lost because its parent D is off.
    Utils::SetList<Tag>(parent, active, true, true);
    EXPECT_EQ(active, (std::vector<Tag*>{ta, tc}));
    std::vector<Tag*> flat;
    Utils::SetList<Tag>(parent, flat, false, false);
    EXPECT_EQ(flat, (std::vector<Tag*>{ta}));

    EXPECT_EQ(Utils::GetComponent<Tag>(parent, "B/C"), tc);
    EXPECT_EQ(Utils::GetComponent<Tag>(parent, "B/missing"), nullptr);
    EXPECT_EQ(Utils::GetComponent<Tag>(parent, "B"), nullptr);
}

TEST_F(UtilsTest, PoolIsFirstInFirstOut) {
    Pool::Init();
    engine::Object* holder = Pool::GetHolder();
    Pool::Init();
    EXPECT_EQ(Pool::GetHolder(), holder);
    EXPECT_EQ(holder->name, "MemoryPoolHolder");
    Pool pool;
    // Addresses of locals serve as pooled objects, so the pool must hand pointers back without
    // owning or freeing them.
    int a = 1, b = 2, made = 0;
    pool.Release(&a);
    pool.Release(&b);
    auto create = [&]() -> Pool::Object {
        ++made;
        return &made;
    };
    // The create callback runs when the free list is empty: the first two calls return a and b,
    // and the third makes one.
    EXPECT_EQ(pool.Use(create), &a);
    EXPECT_EQ(pool.Use(create), &b);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(pool.Use(create), &made);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(pool.FreeCount(), 0);
    // A second release of a pooled object is refused, so it is never handed out twice.
    engine::LogCapture log;
    pool.Release(&a);
    pool.Release(&a);
    pool.Release(nullptr);
    EXPECT_EQ(pool.FreeCount(), 1);
    // One warning for the duplicate and one for null; the capture starts after the earlier
    // releases.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
}

TEST_F(UtilsTest, LayerRegistry) {
    Layer::Init();
    EXPECT_EQ(Layer::SortingLayerNameToId("Scenery"), -1);
    EXPECT_EQ(Layer::SortingLayerNameToId("UIFront"), Layer::SL_UIFront);
    EXPECT_EQ(Layer::SortingLayerToName(Layer::SL_Ground), "Ground");
    EXPECT_EQ(Layer::SortingLayerToName(99), "");
    // Layer values are bit positions, so distinct layers give masks that do not overlap.
    EXPECT_EQ(Layer::UIMask, 1 << Layer::UI);
    EXPECT_EQ(Layer::MainMask, 1 << Layer::Main);
    EXPECT_NE(Layer::UI, Layer::Main);
}
