// The state at start: the first start, the day change across starts and
// within a run, damaged saves, and the holder.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>

#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "core/DataHolder.h"
#include "core/Manager.h"
#include "engine/Log.h"
#include "tests/state_fixture.h"
#include "town/Bonus.h"
#include "town/Hindrance.h"
#include "ui/UI.h"
#include "world/Territory.h"

namespace {

using P = Data::Prefix;
using Table = Nimbrel::PlayerPrefs::Table;


// Every key the state reads at start, as the store names them before encryption.
std::vector<std::pair<std::string, bool>> KeysReadAtStart() {
    // Each pair holds the plain key name and whether the entry is stored under its encrypted name.
    // The caller has to run flagged names through Enc before looking them up.
    std::vector<std::pair<std::string, bool>> keys;
    auto add = [&keys](const std::string& k, bool enc) { keys.emplace_back(k, enc); };
    for (const char* k : {"LANG", "BGM", "SE", "MOLE_SOUNDS", "REVIEW", "CURRENT_AREA", "CURRENT_NODE",
                          "PREV_NODE", "NEXT_NODE", "AFTER_NEXT_NODE", "AFTER_NEXT_NEXT_NODE",
                          "BEFORE_PREV_NODE", "STOMACH_TIME", "ANGLE", "SCALE_X", "SCALE_Y", "BONUS",
                          "BONUS_TIME", "CLOTHES_HEAD", "CLOTHES_BODY", "CLOTHES_ARM", "VIDEO_ACORN_TIME",
                          "PLAY_TIME", "BGM_TYPE", "BGM_TIME", "CONFIRMED_TOTAL_LOGIN", "NODE_COUNT_0"})
        add(k, false);
    for (const char* k : {"ABILITY_NAIL", "ABILITY_SPEED", "ABILITY_POWER", "ABILITY_SMELL", "ABILITY_ACORN",
                          "STOMACH", "SLEEPING", "ACORN", "TOTAL_ACORN", "VIDEO_ACORN", "VIDEO_WAKEUP",
                          "PLAY_DATE", "DAILY_ACORN", "TOTAL_LOGIN"})
        add(k, true);
    // Adds n keys numbered from 0, so the last suffix is n - 1. The counts below must follow the
    // tables of the game; a count too high makes the first-start test look for a key that isn't
    // there.
    auto many = [&add](const std::string& prefix, int n, bool enc) {
        for (int i = 0; i < n; ++i) add(prefix + std::to_string(i), enc);
    };
    many("KEY_", 19, false);
    many("CHK_HINDRANCE_", 23, false);
    many("MAP_HINDRANCE_", 23, false);
    many("CHECKED_MAP_HINDRANCE_", 23, false);
    // These three families carry an area number, and only those of area 0 are expected after a
    // first start.
    many("MAP_0_", 35, false);
    many("WARP_0_", 11, false);
    many("INVASION_0_", 18, false);
    many("ITEM_", 137, true);
    return keys;
}

// Runs the game through its command line on this fixture's data directory, then inspects what the
// run left in the store.
class StateStart : public StateFixture {
protected:
    // One complete start at the given clock time. Restart is called on both sides of the run, so
    // the test's own view of the store doesn't span it. A failed ASSERT leaves only this helper;
    // the calling test goes on.
    void Start(const std::string& clock) {
        Restart();
        std::string out;
        MoleRun run = RunMole("--headless --frames 2 --data-dir " + dir_ + " --lang de --clock " + clock, dir_);
        out = run.out;
        ASSERT_EQ(run.status, 0);
        auto j = nlohmann::json::parse(out);
        EXPECT_EQ(j["errors"], 0);
        EXPECT_TRUE(j["acorns"].is_number());
        Restart();
    }
    // Changes the store between two starts. The values must be flushed, since the next Start reads
    // them through the data directory.
    void Edit(std::initializer_list<std::pair<P, int>> values) {
        for (auto& [p, v] : values) Data::SetInt(p, v);
        ASSERT_TRUE(Data::Flush());
    }
};

TEST_F(StateStart, FirstStartThenANewDayThenTheSameDay) {
    Start("2026-12-26T09:00:00");
    EXPECT_EQ(Plain("LANG"), "5");
    EXPECT_EQ(Secret("TOTAL_LOGIN"), "1");
    EXPECT_EQ(Secret("PLAY_DATE"), "2026_12_26");
    EXPECT_EQ(Secret("VIDEO_ACORN"), "0");
    EXPECT_EQ(Secret("VIDEO_WAKEUP"), "0");
    EXPECT_EQ(Secret("DAILY_ACORN"), "0");
    EXPECT_EQ(Plain("INVASION_0_0"), "1");
    EXPECT_EQ(Secret("STOMACH"), "100");
    // A first start begins with an empty store, so a key found here was written by the start
    // itself. HasKey is used because it shows presence without supplying a default.
    for (auto& [key, enc] : KeysReadAtStart()) {
        EXPECT_TRUE(Nimbrel::PlayerPrefs::HasKey(enc ? Enc(key) : key)) << key;
    }

    // The counters are set to nonzero values so that the reset on the next day can be told from
    // values that were zero all along.
    Edit({{P::VIDEO_ACORN, 3}, {P::VIDEO_WAKEUP, 5}, {P::DAILY_ACORN, 1}});
    Start("2026-12-27T09:00:00");
    EXPECT_EQ(Secret("TOTAL_LOGIN"), "2");
    EXPECT_EQ(Secret("PLAY_DATE"), "2026_12_27");
    EXPECT_EQ(Secret("VIDEO_ACORN"), "0");
    EXPECT_EQ(Secret("VIDEO_WAKEUP"), "0");
    EXPECT_EQ(Secret("DAILY_ACORN"), "0");

    // The second start on the 27th comes later the same day: the counters must survive and the
    // login total must stay at 2.
    Edit({{P::VIDEO_ACORN, 2}, {P::DAILY_ACORN, 1}});
    Start("2026-12-27T21:30:00");
    EXPECT_EQ(Secret("TOTAL_LOGIN"), "2");
    EXPECT_EQ(Secret("PLAY_DATE"), "2026_12_27");
    EXPECT_EQ(Secret("VIDEO_ACORN"), "2");
    EXPECT_EQ(Secret("DAILY_ACORN"), "1");
    EXPECT_EQ(Plain("LANG"), "5");
}

TEST_F(StateStart, DayChangeAtLoadAndInTheFrameCheck) {
    // The stored day differs from the fixture's clock of 2026-12-26, so loading alone counts a
    // login (9 to 10) and clears the daily counters.
    Data::SetString(P::PLAY_DATE, "2026_1_5");
    Data::SetInt(P::TOTAL_LOGIN, 9);
    Data::SetInt(P::DAILY_ACORN, 1);
    Data::SetInt(P::VIDEO_ACORN, 4);
    auto d = Load();
    EXPECT_EQ(d->status.total_login.val(), 10);
    EXPECT_EQ(d->status.daily_acorn.val(), 0);
    EXPECT_EQ(d->settings.acorn_video_count.val(), 0);
    EXPECT_EQ(Secret("PLAY_DATE"), "2026_12_26");
    // SetDate reports whether the day changed. Load has already stored today, so this call must
    // change nothing.
    EXPECT_FALSE(d->SetDate());  // already today
    EXPECT_FALSE(d->SetDate(0));  // no date
    // An earlier clock is another day too.
    engine::Clock::SetNow(engine::Clock::FromDateTime(2025, 3, 1, 8));
    // The check asks whether the day differs, not whether it is later, so turning the clock back
    // raises the total to 11.
    EXPECT_TRUE(d->SetDate());
    EXPECT_EQ(Secret("PLAY_DATE"), "2025_3_1");
    EXPECT_EQ(d->status.total_login.val(), 11);

    // Leading zeros are accepted, but the text needs exactly three numbers joined by underscores
    // that form a real date: 29 February passes in 2024 and fails in 2023. A rejected text gives
    // nullopt.
    struct Row {
        const char* text;
        std::optional<int64_t> day;
    } dates[] = {{"2024_1_5", engine::Clock::FromDateTime(2024, 1, 5)},
                 {"2024_02_29", engine::Clock::FromDateTime(2024, 2, 29)},
                 {"2023_2_29", std::nullopt}, {"2024_13_1", std::nullopt}, {"2024_1", std::nullopt},
                 {"2024_1_5_6", std::nullopt}, {"2024-1-5", std::nullopt}, {"", std::nullopt},
                 {"0_1_1", std::nullopt}, {"2024_1_x", std::nullopt}};
    for (const auto& r : dates) EXPECT_EQ(Data::ParseDate(r.text), r.day) << r.text;
    // The text is written without padding and the time of day is dropped, so any two moments of
    // one day give the same text.
    EXPECT_EQ(Data::DateText(engine::Clock::FromDateTime(2024, 1, 5, 23, 59)), "2024_1_5");
}

TEST_F(GameTest, MidnightCountsOneNewDay) {
    // One second before midnight, so advancing by two seconds lands on the next day.
    opt.clock = "2026-12-26T23:59:59";
    Boot();
    Data* d = DataHolder::Get();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->status.total_login.val(), 1);
    // The call counter is static and may already have been raised by Boot, so later checks compare
    // against this starting value.
    int calls = UI::bonus_attention_calls;
    engine::Clock::Advance(2.0);
    Frames(1);
    EXPECT_EQ(UI::bonus_attention_calls, calls + 1);
    EXPECT_EQ(d->status.total_login.val(), 2);
    Manager::Pause();  // the check goes on while paused
    engine::Clock::Advance(24 * 3600.0);
    // Three frames run after the day change but one call is expected: the first check stores the
    // new day and the others find it unchanged.
    Frames(3);
    EXPECT_EQ(UI::bonus_attention_calls, calls + 2);
    EXPECT_EQ(d->status.total_login.val(), 3);
}

