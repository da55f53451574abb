// Dig steering: the turn toward the goal, the target angle and the depth bands.
#include "core/Utils.h"
#include "dig_support.h"
#include "ui/ErrorMsg.h"
#include "world_graph.h"

// Tables of cases pin the numbers that steer a dig. The first two tests call Hole's static
// functions without a booted scene, for one turn and for a whole segment; the last two boot a mole
// and check how nail level and depth allow or refuse a dig. Depth is negative y, so deeper means
// smaller.
TEST(DigSteer, CalcDeltaTurnsTheShortWayWithinTheDepthLimit) {
    struct Case {
        int prev, goal;
        float mole_y;
        int turn;
    };
    // The turn is the signed shorter way, so 350 to 10 is +20, and it is then limited by depth: 0
    // to 90 gives 25 at -1 and still at -2, but 60 at -5.
    const Case cases[] = {
        {350, 10, -5.0f, 20}, {10, 350, -5.0f, -20},
        {0, 90, -1.0f, 25},   {0, 90, -5.0f, 60},   {0, 90, -2.0f, 25},
        {0, 180, -1.0f, 25},  {0, 180, -5.0f, 60},  // straight behind turns left
        {90, 45, -5.0f, -45},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hole::CalcDelta(c.prev, c.goal, 0.0f, {0.0f, c.mole_y}), c.turn)
            << c.prev << " -> " << c.goal << " at " << c.mole_y;
}

TEST(DigSteer, PlanTargetAngleAddsHalfTheTurnAndTheShallowRuleRefusesRisingSegments) {
    TestGraph g;
    g.Passage(1, {0.0f, -10.0f});
    g.Passage(2, {0.0f, -2.5f});
    g.FileAll();
    g.PutMole(1);
    // Straight up from node 2, on the line the segment takes.
    const engine::Vec2 up = Utils::GetTargetPos({0.0f, -2.5f, 0.0f}, 1.0f, 90.0f);
    struct Case {
        int node, prev_angle;
        engine::Vec2 dst;
        Explore::Purpose purpose;
        bool made;
        int target_angle;
    };
    // Half the turn is added on top of it: from 70 toward 90 is +20 plus 10, giving 100; from 295
    // toward 270 is -25 plus -12 with the fraction cut off, giving 258.
    const Case cases[] = {
        {1, 70, {0.0f, 0.0f}, Explore::Purpose::GoGround, true, 100},    // +20 turn: +30
        {1, 295, {0.0f, -20.0f}, Explore::Purpose::GoGround, true, 258},  // -25 turn: -37
        {2, 90, {up.x, 5.0f}, Explore::Purpose::Guide, true, -1},  // turned away from the shallow band
        {2, 90, {up.x, 5.0f}, Explore::Purpose::GoGround, true, 89},  // the goal's angle truncates to 89
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node * 1000 + c.prev_angle);
        g.mole->transform()->SetLocalPosition({g.area.nodes[c.node].pos.x, g.area.nodes[c.node].pos.y, 0.0f});
        Explore e;
        e.Set(c.dst, c.purpose);
        Hole::Meta meta;
        const bool made = Hole::GetDiggingMeta(g.Object(c.node), c.prev_angle, e, g.topology, meta);
        EXPECT_EQ(made, c.made);
        if (!made) continue;
        // -1 marks a row whose exact angle is not fixed; its end point just has to lie below the
        // margin.
        if (c.target_angle == -1) EXPECT_LT(meta.target_pos.y, Hole::Margin);
        else EXPECT_EQ(meta.target_angle, c.target_angle);
        EXPECT_NEAR(engine::Vec2::Distance(meta.target_pos, meta.start_pos), 1.0f, 1e-4f);
    }
}

TEST_F(DigTest, DepthBandsDecideWhereTheNailMayDig) {
    BootMole();
    struct Case {
        float y;
        int nail;
        bool can;
        int level;
        float top;
    };
    // A band can be dug when nail + 1 reaches its level: nail 4 opens level 5, nail 3 does not. A
    // boundary belongs to the band above it, so -123.0 is level 17 and -123.01 is level 24.
    const Case cases[] = {
        {-23.5f, 0, true, 0, -23.5f},   {-23.6f, 3, false, 5, -23.5f}, {-30.0f, 4, true, 5, -23.5f},
        {-123.0f, 16, true, 17, -82.0f}, {-123.01f, 22, false, 24, -123.0f}, {-130.0f, 23, true, 24, -123.0f},
    };
    for (const Case& c : cases) {
        data->ability.nail = c.nail;
        int level = -1;
        float top = 0.0f;
        EXPECT_EQ(topo->CanDig({0.0f, c.y}, level, top), c.can) << c.y << " nail " << c.nail;
        EXPECT_EQ(level, c.level) << c.y;
        EXPECT_EQ(top, c.top) << c.y;
    }
}

TEST_F(DigTest, TooDeepForTheNailShowsTheBubbleAndDigsNothing) {
    BootTunnel({{10.0f, -22.5f}, {11.0f, -22.5f}});
    data->ability.nail = 3;
    topo->DoTouchUnderground({11.0f, -30.0f});
    RunUntil([&] { return mole->mode == Mole::Mode::Free; }, 600);
    EXPECT_TRUE(ErrorMsg::Exist());
    EXPECT_EQ(mole->mode, Mole::Mode::Free);
    EXPECT_TRUE(NewNodes().empty());

    // One more level and the same tap digs.
    data->ability.nail = 4;
    topo->DoTouchUnderground({11.0f, -30.0f});
    EXPECT_TRUE(RunUntil([&] { return !NewNodes().empty(); }, 600));
}
