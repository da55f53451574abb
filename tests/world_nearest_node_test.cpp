// The nearest-unit search shared by the taps, the start-node choices and the
// dig joins: order of ties, the distance handed to the filter, displacement.
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "world/NearestNode.h"

namespace {

class NearestNodeTest : public ::testing::Test {
protected:
    std::deque<Data::NodeData> records;
    Topology::Dictionary dict;

    void Add(int id, engine::Vec2 pos, int type = 0) {
        Data::NodeData& r = records.emplace_back();
        r.id = id;
        r.type = type;
        r.pos = pos;
        dict.Add(id, std::make_shared<Topology::NodeUnit>(&r, nullptr));
    }
    static int Id(const Topology::NodeUnit* u) { return u ? u->id() : -1; }
};

auto All = [](int, const Topology::NodeUnit&, float) { return true; };

TEST_F(NearestNodeTest, TiesKeepTheFirstInEnumerationOrder) {
    Add(5, {1, 0});
    Add(3, {-1, 0});
    Add(9, {0, 1});
    EXPECT_EQ(Id(nearest_node::Find(dict, {0, 0}, All)), 5);
    // A unit added after a removal takes the freed slot: it is now first.
    dict.Remove(5);
    Add(7, {0, -1});
    EXPECT_EQ(Id(nearest_node::Find(dict, {0, 0}, All)), 7);
    dict.Clear();
    EXPECT_EQ(nearest_node::Find(dict, {0, 0}, All), nullptr);
}

TEST_F(NearestNodeTest, FilterSeesThePlainDistanceAndTheId) {
    Add(1, {3, 4});      // 5 away
    Add(2, {0, 2}, 5);   // nearer, but filtered out by kind
    struct Row {
        float limit;
        bool inclusive;
        int want;
    } rows[] = {{5.0f, false, -1}, {5.0f, true, 1}, {5.01f, false, 1}, {4.99f, true, -1}};
    for (const Row& r : rows) {
        auto accept = [&](int id, const Topology::NodeUnit& u, float d) {
            EXPECT_EQ(id, u.id());
            if (u.type() == Node::Type::Indoor) return false;
            return r.inclusive ? d <= r.limit : d < r.limit;
        };
        EXPECT_EQ(Id(nearest_node::Find(dict, {0, 0}, accept)), r.want) << r.limit << " " << r.inclusive;
    }
}

TEST_F(NearestNodeTest, DisplacedBestGivesWayToAnyLaterCandidate) {
    Add(1, {0, 1});    // nearest, but displaced
    Add(2, {0, 5});    // farther: takes its place, and is not displaced itself
    Add(3, {0, 3});    // nearer than 2: replaces it the plain way
    Add(4, {0, 4});
    auto below = [](const Topology::NodeUnit* b) { return b->pos().y < 2.0f; };
    EXPECT_EQ(Id(nearest_node::Find(dict, {0, 0}, All, below)), 3);
    auto always = [](const Topology::NodeUnit*) { return true; };
    EXPECT_EQ(Id(nearest_node::Find(dict, {0, 0}, All, always)), 4);  // the last accepted wins
}

}  // namespace
