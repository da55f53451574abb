// Moving through the town records map cells, districts and warps; warping moves the mole.
#include "core/PlayerPrefs.h"
#include "dig_support.h"
#include "engine/Log.h"
#include "texts/TextAsset.h"
#include "ui/Message.h"
#include "world/Territory.h"

namespace {

using V = engine::Vec2;
using W = Data::WarpData::Type;
constexpr auto Town = Data::Area::Type::SeasideTown;

class WarpWorld : public DigTest {
protected:
    bool Seen(V p) const {
        int x = 0, y = 0;
        Topology::GetHash(p, x, y);
        return data->areas[0].map_data[static_cast<size_t>(y)].completed[static_cast<size_t>(x)] == 1;
    }
    static std::string Stored(const std::string& key) { return Nimbrel::PlayerPrefs::GetString(key, "-"); }
};

TEST_F(WarpWorld, WalkingMarksCellsDistrictsAndWarps) {
    // From the home district (no rectangles) west into the neighbourhood, ending on the Neighbor marker.
    const std::vector<V> path{{-60.0f, -13.0f}, {-66.0f, -13.0f}, {-72.0f, -13.0f}, {-78.0f, -13.0f},
                              {-83.0f, -13.0f}, {-87.0f, -13.0f}};
    BootTunnel(path);
    mole->Cleanup(tunnel.front()->id);
    Frames(1);
    const auto neighbor = static_cast<size_t>(Territory::Group::Neighbor);
    ASSERT_EQ(data->areas[0].invasion[neighbor], 0);
    ASSERT_FALSE(topo->warps[0]->activeSelf());

    ASSERT_TRUE(mole->TargetNode(tunnel.back()->id));
    ASSERT_TRUE(RunUntil([] { return Common::Message::IsOpen(); }, 3000));
    EXPECT_EQ(mole->node->id, tunnel.back()->id);
    EXPECT_EQ(Common::Message::Pages(), TextAsset::GetMsg(TextAsset::Msg::FindWarp));
    // Found at contact: the marker goes, and Home's marker appears; stored once the message closes.
    EXPECT_FALSE(topo->warps[1]->activeSelf());
    EXPECT_TRUE(topo->warps[0]->activeSelf());
    EXPECT_EQ(data->areas[0].warp.achieved[1], 0);
    ASSERT_TRUE(CloseMessages());
    EXPECT_EQ(data->areas[0].warp.achieved[1], 1);
    EXPECT_EQ(Stored("WARP_0_1"), "1");
    EXPECT_TRUE(data->HasWarp(Town));

    EXPECT_EQ(data->areas[0].invasion[neighbor], 1);
    EXPECT_EQ(Stored("INVASION_0_2"), "1");
    for (V p : path) EXPECT_TRUE(Seen(p)) << p.x;
    EXPECT_FALSE(Seen({-87.0f, -60.0f}));
    int x = 0, y = 0;
    Topology::GetHash(path.back(), x, y);
    const std::string row = Stored("MAP_0_" + std::to_string(y));
    ASSERT_EQ(row.size(), 290u);
    EXPECT_EQ(row[static_cast<size_t>(x) * 2], '1');
}

TEST_F(WarpWorld, WarpAboveGroundPutsTheMoleOnANewHoleAtTheMarker) {
    BootTunnel({{10.0f, -5.0f}, {11.0f, -5.0f}});
    const std::vector<int> old{tunnel[0]->id, tunnel[1]->id};
    ASSERT_TRUE(topo->Warp(W::Forest));
    Hole* n = mole->node.get();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->type, Node::Type::Passage);
    EXPECT_NE(n->id, old.back());
    const V marker = topo->warps[static_cast<size_t>(W::Forest)]->localPosition().xy();
    EXPECT_EQ(topo->GetNodePos(n->id), marker);
    EXPECT_LT(V::Distance(Pos(), marker), 0.01f);
    EXPECT_TRUE(topo->holes.Find(n->id));
    // The old tunnels are cleared; the new hole is the only dug node, and counted.
    EXPECT_EQ(topo->holes.size(), 1u);
    EXPECT_EQ(topo->hole_count, 1);
    for (int id : old) EXPECT_EQ(topo->Get(id), nullptr) << id;
    EXPECT_TRUE(data->areas[0].nodes.count(n->id));
}

// An indoor warp arrives at its indoor node through the area's popup, or is refused
// before anything changes.
TEST_F(WarpWorld, IndoorWarpNeedsItsPopupAndItsArrivalNode) {
    constexpr int Arrival = 20455;  // the subway below home
    struct Case {
        const char* name;
        int popup;  // -1 none set, 0 the area has none, 1 it has one
        bool drop_arrival;
        const char* warning;
    } cases[] = {
        {"no popups", -1, false, "Warp : SubwayHome has no entrance popup"},
        {"no popup of the area", 0, false, "Warp : SubwayHome has no entrance popup"},
        {"arrival node gone", 1, true, "Warp : SubwayHome has no arrival node 20455"},
        {"arrives", 1, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BootTunnel({{10.0f, -5.0f}, {11.0f, -5.0f}});
        std::vector<std::pair<Indoor::Area, bool>> calls;
        if (c.popup >= 0) {
            topo->indoor_warp_popup = [&calls, c](Indoor::Area a, bool open) {
                calls.emplace_back(a, open);
                return c.popup == 1;
            };
        } else {
            topo->indoor_warp_popup = nullptr;
        }
        if (c.drop_arrival) topo->nodes.Remove(Arrival);
        engine::LogCapture log;
        const bool ok = topo->Warp(W::SubwayHome);
        EXPECT_EQ(ok, c.warning == nullptr);
        if (c.warning) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.warning));
            EXPECT_EQ(mole->node->id, tunnel.back()->id);
            for (auto& [a, open] : calls) EXPECT_FALSE(open);
        } else {
            EXPECT_EQ(mole->node->id, Arrival);
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(calls.back(), std::make_pair(Indoor::Area::Subway, true));
        }
        ResetGameForTests();
    }
}

}  // namespace