TEST_F(GameTest, HolderLoadsOncePerClear) {
    Boot();
    Data* d = DataHolder::Get();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->current_area, 0);
    EXPECT_EQ(DataHolder::Init(), d);
    // A mark held in memory. It tells a reload into the same object from a newly built one.
    d->acorn_patterns[2] = 9;
    // These writes go to the store beneath the loaded state, so the state shows them only once it
    // reads again.
    Data::SetInt(P::ACORN, 77);
    Data::SetInt(P::TOTAL_LOGIN, 5);
    Data::SetInt(P::CONFIRMED_TOTAL_LOGIN, 7);
    EXPECT_EQ(DataHolder::Init(), d);
    EXPECT_EQ(d->GetAcorn(), 0);  // not read again
    // Clear makes the next Init read the store again, yet the address stays the same, so pointers
    // obtained earlier remain usable.
    DataHolder::Clear();
    EXPECT_EQ(DataHolder::Init(), d);
    EXPECT_EQ(d->GetAcorn(), 77);
    // The stored confirmed total, 7, is above the login total, 5, and is lowered to it on load.
    EXPECT_EQ(d->status.confirmed_total_login, 5);
    // The mark is still there, so loading doesn't reset this field.
    EXPECT_EQ(d->acorn_patterns[2], 9);
    EXPECT_EQ(GameSummary(0)["acorns"], 77);
    // The hindrances count the found items of this state.
    d->AddItem(0);
    d->AddItem(1);
    EXPECT_EQ(Hindrance::found_item_count(), 2);
    EXPECT_TRUE(Hindrance::ChkCond(Hindrance::Type::None));
    // Two found items are too few for this condition. The loop below brings the count to 11, which
    // is enough; the test doesn't pin the exact threshold.
    EXPECT_FALSE(Hindrance::ChkCond(Hindrance::Type::Buckect));
    for (int t = 2; t < 11; ++t) d->AddItem(t);
    EXPECT_TRUE(Hindrance::ChkCond(Hindrance::Type::Buckect));
}

