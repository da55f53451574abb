// The soil, surface and indoor spawners and the off-screen sweep.
#include <cmath>

#include "acorn_fixture.h"
#include "core/Utils.h"
#include "engine/Components.h"
#include "engine/Log.h"
#include "world/Indoor.h"

TEST_F(AcornTest, SoilAcornsComeAtTheirIntervalUpToFive) {
    struct Case {
        bool first_item;
        float interval;
    };
    for (Case c : {Case{false, 3.5f}, Case{true, 5.0f}}) {
        SCOPED_TRACE(c.interval);
        BootAcorns();
        // Nothing before the operation help has been seen.
        StepFor(8.0f);
        EXPECT_TRUE(Acorn::list.empty());
        data->SetAchieved(Data::Key::HelpOper);
        if (c.first_item) data->SetAchieved(Data::Key::GetFirstItem);
        Acorn::Init();
        Acorn::elapsed_time = 0.0f;  // it ran on while the help was missing
        const float first = Acorn::expire_time;
        EXPECT_EQ(first, c.first_item ? std::floor(first) : 0.0f);
        EXPECT_LE(first, 4.0f);

        std::vector<float> times;
        clock = 0.0f;
        for (size_t n = 1; n <= Acorn::Max; ++n) {
            ASSERT_TRUE(StepUntil([&] { return Acorn::list.size() == n; }, 10.0f)) << n;
            times.push_back(clock);
        }
        EXPECT_NEAR(times[0], std::max(first, Dt), Dt + 1e-3f);
        for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], c.interval, Dt + 1e-3f) << i;
        for (auto& h : Acorn::list) {
            Acorn* a = h.get();
            ASSERT_NE(a, nullptr);
            EXPECT_LE(a->Pos().y, -2.0f);
            EXPECT_GE(a->Pos().y, -22.5f);  // before the opening acorns
            EXPECT_GE(engine::Vec2::Distance(a->Pos(), Pos()), 3.0f);
            EXPECT_EQ(a->owner, &Acorn::list);
        }

        // Five at once: both soil timers stand still.
        const float elapsed = Acorn::elapsed_time, rainbow = Acorn::rainbow_time;
        StepFor(12.0f);
        EXPECT_EQ(Acorn::list.size(), static_cast<size_t>(Acorn::Max));
        EXPECT_EQ(Acorn::elapsed_time, elapsed);
        EXPECT_EQ(Acorn::rainbow_time, rainbow);
        // One taken away: the next comes a full interval after the fifth.
        Acorn::Dispose(0, Acorn::list);
        clock = 0.0f;
        ASSERT_TRUE(StepUntil([&] { return Acorn::list.size() == Acorn::Max; }, 10.0f));
        EXPECT_NEAR(clock, c.interval - elapsed, Dt + 1e-3f);
        ResetGameForTests();
        Acorn::ResetForTests();
    }
}

TEST_F(AcornTest, SoilAcornNearATunnelNodeLiesOnItOrNotAtAll) {
    // A grid of passages under the whole view: every spot is within reach of a node.
    BootAcorns();
    data->SetAchieved(Data::Key::HelpOper);
    std::vector<Hole*> grid;
    const float cx = Pos().x;
    for (float x = cx - 9.0f; x <= cx + 9.0f; x += 1.5f)
        for (float y = -13.0f; y <= -1.0f; y += 1.5f) grid.push_back(Lay({x, y}, nullptr));
    ASSERT_TRUE(StepUntil([] { return !Acorn::list.empty(); }, 1.0f));
    Acorn* a = Acorn::list.front().get();
    Node* n = a->node.get();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->acorn.get(), a);
    EXPECT_EQ(a->Pos(), topo->Get(n->id)->pos());
    // The node going disposes of its acorn through the acorn's list.
    n->DestoryAcorn();
    EXPECT_TRUE(Acorn::list.empty());
    EXPECT_FALSE(n->ExistAcorn());

    // Every node holding an acorn already: nothing is shown, the timer starts over.
    for (Hole* h : grid) h->AddAcorn(Acorn::Create(topo->transform()));
    StepFor(3.0f * Acorn::FirstInterval);
    EXPECT_TRUE(Acorn::list.empty());
    EXPECT_LT(Acorn::elapsed_time, Acorn::FirstInterval);
}

