// Tunnel node records: their text, the free ids, the node table and its load.
#include <gtest/gtest.h>

#include "core/Utils.h"
#include "engine/Log.h"
#include "tests/state_fixture.h"
#include "town/Bonus.h"

namespace {

using P = Data::Prefix;
using A = Data::Area::Type;
using Node = Data::NodeData;
constexpr A Town = A::SeasideTown;

// Builds a record whose fields, apart from position and neighbours, have fixed values, so its text
// reads "0 x y 1 90 0 -1 0", then the neighbour count and the ids. The node's own id is not in the
// text; it is the last part of the key.
Node Passage(int id, float x, float y, std::vector<int> edges) {
    Node n;
    n.id = id;
    n.type = 0;
    n.pos = {x, y};
    n.can_free_stop = true;
    n.angle = 90;
    n.branch = Data::Branch::Original;
    n.cardinal_node = -1;
    n.stable = false;
    n.edges = std::move(edges);
    return n;
}

class StateNodes : public StateFixture {};

TEST_F(StateNodes, RecordTextRoundTrip) {
    struct Row {
        Node node;
        std::string text;
    } rows[] = {
        {Passage(12, 12.5f, -3.25f, {3, 7}), "0 12.5 -3.25 1 90 0 -1 0 2 3 7"},
        {Passage(0, 1.234f, -0.125f, {}), "0 1.23 -0.12 1 90 0 -1 0 0"},
        {[] {
             Node n = Passage(10003, -290.0f, 8.0f, {20455, 4, 4});
             n.type = 5;
             n.can_free_stop = false;
             n.angle = 359;
             n.branch = Data::Branch::Deived;
             n.cardinal_node = 10003;
             n.stable = true;
             return n;
         }(),
         "5 -290 8 0 359 1 10003 1 3 20455 4 4"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(r.node.ToText(), r.text);
        Data::SetNodeData(Town, r.node);
        EXPECT_EQ(Plain("NODE_0_" + std::to_string(r.node.id)), r.text);
        // Starts as false so that only ReadNode() can make the next assertion pass. The absent
        // record below starts it as true for the same reason.
        bool ok = false;
        Node back = Data::ReadNode(Town, r.node.id, &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(back.id, r.node.id);
        EXPECT_EQ(back.type, r.node.type);
        // The text has already lost the further decimals, so the original position must go through
        // the same rounding before the two are compared.
        EXPECT_EQ(back.pos, (engine::Vec2{Utils::Ceil3rd(r.node.pos.x), Utils::Ceil3rd(r.node.pos.y)}));
        EXPECT_EQ(back.can_free_stop, r.node.can_free_stop);
        EXPECT_EQ(back.angle, r.node.angle);
        EXPECT_EQ(back.branch, r.node.branch);
        EXPECT_EQ(back.cardinal_node, r.node.cardinal_node);
        EXPECT_EQ(back.stable, r.node.stable);
        EXPECT_EQ(back.edges, r.node.edges);
        // The text has no field for the bonus, so a node read back has none.
        EXPECT_EQ(back.bonus, Bonus::Type::None);
    }
    // An absent record: only the id, and nothing is added to the store.
    bool ok = true;
    Node none = Data::ReadNode(Town, 55, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(none.id, 55);
    EXPECT_FALSE(Data::ExistNode(Town, 55));
}

// Ids 0 to 999 form a queue for each area: UseId() takes from the front and ReleaseId() appends at
// the end. A released id therefore comes back only after the ids that were already waiting.
TEST_F(StateNodes, FreeIdsComeFromTheFrontAndGoBackAtTheEnd) {
    auto d = Load();
    EXPECT_EQ(d->UseId(Town), 0);
    EXPECT_EQ(d->UseId(Town), 1);
    EXPECT_EQ(d->UseId(Town), 2);
    // Id 1 now stands behind 999, so the next call gives 3 and not 1.
    d->ReleaseId(Town, 1);
    EXPECT_EQ(d->UseId(Town), 3);
    EXPECT_EQ(d->UseId(Town, 500), 500);  // taken out of the middle
    EXPECT_EQ(d->UseId(Town, 10000), 10000);  // a scene id: nothing to take
    for (int want = 4; want <= 999; ++want) {
        if (want == 500) continue;
        // These calls empty the rest of the queue in order. 500 was taken by name above, so the
        // sequence has to pass over it.
        ASSERT_EQ(d->UseId(Town), want);
    }
    EXPECT_EQ(d->UseId(Town), 1);  // back only after 999
    EXPECT_FALSE(d->ExistId(Town));
    engine::LogCapture log;
    // An empty queue answers -1 and logs a warning, so a caller has to test the result before
    // using it as an id.
    EXPECT_EQ(d->UseId(Town), -1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no free node id"));
    // An area that does not exist is refused.
    EXPECT_EQ(d->UseId(A::Max), -1);
    EXPECT_FALSE(d->ExistId(A::None));
}

TEST_F(StateNodes, TableOperationsKeepTheCountAndTheEntries) {
    auto d = Load();
    EXPECT_EQ(Plain("NODE_COUNT_0"), "0");  // read at start
    // AddNode() changes only the table in memory and returns a pointer to the record held there.
    // The pointer has to stay valid while other nodes are added and removed, since a is still used
    // after both.
    Node* a = d->AddNode(Town, 0, Passage(0, 1, -2, {1}));
    Node* b = d->AddNode(Town, 1, Passage(1, 2, -2, {0, 2}));
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(Data::ExistNode(Town, 0));  // added, not saved
    d->SetNode(Town, *a);
    d->SetNode(Town, *b);
    // Once the three nodes are saved, the stored count is 3.
    d->SetNode(Town, *d->AddNode(Town, 2, Passage(2, 3, -2, {1})));
    EXPECT_EQ(Plain("NODE_COUNT_0"), "3");

    // The table's record is the one the graph keeps.
    a->can_free_stop = false;
    EXPECT_FALSE(d->areas[0].nodes.at(0).can_free_stop);
    // Changes the record in the table and saves it in the same call: the fourth field of node 1
    // turns to 0, and the rest of its text stays as it was.
    d->SetNodeFreeStop(Town, 1, false);
    EXPECT_EQ(Plain("NODE_0_1"), "0 2 -2 0 90 0 -1 0 2 0 2");

    // Removing a node deletes its stored record and saves the lower count at once, with no
    // SetNode() call needed.
    d->RemoveNode(Town, 2);
    EXPECT_FALSE(Plain("NODE_0_2"));
    EXPECT_EQ(Plain("NODE_COUNT_0"), "2");
    // Saving a node that is already in the table does not raise the count.
    d->SetNode(Town, *a);
    EXPECT_EQ(Plain("NODE_COUNT_0"), "2");

    Node twice = Passage(7, 0, -5, {3, 4, 3, 9});
    // Every occurrence of the neighbour goes, so {3, 4, 3, 9} becomes {4, 9}. The call works on
    // the record it is given and stores it, although node 7 was not added to the table.
    Data::RemoveNodeEdge(Town, twice, 3);
    EXPECT_EQ(twice.edges, (std::vector<int>{4, 9}));
    EXPECT_EQ(Plain("NODE_0_7"), "0 0 -5 1 90 0 -1 0 2 4 9");

    // Misuse is refused or repaired with a warning, never a crash.
    engine::LogCapture log;
    // An id already in the table keeps its record and address, so a stays valid, but the contents
    // are replaced by the new node and a warning is logged.
    Node* again = d->AddNode(Town, 0, Passage(0, 9, -9, {}));
    EXPECT_EQ(again, a);
    EXPECT_EQ(a->pos, (engine::Vec2{9, -9}));
    // Node 77 is not in the table, so the call logs a warning and creates no record.
    d->SetNodeFreeStop(Town, 77, true);
    EXPECT_FALSE(Plain("NODE_0_77"));
    EXPECT_EQ(d->AddNode(A::Max, 5, Passage(5, 0, 0, {})), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3);
}

TEST_F(StateNodes, LoadReadsEveryStoredRecordInAscendingId) {
    // The records are written out of order on purpose: the load must give ascending ids whatever
    // the order of writing. 10000 and 20455 lie outside the queue of free ids.
    Data::SetNodeData(Town, Passage(20455, 100, -50, {}));
    Data::SetNodeData(Town, Passage(10000, -10, 0, {3}));
    Data::SetNodeData(Town, Passage(3, -10, -1, {10000}));
    Data::SetNodeData(Town, Passage(12, 5, -4, {}));
    Data::SetInt(P::NODE_COUNT, 4, {0});
    Data::SetNodeData(static_cast<A>(1), Passage(4, 0, 0, {}));  // refused: no such area
    EXPECT_FALSE(Plain("NODE_1_4"));

    auto d = Load();
    std::vector<int> ids;
    for (auto& [id, node] : d->areas[0].nodes) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int>{3, 12, 10000, 20455}));
    // Loading takes the ids of the stored nodes out of the free queue; otherwise a new node could
    // get id 3 and replace the stored one.
    EXPECT_EQ(d->UseId(Town), 0);
    EXPECT_EQ(d->UseId(Town), 1);
    EXPECT_EQ(d->UseId(Town), 2);
    EXPECT_EQ(d->UseId(Town), 4);  // 3 is in use
    EXPECT_EQ(d->status.bonus_count, 0);
}

TEST_F(StateNodes, NodeCountIsOnlyAHint) {
    Data::SetNodeData(Town, Passage(2, 0, -1, {}));
    Data::SetNodeData(Town, Passage(900, 0, -2, {}));
    Data::SetInt(P::NODE_COUNT, 5000, {0});
    {
        engine::LogCapture log;
        // Only two records exist, so a load that searched on until it had found 5000 would not
        // finish. The records decide what is loaded, and the count that does not match only gives
        // a warning.
        auto d = Load();  // must end
        EXPECT_EQ(d->areas[0].nodes.size(), 2u);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "NODE_COUNT_0 is 5000"));
    }
    // A count below the records does not hide any.
    Data::SetInt(P::NODE_COUNT, 1, {0});
    auto d = Load();
    EXPECT_EQ(d->areas[0].nodes.size(), 2u);
    EXPECT_EQ(Plain("NODE_COUNT_0"), "1");  // left as stored until the next save
}

TEST_F(StateNodes, DamagedRecordsAreLeftOutOrRepairedAndKeptInTheStore) {
    // A readable record needs nine fields, the ninth being the neighbour count. Damage to kind,
    // position or count drops the whole record, while two faults are repaired: a count of 4 with
    // only two ids loads those two, and an unknown branch mark still loads. A null warning means
    // that none is looked for.
    struct Row {
        const char* text;
        bool loads;
        std::vector<int> edges;
        const char* warning;
    } rows[] = {
        {"0 1 -2 1 0 0 -1 0", false, {}, "8 fields"},
        {"", false, {}, "1 fields"},
        {"0 1 -2 1 0 0 -1 0 x", false, {}, "does not read"},
        {"zero 1 -2 1 0 0 -1 0 0", false, {}, "kind"},
        {"6 1 -2 1 0 0 -1 0 0", false, {}, "no node kind"},
        {"-1 1 -2 1 0 0 -1 0 0", false, {}, "no node kind"},
        {"0 NAN -2 1 0 0 -1 0 0", false, {}, "position"},
        {"0 1 INF 1 0 0 -1 0 0", false, {}, "position"},
        {"0 1,5 -2 1 0 0 -1 0 0", false, {}, "position"},
        {"0 1 -2 1 0 0 -1 0 -3", false, {}, "neighbour count"},
        {"0 1 -2 1 0 0 -1 0 2 5 y", false, {}, "neighbour id"},
        {"0 1 -2 1 0 0 -1 0 4 5 6", true, {5, 6}, "4 neighbours but 2"},
        {"0 1 -2 1 0 7 -1 0 1 5", true, {5}, "branch mark 7"},
        {"0 1 -2 1 0 0 -1 0 1 5 9 9", true, {5}, nullptr},  // extra ids beyond the count
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        // Both calls are needed for each row, so that no record and no state of the row before is
        // left.
        Restart();
        Nimbrel::PlayerPrefs::DeleteAll();
        Data::SetString(P::NODE, r.text, {0, 40});
        // Node 41 is intact and names 40 as its neighbour. It must load in every row, which shows
        // that a damaged record does not stop the load or take its neighbours with it.
        Data::SetNodeData(Town, Passage(41, 3, -3, {40}));
        Data::SetInt(P::NODE_COUNT, 2, {0});
        engine::LogCapture log;
        auto d = Load();
        EXPECT_EQ(d->areas[0].nodes.contains(40), r.loads);
        EXPECT_TRUE(d->areas[0].nodes.contains(41));
        if (r.loads) {
            EXPECT_EQ(d->areas[0].nodes.at(40).edges, r.edges);
        }
        if (r.warning) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, r.warning));
        }
        EXPECT_EQ(Plain("NODE_0_40"), r.text);  // kept as stored
        // Its id stays taken, so a new dig never writes over it.
        for (int i = 0; i < 40; ++i) d->UseId(Town);
        // The loop took 0 to 39. Ids 40 and 41 are both held, 40 even when its record was left
        // out, so 42 is next.
        EXPECT_EQ(d->UseId(Town), 42);
    }
    // Keys under the prefix that name no id are passed over.
    Restart();
    Nimbrel::PlayerPrefs::DeleteAll();
    // These keys are written directly, because Data::SetString() builds its keys from integers and
    // could not produce them. A letter, leading zeros and a negative number are all rejected as
    // ids, with one warning each.
    Nimbrel::PlayerPrefs::SetString("NODE_0_x", "0 1 1 1 0 0 -1 0 0");
    Nimbrel::PlayerPrefs::SetString("NODE_0_007", "0 1 1 1 0 0 -1 0 0");
    Nimbrel::PlayerPrefs::SetString("NODE_0_-4", "0 1 1 1 0 0 -1 0 0");
    engine::LogCapture log;
    auto d = Load();
    EXPECT_TRUE(d->areas[0].nodes.empty());
    EXPECT_EQ(log.CountContaining("names no node id"), 3);
}

// The line is made from the text alone and tolerates broken input: an unknown kind prints as its
// number, a missing y stays blank, and a record without neighbours prints "edge(non)" after two
// blanks instead of one.
TEST_F(StateNodes, DebugLine) {
    EXPECT_EQ(Data::GetDebugNodeStr("0 12.5 -3.25 1 90 0 -1 0 2 3 7"), "Passage pos(12.5, -3.25) edge(3, 7)");
    EXPECT_EQ(Data::GetDebugNodeStr("4 1 2 1 0 0 -1 0 0"), "MolehillConnect pos(1, 2)  edge(non)");
    EXPECT_EQ(Data::GetDebugNodeStr("9 1"), "9 pos(1, )  edge(non)");
}

}  // namespace