// A healthy save with one fault at a time: the start goes through with a
// warning, and every entry but the ones the start rewrites stays as stored.
class StateDamaged : public StateFixture {
protected:
    // Each row overwrites or adds one entry on top of this save. The fields are chosen so that a
    // lost neighbour shows up in the checks that follow every load.
    void Healthy() {
        Data::SetInt(P::LANG, 5);
        Data::SetInt(P::ACORN, 300);
        Data::SetInt(P::STOMACH, 40);
        Data::SetInt(P::KEY, 1, {3});
        Data::SetString(P::NODE, "0 1 -1 1 0 0 -1 0 1 1", {0, 0});
        Data::SetString(P::NODE, "0 2 -1 1 0 0 -1 0 1 0", {0, 1});
        // The id lies far above the node count of 3, so this record must load although it is not
        // among the first ids.
        Data::SetString(P::NODE, "1 5 0 1 0 -1 -1 0 0", {0, 10000});
        Data::SetInt(P::NODE_COUNT, 3, {0});
        Data::SetString(P::ITEM, "3 1 0 12.5 -40.25 0", {5});
        Data::SetString(P::ITEM, "-1 1 1 2 -3 0", {6});
        // Builds 145 fields, a 1 followed by 144 zeros, so that the short-row fault has a full row
        // to replace.
        std::string row = "1 ";
        for (int x = 1; x < 145; ++x) row += "0 ";
        Data::SetString(P::MAP, row, {0, 0});
        // Matches the fixture's clock, so a healthy load starts no new day and the total stays at
        // 4. The rows with a bad date expect 5 for that reason.
        Data::SetString(P::PLAY_DATE, "2026_12_26");
        Data::SetInt(P::TOTAL_LOGIN, 4);
        Data::SetInt(P::CLOTHES_HEAD, 110);
        Data::SetInt(P::CURRENT_AREA, 0);
    }
};