TEST_F(AcornTest, SurfaceAcornEveryFiveSecondsOnAGroundNode) {
    BootAcorns();
    StepFor(6.0f);
    EXPECT_TRUE(Acorn::ground_list.empty());  // not before the first item
    data->SetAchieved(Data::Key::GetFirstItem);
    Acorn::ground_elapsed_time = 0.0f;
    clock = 0.0f;
    ASSERT_TRUE(StepUntil([] { return !Acorn::ground_list.empty(); }, 6.0f));
    EXPECT_NEAR(clock, Acorn::Interval, Dt + 1e-3f);
    Acorn* a = Acorn::ground_list.front().get();
    bool on_ground = false;
    for (auto& [id, u] : topo->grounds) on_ground |= u->pos() == a->Pos();
    EXPECT_TRUE(on_ground);
    EXPECT_FALSE(a->node);
    EXPECT_FALSE(a->transform()->Find("bg")->activeSelf());
    EXPECT_EQ(a->transform()->Find("icon")->GetComponent<engine::SpriteRenderer>()->sortingLayer, "GroundFront");
}

TEST_F(AcornTest, IndoorAcornAfterTheAreasIntervalNearTheMole) {
    BootAcorns();
    for (int area = 0; area < Indoor::AreaCount; ++area) {
        SCOPED_TRACE(area);
        auto& nodes = topo->indoors[static_cast<size_t>(area)];
        // An area still closed at start is filed as its opening would file it.
        if (nodes.empty())
            for (auto& [id, u] : topo->nodes)
                if (auto* in = dynamic_cast<Indoor*>(u->node.get()); in && static_cast<int>(in->area) == area)
                    topo->AddIndoorNode(in->area, u);
        ASSERT_FALSE(nodes.empty());
        // The middle node of the area, so that some drawn nodes are near.
        auto it = nodes.begin();
        std::advance(it, nodes.size() / 2);
        mole->Cleanup(it->first);
        for (int i = static_cast<int>(Acorn::indoor_list.size()) - 1; i >= 0; --i) Acorn::Dispose(i, Acorn::indoor_list);
        Acorn::indoor_elapsed_time = 0.0f;
        const float interval = Acorn::IndoorIntervals[static_cast<size_t>(area)];
        if (area == 0) {
            StepFor(interval + 1.0f);
            EXPECT_TRUE(Acorn::indoor_list.empty());  // not before the first item
            data->SetAchieved(Data::Key::GetFirstItem);
            Acorn::indoor_elapsed_time = 0.0f;
        }
        clock = 0.0f;
        ASSERT_TRUE(StepUntil([] { return !Acorn::indoor_list.empty(); }, 5.0f * interval));
        // A whole number of intervals: a round whose ten draws were all far shows none.
        const float rounds = clock / interval;
        EXPECT_GE(rounds, 1.0f - 1e-3f);
        EXPECT_NEAR(rounds, std::round(rounds), (Dt + 1e-3f) * std::round(rounds) / interval + 1e-3f);
        Acorn* a = Acorn::indoor_list.front().get();
        EXPECT_LT(engine::Vec2::Distance(a->Pos(), Pos()), Acorn::IndoorReach);
        bool in_area = false;
        for (auto& [id, u] : nodes) in_area |= u->pos() == a->Pos();
        EXPECT_TRUE(in_area);
    }
}

TEST_F(AcornTest, OffScreenThreeSweepsInARowRemoves) {
    BootAcorns();
    const engine::Vec2 far{Pos().x + 100.0f, -10.0f}, near{Pos().x + 1.0f, -6.0f};
    ASSERT_TRUE(Acorn::ChkOffScreenAcorn(far));
    ASSERT_FALSE(Acorn::ChkOffScreenAcorn(near));
    Acorn* a = Put(far);
    StepFor(2.5f);  // two sweeps
    ASSERT_EQ(Acorn::list.size(), 1u);
    EXPECT_EQ(a->off_screen_count, 2);
    // Back on screen for one sweep: the count starts again.
    Utils::SetPosition(a->transform(), near);
    StepFor(1.0f);
    EXPECT_EQ(a->off_screen_count, 0);
    Utils::SetPosition(a->transform(), far);
    StepFor(2.0f);
    EXPECT_EQ(Acorn::list.size(), 1u);
    StepFor(1.0f);
    EXPECT_TRUE(Acorn::list.empty());

    // A rainbow swept away shortens the wait for the next one to a quarter.
    data->status.total_acorn.val(10000);
    Put(far, Acorn::Type::Rainbow, Acorn::ground_list);
    ASSERT_TRUE(StepUntil([] { return Acorn::ground_list.empty(); }, 3.5f));
    EXPECT_EQ(Acorn::rainbow_time, 90.0f);
    const auto& w = engine::Log::RecentWarnings();
    EXPECT_TRUE(std::any_of(w.begin(), w.end(), [](const std::string& s) { return s.find("screen off : rainbow 90") == 0; }));
}
