// Rounding, directions, crossings and overlaps of the world plane, and the
// rectangles and circles.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Utils.h"

namespace {

using V2 = engine::Vec2;
using V3 = engine::Vec3;
using Circle = Utils::Circle;
using Corner = Utils::Corner;

// Results are compared exactly, not within a tolerance, so the rounding must end on the very float
// that the literal names.
TEST(StateGeometry, Rounding) {
    struct Row {
        float in, want;
    } ceil3rd[] = {{0.125f, 0.12f},  {0.375f, 0.38f}, {-0.125f, -0.12f}, {1.005f, 1.0f},
                   {2.675f, 2.68f},  {0.135f, 0.14f}, {-12.345f, -12.34f}, {12.5f, 12.5f},
                   {-3.25f, -3.25f}, {0.0f, 0.0f},    {-0.004f, 0.0f}};
    // The rows fit scaling by 100 in float and rounding ties to the even number: 2.675f scales to
    // 267.5 and gives 2.68, while 1.005f scales to 100.5 and gives 1.0. Rounding halves up would
    // break the 0.125f and 1.005f rows.
    for (const auto& r : ceil3rd) EXPECT_EQ(Utils::Ceil3rd(r.in), r.want) << r.in;
    // One decimal more than Ceil3rd, with the same tie rule: 12.5 thousandths go to 12.
    EXPECT_EQ(Utils::Ceil4rd(0.0125f), 0.012f);
    EXPECT_EQ(Utils::Ceil4rd(3.93700004f), 3.937f);
    // The vector form rounds x and y but passes z through, so 7.777f must come back unrounded.
    EXPECT_EQ(Utils::Ceil3rd(V3{1.234f, -5.678f, 7.777f}), (V3{1.23f, -5.68f, 7.777f}));
    // Far outside the 32-bit step a value is left as it is.
    EXPECT_EQ(Utils::Ceil3rd(1e30f), 1e30f);
    // NaN compares unequal to itself, so this needs isnan instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(Utils::Ceil3rd(NAN)));

    // This is no plain ceiling. 1.2301f has a digit past the third decimal and goes up to 1.24,
    // but 1.239f has none and is cut to 1.23. Negative input moves away from zero.
    struct Up {
        float in, want;
    } up[] = {{1.2345f, 1.24f}, {1.2301f, 1.24f}, {1.234f, 1.23f}, {1.239f, 1.23f},
              {-1.2345f, -1.24f}, {2.0f, 2.0f}};
    for (const auto& r : up) EXPECT_EQ(Utils::Ceil3rdUp(r.in), r.want) << r.in;
    // The expected number is the lowest 32-bit integer divided by 100, so an infinite input comes
    // back finite and negative.
    EXPECT_EQ(Utils::Ceil3rdUp(INFINITY), -21474836.48f);
}

TEST(StateGeometry, Directions) {
    // Angles run counter-clockwise from +x and stay below 360, so straight down is 270 and not
    // -90. Two equal points give 0.
    struct Row {
        V3 from, to;
        float deg;
    } angles[] = {{{0, 0}, {1, 1}, 45.0f}, {{0, 0}, {-1, 0}, 180.0f}, {{0, 0}, {0, -1}, 270.0f},
                  {{0, 0}, {0, 0}, 0.0f},  {{2, 2}, {3, 2}, 0.0f},    {{0, 0}, {0, 1}, 90.0f}};
    for (const auto& r : angles) EXPECT_NEAR(Utils::GetAngle(r.from, r.to), r.deg, 1e-4f) << r.to.x << "," << r.to.y;

    // Both pairs fit a half turn as well as a mirroring (360 minus the angle), so they alone don't
    // tell the two apart.
    EXPECT_EQ(Utils::GetTurnAngle(90), 270.0f);
    EXPECT_EQ(Utils::GetTurnAngle(270), 90.0f);

    // The result is the shorter way round, without a sign: 350 to 10 crosses zero and gives 20 in
    // either order, and 0 to 181 gives 179. The largest expected value is 180.
    struct Delta {
        float a1, a2, want;
    } deltas[] = {{350, 10, 20}, {10, 350, 20}, {10, 190, 180}, {0, 181, 179},
                  {0, 360, 0},   {90, 270, 180}, {45, 45, 0},   {-30, 30, 60}};
    for (const auto& r : deltas) EXPECT_FLOAT_EQ(Utils::DeltaAngle(r.a1, r.a2), r.want) << r.a1 << " " << r.a2;

    V2 p = Utils::GetTargetPos({0, 0}, 1, 0);
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    p = Utils::GetTargetPos({0, 0}, 1, 180);  // 3.14 for pi: a little above -x
    EXPECT_NEAR(p.x, -0.9999987f, 1e-6f);
    EXPECT_NEAR(p.y, 0.0015925f, 1e-6f);
    p = Utils::GetTargetPos({0, 0}, 1, 90);
    EXPECT_NEAR(p.x, 0.0007963f, 1e-6f);
    EXPECT_NEAR(p.y, 0.9999997f, 1e-6f);
    // The error from the short pi grows with the distance: 0.00159 per unit becomes about 0.159 at
    // 100 units.
    p = Utils::GetTargetPos({10, -4, 3}, 100, 180);
    EXPECT_NEAR(p.y, -4.0f + 0.15925f, 1e-4f);
}

TEST(StateGeometry, SegmentsAndLines) {
    // The foot of the perpendicular is clamped to the segment's ends, and a segment of no length
    // gives its one point.
    EXPECT_EQ(Utils::Nearest({0, 0}, {2, 0}, {1, 5}), (V2{1, 0}));
    EXPECT_EQ(Utils::Nearest({0, 0}, {2, 0}, {-3, 5}), (V2{0, 0}));
    EXPECT_EQ(Utils::Nearest({0, 0}, {2, 0}, {9, 1}), (V2{2, 0}));
    EXPECT_EQ(Utils::Nearest({1, 1}, {1, 1}, {9, 1}), (V2{1, 1}));
    EXPECT_FLOAT_EQ(Utils::Mag(3, 4), 5.0f);

    Circle c({0, 0}, 1);
    EXPECT_FALSE(Utils::IsCollision(c, {-2, 1}, {2, 1}));      // at the radius
    EXPECT_TRUE(Utils::IsCollision(c, {-2, 0.99f}, {2, 0.99f}));
    EXPECT_FALSE(Utils::IsCollision(c, {0.5f, 0}, {0.5f, 0}));  // no segment
    EXPECT_FALSE(Utils::IsCollision(c, {2, 0}, {3, 0}));

    // The list starts with a stray point so that a miss can be seen to empty it.
    std::vector<V2> pts{{9, 9}};
    EXPECT_FALSE(Utils::IsCollision(c, {-2, 2}, {2, 2}, pts));
    EXPECT_TRUE(pts.empty());
    ASSERT_TRUE(Utils::IsCollision(c, {-2, 0}, {2, 0}, pts));
    ASSERT_EQ(pts.size(), 2u);
    for (auto& q : pts) EXPECT_NEAR(q.magnitude(), 1.0f, 1e-5f);
    // The order of the two crossings is left open, so the test checks the size of one x and that
    // the other is its opposite.
    EXPECT_NEAR(std::fabs(pts[0].x), 1.0f, 1e-2f);
    EXPECT_NEAR(pts[0].x, -pts[1].x, 1e-2f);
    ASSERT_TRUE(Utils::IsCollision(c, {5, 0}, {6, 0}, pts));  // the line, not the segment
    EXPECT_EQ(pts.size(), 2u);
    ASSERT_TRUE(Utils::IsCollision(c, {-2, 1}, {2, 1}, pts));  // touching: one point
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_NEAR(pts[0].y, 1.0f, 1e-5f);
    EXPECT_FALSE(Utils::IsCollision(c, {1, 1}, {1, 1}, pts));

    V2 hit;
    EXPECT_TRUE(Utils::GetIntersect({0, 0}, {2, 0}, {1, -1}, {1, 1}, hit));
    EXPECT_EQ(hit, (V2{1, 0}));
    EXPECT_FALSE(Utils::GetIntersect({0, 0}, {2, 0}, {0, 1}, {2, 1}, hit));
    // The segments share the point (2, 0) but are parallel, which counts as no crossing and resets
    // the hit to the origin.
    EXPECT_FALSE(Utils::GetIntersect({0, 0}, {2, 0}, {2, 0}, {3, 0}, hit));  // collinear
    EXPECT_EQ(hit, (V2{0, 0}));
    EXPECT_TRUE(Utils::GetIntersect({0, 0}, {2, 0}, {2, 0}, {2, 5}, hit));   // meeting at an end
    EXPECT_EQ(hit, (V2{2, 0}));
    // The lines would meet at (3, 0), past the first segment's end at x = 2.
    EXPECT_FALSE(Utils::GetIntersect({0, 0}, {2, 0}, {3, -1}, {3, 1}, hit));

    // A turned square: top, right, left, bottom in turn.
    V2 LT{-1, 1}, RT{1, 1}, LB{-1, -1}, RB{1, -1};
    EXPECT_TRUE(Utils::IsCollision({0, 0}, {0, 5}, LT, RT, LB, RB, hit));
    EXPECT_EQ(hit, (V2{0, 1}));
    EXPECT_TRUE(Utils::IsCollision({-5, 0}, {5, 0}, LT, RT, LB, RB, hit));  // right before left
    EXPECT_EQ(hit, (V2{1, 0}));
    // A segment wholly inside touches none of the four sides, so it is a miss and the hit is
    // zeroed.
    EXPECT_FALSE(Utils::IsCollision({-0.5f, 0}, {0.5f, 0}, LT, RT, LB, RB, hit));
    EXPECT_EQ(hit, (V2{0, 0}));

    EXPECT_EQ(Utils::WhichSegmentExists({0, 0}, {1, 0}, {0, 1}), Utils::Segment::L);
    EXPECT_EQ(Utils::WhichSegmentExists({0, 0}, {1, 0}, {0, -1}), Utils::Segment::R);
    // A point on the line itself counts as the right side.
    EXPECT_EQ(Utils::WhichSegmentExists({0, 0}, {1, 0}, {2, 0}), Utils::Segment::R);
}

TEST(StateGeometry, Overlaps) {
    Circle c({0, 0}, 1);
    EXPECT_TRUE(Utils::IsOverlap(c, V2{1, 0}));
    EXPECT_FALSE(Utils::IsOverlap(c, V2{1.001f, 0}));
    Circle empty;
    EXPECT_TRUE(Utils::IsOverlap(empty, V2{0, 0}));
    EXPECT_FALSE(Utils::IsOverlap(empty, V2{0.001f, 0}));

    Corner box(1, 2, 1, -1);
    V2 near;
    // The box is 1 away from the centre, exactly the radius. Touching is no overlap here, unlike
    // the point and circle-to-circle tests, yet the nearest point is still written.
    EXPECT_FALSE(Utils::IsOverlap(c, box, near));
    EXPECT_EQ(near, (V2{1, 0}));
    EXPECT_TRUE(Utils::IsOverlap(Circle({0, 0}, 1.01f), box, near));
    EXPECT_TRUE(Utils::IsOverlap(Circle({1.5f, 0}, 0.1f), box, near));  // centre inside
    EXPECT_EQ(near, (V2{1.5f, 0}));

    EXPECT_TRUE(Utils::IsOverlap(Circle({0, 0}, 1), Circle({2, 0}, 1), near));  // touching
    EXPECT_NEAR(near.x, 1.0f, 1e-5f);
    EXPECT_NEAR(near.y, 0.0f, 1e-2f);
    EXPECT_FALSE(Utils::IsOverlap(Circle({0, 0}, 1), Circle({2.1f, 0}, 1), near));
    EXPECT_EQ(near, (V2{0, 0}));
}

TEST(StateGeometry, Rectangles) {
    Corner e;
    EXPECT_EQ(e.center, (V2{0, 0}));
    EXPECT_EQ(e.left + e.right + e.top + e.bottom, 0.0f);

    Corner unit(V2{0, 0}, V2{1, 1});
    EXPECT_EQ(unit.left, -0.5f);
    EXPECT_EQ(unit.right, 0.5f);
    EXPECT_EQ(unit.top, 0.5f);
    EXPECT_EQ(unit.bottom, -0.5f);
    // Edges are rounded to two decimals: 0.3333 - 0.5 becomes -0.17, and 0.3333 + 0.5 becomes
    // 0.83.
    Corner third(V2{0.3333f, 0}, V2{1, 1});
    EXPECT_EQ(third.left, -0.17f);
    EXPECT_EQ(third.right, 0.83f);

    Corner edges(-65, 31, -40, -60);
    EXPECT_EQ(edges.left, -65.0f);
    EXPECT_EQ(edges.bottom, -60.0f);
    EXPECT_EQ(edges.center, (V2{-17, -50}));
    edges.Set(0, 1, 1, 0);
    EXPECT_EQ(edges.center, (V2{-17, -50}));  // the centre stays
    EXPECT_EQ(edges.right, 1.0f);

    Corner pivoted;
    // The pivot is a fraction of the size: (0, 1) puts the given point at the top left, so the box
    // runs right to 14 and down to 8.
    pivoted.Set({10, 10}, {0, 1}, {4, 2});
    EXPECT_EQ(pivoted.left, 10.0f);
    EXPECT_EQ(pivoted.right, 14.0f);
    EXPECT_EQ(pivoted.top, 10.0f);
    EXPECT_EQ(pivoted.bottom, 8.0f);

    Corner box(1, 2, 1, -1);
    // All four edges belong to the box, corners included.
    for (V2 on : {V2{1, -1}, V2{2, 1}, V2{1.5f, 1}, V2{1, 0}, V2{2, -1}}) {
        EXPECT_TRUE(box.OverlapPoint(on)) << on.x << "," << on.y;
    }
    for (V2 off : {V2{0.999f, 0}, V2{2.001f, 0}, V2{1.5f, 1.001f}, V2{1.5f, -1.001f}}) {
        EXPECT_FALSE(box.OverlapPoint(off)) << off.x << "," << off.y;
    }
    EXPECT_FALSE(Corner(2, 1, 1, -1).OverlapPoint({1.5f, 0}));  // inverted: holds nothing
}

}  // namespace