TEST_F(StateDamaged, EachFaultIsSurvivedAndTheRestKept) {
    using Check = std::function<void(const Data&)>;
    // The entries a day change writes. Rows whose fault makes the stored date unreadable count as
    // a new day and may change these.
    const std::vector<std::string> new_day = {"PLAY_DATE", "VIDEO_ACORN", "VIDEO_WAKEUP", "DAILY_ACORN",
                                              "TOTAL_LOGIN"};
    struct Row {
        const char* name;
        std::function<void()> fault;
        Check check;
        std::vector<std::string> rewritten;  // plain names of entries the start writes anew
    };
    // Makes a fault that replaces the record of node 1, leaving nodes 0 and 10000 intact.
    auto node = [](const char* text) { return [text] { Data::SetString(P::NODE, text, {0, 1}); }; };
    // A bad node record is dropped whole, and the other two must remain.
    auto without_node_1 = [](const Data& d) {
        EXPECT_EQ(d.areas[0].nodes.size(), 2u);
        EXPECT_FALSE(d.areas[0].nodes.contains(1));
    };
    const Row rows[] = {
        {"node count above the records", [] { Data::SetInt(P::NODE_COUNT, 999999, {0}); },
         [](const Data& d) { EXPECT_EQ(d.areas[0].nodes.size(), 3u); }, {}},
        {"node record with too few fields", node("0 2 -1"), without_node_1, {}},
        {"node field that does not parse", node("0 2 -1 1 zero 0 -1 0 1 0"), without_node_1, {}},
        {"node id list shorter than its count", node("0 2 -1 1 0 0 -1 0 3 0"),
         [](const Data& d) { EXPECT_EQ(d.areas[0].nodes.at(1).edges, std::vector<int>{0}); }, {}},
        {"node kind outside the kinds", node("9 2 -1 1 0 0 -1 0 1 0"), without_node_1, {}},
        {"node position not finite", node("0 NAN -1 1 0 0 -1 0 1 0"), without_node_1, {}},
        {"short map row", [] { Data::SetString(P::MAP, "1 1 ", {0, 0}); },
         [](const Data& d) {
             // The fields that are present are used and the missing rest reads as 0, so the row
             // isn't thrown away.
             EXPECT_EQ(d.areas[0].map_data[0].completed[1], 1);
             EXPECT_EQ(d.areas[0].map_data[0].completed[2], 0);
         },
         {}},
        {"short item record", [] { Data::SetString(P::ITEM, "1 0", {5}); },
         [](const Data& d) {
             // Too few fields drop the item itself, while its neighbour stays.
             EXPECT_FALSE(d.HasItem(5));
             EXPECT_TRUE(d.HasItem(6));
         },
         {}},
        {"item field that does not parse", [] { Data::SetString(P::ITEM, "3 1 1 x -40.25 0", {5}); },
         [](const Data& d) {
             // Unlike a node, an item with one bad number isn't dropped: it is still held, and its
             // territory still comes from the leading 3.
             EXPECT_TRUE(d.HasItem(5));
             EXPECT_EQ(d.items[5].exist, 0);
             EXPECT_EQ(d.items[5].territory_type, Territory::Type::HomeLower);
         },
         {}},
        {"item territory outside the territories", [] { Data::SetString(P::ITEM, "77 1 0 1 1 0", {5}); },
         [](const Data& d) { EXPECT_EQ(d.items[5].territory_type, Territory::Type::None); }, {}},
        {"play date that is no date", [] { Data::SetString(P::PLAY_DATE, "2026_13_40"); },
         [](const Data& d) { EXPECT_EQ(d.status.total_login.val(), 5); }, new_day},
        {"play date that is no text of a date", [] { Data::SetString(P::PLAY_DATE, "secret-yesterday"); },
         [](const Data& d) { EXPECT_EQ(d.status.total_login.val(), 5); }, new_day},
        {"play date that does not decrypt",
         [] { Nimbrel::PlayerPrefs::SetString(Enc("PLAY_DATE"), "not a cipher text"); },
         [](const Data& d) { EXPECT_EQ(d.status.total_login.val(), 5); }, new_day},
        {"language outside the languages", [] { Data::SetInt(P::LANG, 42); },
         [](const Data& d) { EXPECT_EQ(d.settings.lang, Data::Lang::De); }, {"LANG"}},
        {"acorns that do not parse", [] { Data::SetString(P::ACORN, "secret42x"); },
         [](const Data& d) { EXPECT_EQ(d.GetAcorn(), 0); }, {}},
        {"stomach above its cap", [] { Data::SetInt(P::STOMACH, 250777); },
         [](const Data& d) { EXPECT_EQ(d.status.stomach, 100); }, {}},
        {"area outside the areas", [] { Data::SetInt(P::CURRENT_AREA, 3); },
         [](const Data& d) { EXPECT_EQ(d.current_area, 0); }, {}},
        {"clothes outside the kinds", [] { Data::SetInt(P::CLOTHES_HEAD, 500); },
         [](const Data& d) { EXPECT_EQ(d.clothes.head, -1); }, {}},
        {"bonus outside the kinds", [] { Data::SetInt(P::BONUS, 99); },
         [](const Data& d) { EXPECT_EQ(d.status.bonus, Bonus::Type::None); }, {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Restart();
        // Empties the store so that one row's fault can't leak into the next.
        Nimbrel::PlayerPrefs::DeleteAll();
        Healthy();
        r.fault();
        // Taken after the fault, so the damaged entry itself must also survive the load unchanged,
        // unless the row lists it as rewritten.
        const Table before = Nimbrel::PlayerPrefs::ExportAll();
        // Has to exist before Load to catch the warnings given during it.
        engine::LogCapture log;
        auto d = Load();
        EXPECT_GE(log.Count(engine::LogLevel::Warning), 1);
        // The log names the key, never what is stored under it.
        for (const auto& e : log.Entries())
            for (const char* leak : {"secret", "250777"}) EXPECT_EQ(e.message.find(leak), std::string::npos) << e.message;
        r.check(*d);
        // The healthy part loads as it was.
        EXPECT_GE(d->status.total_login.val(), 4);
        // The entry KEY with number 3, written by Healthy.
        EXPECT_TRUE(d->IsAcheved(Data::Key::HelpAcorn));
        EXPECT_TRUE(d->areas[0].nodes.contains(0));
        EXPECT_TRUE(d->areas[0].nodes.contains(10000));
        EXPECT_TRUE(d->HasItem(6));
        std::set<std::string> rewritten;
        for (auto& k : r.rewritten) {
            // Rows give plain names, but an entry may be stored under its encrypted name, so both
            // forms are exempted.
            rewritten.insert(k);
            rewritten.insert(Enc(k));
        }
        const Table after = Nimbrel::PlayerPrefs::ExportAll();
        // The comparison runs from the old entries to the new ones. Entries the load adds, such as
        // defaults for absent keys, are therefore accepted; a vanished or altered one fails.
        for (const auto& [key, value] : before) {
            if (rewritten.contains(key)) continue;
            auto it = after.find(key);
            ASSERT_NE(it, after.end()) << key;
            EXPECT_EQ(it->second, value) << key;
        }
    }
}

TEST_F(GameTest, DamagedSaveStartsTheGame) {
    // The path must point at the test's directory and the loaded table be dropped before the first
    // write, so that the damage lands in the store that Boot will read.
    engine::Application::SetPersistentDataPath(dir);
    Nimbrel::PlayerPrefs::Unload();
    // Here all the faults are present at once, to show that surviving one doesn't depend on the
    // others being healthy.
    Data::SetInt(P::NODE_COUNT, 999999, {0});
    Data::SetString(P::NODE, "0 2", {0, 1});
    Data::SetString(P::NODE, "0 1 -1 1 0 0 -1 0 4 1", {0, 0});
    Data::SetString(P::MAP, "1 x", {0, 0});
    Data::SetString(P::ITEM, "1", {5});
    Data::SetString(P::PLAY_DATE, "2026_02_31");
    Data::SetInt(P::CURRENT_AREA, 7);
    Data::SetInt(P::LANG, -9);
    // Flush puts the damage on disk and Unload drops the copy in memory, so Boot has to read the
    // file.
    ASSERT_TRUE(Data::Flush());
    Nimbrel::PlayerPrefs::Unload();
    engine::LogCapture log;
    Boot();
    ASSERT_NE(Manager::instance, nullptr);
    EXPECT_EQ(GameSummary(3)["scenes"], nlohmann::json::array({"map_0"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    // Eight entries are damaged. The lower bound leaves room for one warning that covers several
    // faults, while no error may be logged.
    EXPECT_GE(log.Count(engine::LogLevel::Warning), 6);
    Data* d = DataHolder::Get();
    EXPECT_EQ(d->current_area, 0);
    EXPECT_EQ(d->settings.lang, Data::Lang::En);
    // No login total was stored, so the impossible date counts as a first day and gives 1.
    EXPECT_EQ(d->status.total_login.val(), 1);
    // The short node record is skipped in memory but stays in the store as it was.
    EXPECT_EQ(Nimbrel::PlayerPrefs::GetString("NODE_0_1", ""), "0 2");
}

}  // namespace
