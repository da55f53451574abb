// The rules of the game state: acorns, stomach, sleep, pose, abilities,
// items, clothes, flags and settings.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "core/Utils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "tests/state_fixture.h"
#include "town/Bonus.h"
#include "town/Hindrance.h"
#include "town/Item.h"
#include "world/Territory.h"

namespace {

using P = Data::Prefix;
using T = Data::Ability::Type;
using I = Item::Type;
using K = Data::Key;
using H = Hindrance::Type;

// Secret() reads entries stored under a key that went through Enc(), Plain() those under a
// readable key. A test that deletes a secret entry must therefore pass Enc() of its name to
// DeleteKey().
class StateRules : public StateFixture {};

TEST_F(StateRules, AbilityPrices) {
    // The sum of each price row guards the whole table: one changed price alters its sum. The
    // single prices below also catch values that have changed places within a row.
    const int sums[] = {7233, 6591, 9860, 9340, 8802};
    for (int t = 0; t < Data::Ability::Count; ++t) {
        const auto& row = Data::Ability::Exp[static_cast<size_t>(t)];
        EXPECT_EQ(std::accumulate(row.begin(), row.end(), 0), sums[t]) << t;
        EXPECT_EQ(row[29], 0) << t;
    }
    struct Row {
        T type;
        int level, price;
    } rows[] = {
        {T::Speed, 0, 3},   {T::Nail, 0, 4},      {T::Power, 13, 150}, {T::Smell, 20, 500},
        {T::Smell, 21, 500}, {T::Smell, 24, 600}, {T::Acorn, 28, 1200}, {T::Speed, 29, 0},
    };
    for (const auto& r : rows) EXPECT_EQ(Data::Ability::GetNextExp(r.type, r.level), r.price);
    engine::LogCapture log;
    // Level 29 still has an entry in the table, with price 0. An unknown ability or a level
    // outside 0 to 29 gives 0 too, but with a warning.
    EXPECT_EQ(Data::Ability::GetNextExp(T::None, 0), 0);
    EXPECT_EQ(Data::Ability::GetNextExp(T::Nail, 30), 0);
    EXPECT_EQ(Data::Ability::GetNextExp(T::Max, -1), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3);
}

TEST_F(StateRules, AbilityValues) {
    // From level 1 on the rows fit straight lines: smell is 12 + 4 * level, mole range 3 + level,
    // silver 2 + 2 * level and gold 1 + level. Level 0 is a case of its own with 0 for all four.
    // Speed and power time grow by 0.1 a level from the start.
    struct Row {
        int level;
        float speed, power_time, smell;
        int mole_range, acorn, silver, gold;
    } rows[] = {
        {0, 2.0f, 1.0f, 0.0f, 0, 100, 0, 0},
        {1, 2.1f, 1.1f, 16.0f, 4, 94, 4, 2},
        {29, 4.9f, 3.9f, 128.0f, 32, 10, 60, 30},
        {30, 5.0f, 4.0f, 132.0f, 33, 7, 62, 31},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.level);
        Data::Ability a;
        a.speed = a.power = a.smell = a.acorn = r.level;
        EXPECT_FLOAT_EQ(a.GetSpeed(), r.speed);
        EXPECT_FLOAT_EQ(a.GetPowerTime(), r.power_time);
        EXPECT_FLOAT_EQ(a.GetSmell(), r.smell);
        EXPECT_EQ(a.GetMoleRange(), r.mole_range);
        EXPECT_EQ(a.GetAcornPer(), r.acorn);
        EXPECT_EQ(a.GetSilverAcornPer(), r.silver);
        EXPECT_EQ(a.GetGoldAcornPer(), r.gold);
        // The three shares are percentages and must add up to 100 at each level: 7 + 62 + 31 at
        // level 30. A change to one of them has to be balanced in the others.
        EXPECT_EQ(a.GetAcornPer() + a.GetSilverAcornPer() + a.GetGoldAcornPer(), 100);
    }
    // The rows fit 2 + 0.15 * nail - 0.4 * depth, held to at most 4. Nail 4 at depth 3 gives 2 +
    // 0.6 - 1.2 = 1.4, and nail 14 at depth 0 would give 4.1 and is cut to 4. Nail 0 at depth 5
    // comes to exactly 0, so the mole cannot dig there.
    struct Dig {
        int nail, depth;
        float speed;
    } digs[] = {{0, 5, 0.0f}, {0, 0, 2.0f}, {10, 0, 3.5f}, {14, 0, 4.0f}, {4, 3, 1.4f}, {30, 5, 4.0f}};
    for (const auto& g : digs) {
        Data::Ability a;
        a.nail = g.nail;
        EXPECT_FLOAT_EQ(a.GetDigSpeed(g.depth), g.speed) << g.nail << " at " << g.depth;
    }
    engine::LogCapture log;
    Data::Ability a;
    EXPECT_FLOAT_EQ(a.GetDigSpeed(9), 0.0f);  // held to the deepest level
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);

    // As the status screen shows them.
    Data en, de;
    en.settings.lang = Data::Lang::En;
    de.settings.lang = Data::Lang::De;
    a.speed = 29;
    // The English figure is the German one times 0.62: 6.35 * 0.62 = 3.937. For digging, 0.02 *
    // 0.62 = 0.0124 is shown as 0.012.
    EXPECT_FLOAT_EQ(a.GetSpeedValue(en), 3.937f);
    EXPECT_FLOAT_EQ(a.GetSpeedValue(de), 6.35f);
    a.nail = 10;
    EXPECT_FLOAT_EQ(a.GetDiggingSpeedValue(de), 0.02f);
    EXPECT_FLOAT_EQ(a.GetDiggingSpeedValue(en), 0.012f);
}

TEST_F(StateRules, LevelupCapsAndSaves) {
    auto d = Load();
    d->Levelup(T::Smell);
    EXPECT_EQ(d->ability.smell, 1);
    EXPECT_EQ(Secret("ABILITY_SMELL"), "1");
    // Set in memory only. The stored "30" checked below therefore shows that a call at the cap
    // still saves, although the level does not rise.
    d->ability.nail = 30;
    d->Levelup(T::Nail);
    EXPECT_EQ(d->ability.nail, 30);
    EXPECT_EQ(Secret("ABILITY_NAIL"), "30");
    // Emptying the store first makes any write by the two refused calls visible in the count.
    Nimbrel::PlayerPrefs::DeleteAll();
    engine::LogCapture log;
    d->Levelup(T::None);
    d->Levelup(T::Max);
    EXPECT_EQ(Nimbrel::PlayerPrefs::Count(), 0u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);  // None is a quiet no-op
    // None is not an ability, and its level reads as 0.
    EXPECT_EQ(d->ability.GetLevel(T::None), 0);
    EXPECT_EQ(d->ability.GetLevel(T::Smell), 1);
}

// The balance and the total are each held to 9,999,999 on their own, so a full balance still lets
// the total grow. Spending lowers only the balance.
TEST_F(StateRules, AcornBalanceAndTotal) {
    // DelAcorn() returns 0 when the balance covers the amount, otherwise the shortfall as a
    // negative number: 20 - 30 leaves a balance of 0 and returns -10. In the last row the sum is
    // 2,147,483,100, just inside the range of a 32-bit int, before it is cut to the cap.
    struct Row {
        int balance, total;
        enum { Add, Del } op;
        int value;
        int want_balance, want_total, want_result;
    } rows[] = {
        {9'999'990, 0, Row::Add, 50, 9'999'999, 50, 0},
        {9'999'999, 100, Row::Add, 10, 9'999'999, 110, 0},
        {0, 9'999'990, Row::Add, 50, 50, 9'999'999, 0},
        {5, 9'999'999, Row::Add, 5, 10, 9'999'999, 0},
        {20, 0, Row::Del, 30, 0, 0, -10},
        {20, 0, Row::Del, 20, 0, 0, 0},
        {300, 400, Row::Del, 120, 180, 400, 0},
        {100, 100, Row::Add, 2'147'483'000, 9'999'999, 9'999'999, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.balance);
        // Each row starts from its own stored amounts, so nothing may be left over from the row
        // before.
        Restart();
        Nimbrel::PlayerPrefs::DeleteAll();
        Data::SetInt(P::ACORN, r.balance);
        Data::SetInt(P::TOTAL_ACORN, r.total);
        auto d = Load();
        int result = 0;
        if (r.op == Row::Add) d->AddAcorn(r.value);
        else result = d->DelAcorn(r.value);
        EXPECT_EQ(d->GetAcorn(), r.want_balance);
        EXPECT_EQ(d->status.total_acorn.val(), r.want_total);
        EXPECT_EQ(result, r.want_result);
        EXPECT_EQ(Secret("ACORN"), std::to_string(r.want_balance));
        EXPECT_EQ(Secret("TOTAL_ACORN"), std::to_string(r.want_total));
    }
    // A full balance is left alone: its entry is not written again.
    Restart();
    Nimbrel::PlayerPrefs::DeleteAll();
    Data::SetInt(P::ACORN, 9'999'999);
    auto d = Load();
    // Load() has read the balance by now. With its entry deleted, a write by AddAcorn() would be
    // seen as the entry coming back.
    Nimbrel::PlayerPrefs::DeleteKey(Enc("ACORN"));
    d->AddAcorn(10);
    EXPECT_FALSE(Secret("ACORN"));
    EXPECT_EQ(Secret("TOTAL_ACORN"), "10");
}

TEST_F(StateRules, RewardAcornGrowsWithTheTotal) {
    // The rows fit the total divided by 12, cut down to a multiple of ten and held between 50 and
    // 200. 719 / 12 is 59.9 and gives 50, 720 gives 60, and 2399 / 12 is 199.9 and gives 190.
    struct Row {
        int total, gift;
    } rows[] = {{0, 50}, {599, 50}, {600, 50}, {719, 50}, {720, 60}, {1200, 100},
                {2399, 190}, {2400, 200}, {9'999'999, 200}};
    Data d;
    for (const auto& r : rows) {
        // val() with an argument sets the masked number, and without one it reads it.
        d.status.total_acorn.val(r.total);
        EXPECT_EQ(d.GetRewardAcorn(), r.gift) << r.total;
    }
}

TEST_F(StateRules, StomachSleepAndPose) {
    auto d = Load();
    EXPECT_EQ(d->status.stomach, 100);
    // The stomach stays within 0 and 100: 4 - 10 ends at 0 and 98 + 5 at 100. The sign of add only
    // picks the method, since both take a positive amount.
    struct Row {
        int start, add, want;
    } rows[] = {{4, -10, 0}, {98, 5, 100}, {50, -20, 30}, {0, 7, 7}, {100, 1, 100}};
    for (const auto& r : rows) {
        d->status.stomach = r.start;
        if (r.add >= 0) d->AddStomach(r.add);
        else d->DelStomach(-r.add);
        EXPECT_EQ(d->status.stomach, r.want) << r.start << " " << r.add;
        EXPECT_EQ(Secret("STOMACH"), std::to_string(r.want));
    }
    d->SetStomachTime(2.5f);
    EXPECT_EQ(Plain("STOMACH_TIME"), "2.5");

    EXPECT_FALSE(d->IsSleeping());
    // The argument is how many seconds ago the sleep began, not how long it will last.
    d->SetSleepingTime(5);
    EXPECT_TRUE(d->IsSleeping());
    EXPECT_FLOAT_EQ(Utils::PassedTime(d->status.sleeping_time), 5.0f);
    // The store holds the start of the sleep in ticks of 100 ns, so 5 seconds are 50,000,000 ticks
    // before now. The comparison is exact and needs a clock that stands still between the call and
    // this line.
    EXPECT_EQ(Secret("SLEEPING"), std::to_string(engine::Clock::NowTicks() - 50'000'000));
    d->ClearSleepingTime();
    EXPECT_FALSE(d->IsSleeping());
    // A start of 0 means awake, so no separate flag is stored.
    EXPECT_EQ(Secret("SLEEPING"), "0");

    d->SetBonus(Bonus::Type::Larva, 30.0f);
    EXPECT_EQ(Plain("BONUS"), "1");
    EXPECT_EQ(Plain("BONUS_TIME"), "30");

    // The angle is first wrapped into 0 to 360 and then cut to a whole number. -90.5 becomes 269.5
    // and then 269; cutting first would give 270. A full turn of 360 ends at 0.
    struct Pose {
        float angle;
        engine::Vec2 scale;
        int want_angle;
        const char* sx;
        const char* sy;
    } poses[] = {{359.7f, {-1, 1}, 359, "-1", "1"}, {0.0f, {1, -1}, 0, "1", "-1"},
                 {-90.5f, {1, 1}, 269, "1", "1"}, {360.0f, {1, 1}, 0, "1", "1"}};
    for (const auto& p : poses) {
        d->SetMole(p.angle, p.scale);
        EXPECT_EQ(d->status.angle, p.want_angle) << p.angle;
        EXPECT_EQ(Plain("ANGLE"), std::to_string(p.want_angle));
        EXPECT_EQ(Plain("SCALE_X"), p.sx);
        EXPECT_EQ(Plain("SCALE_Y"), p.sy);
    }
    d->SetCurrentNode(12);
    d->SetBeforePrevNode(10003);
    EXPECT_EQ(Plain("CURRENT_NODE"), "12");
    EXPECT_EQ(Plain("BEFORE_PREV_NODE"), "10003");
    auto e = Load();
    EXPECT_EQ(e->current_id, 12);
    EXPECT_EQ(e->before_prev_id, 10003);
    // No previous node was set, so it loads as -1, which means none.
    EXPECT_EQ(e->prev_id, -1);
}

TEST_F(StateRules, FirstCollectionLeavesOutTheGoldOutfits) {
    // The collection is complete with 119 kinds found, not counting the gold outfits. 118 kinds
    // plus three gold pieces make 121 finds and still do not complete it, while 119 do with or
    // without gold.
    struct Row {
        int everyday;  // kinds 0.. found
        std::vector<I> gold;
        bool want;
    } rows[] = {
        {119, {}, true},
        {118, {}, false},
        {118, {I::GoldSuit}, false},
        {118, {I::GoldClock, I::GoldHelmet, I::GoldSuit}, false},
        {119, {I::GoldSuit}, true},
        {134, {I::GoldClock, I::GoldHelmet, I::GoldSuit}, true},
    };
    for (const auto& r : rows) {
        Data d;
        for (int t = 0; t < r.everyday; ++t) d.AddItem(t);
        for (I g : r.gold) d.AddItem(g);
        EXPECT_EQ(d.IsFirstCompleted(), r.want) << r.everyday << " + " << r.gold.size();
    }
}

TEST_F(StateRules, ItemRecords) {
    auto d = Load();
    EXPECT_TRUE(d->achieved_items.empty());
    EXPECT_EQ(d->items[80].territory_type, Territory::Type::None);
    EXPECT_EQ(Secret("ITEM_136"), "Ignore");  // read at start

    // A record starts with the territory, the found mark and the mark for lying on the map,
    // followed by x and y. An item found without having appeared has no territory, hence the -1 in
    // front.
    d->AddItem(I::Apple);
    EXPECT_TRUE(d->HasItem(I::Apple));
    EXPECT_EQ(Secret("ITEM_47"), "-1 1 0 0 0 0");
    Nimbrel::PlayerPrefs::DeleteKey(Enc("ITEM_47"));
    d->AddItem(I::Apple);  // already found: nothing written
    EXPECT_FALSE(Secret("ITEM_47"));
    EXPECT_EQ(d->achieved_items.size(), 1u);

    // Appearing sets the third field and the position, rounded to two decimals. The territory is
    // saved by the separate call after it, as 23 for Sewer.
    d->AppearItem(I::Garnet, {1.234f, -5.678f});
    d->SetItemTerritory(I::Garnet, Territory::Type::Sewer);
    EXPECT_EQ(Secret("ITEM_80"), "23 0 1 1.23 -5.68 0");
    // Taking the item off the map clears only its mark; territory and position stay in the record.
    d->RemoveItem(I::Garnet);
    EXPECT_EQ(Secret("ITEM_80"), "23 0 0 1.23 -5.68 0");

    // Both record forms load.
    Data::SetString(P::ITEM, "3 1 0 12.5 -40.25 0", {5});
    // The shorter form has no territory in front. A load has to tell the two apart by the number
    // of fields, or it would take the found mark for a territory.
    Data::SetString(P::ITEM, "1 0 12.5 -40.25 0", {6});
    auto e = Load();
    for (int t : {5, 6}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(e->items[static_cast<size_t>(t)].territory_type,
                  t == 5 ? Territory::Type::HomeLower : Territory::Type::None);
        EXPECT_EQ(e->items[static_cast<size_t>(t)].achieved, 1);
        EXPECT_EQ(e->items[static_cast<size_t>(t)].exist, 0);
        EXPECT_EQ(e->items[static_cast<size_t>(t)].pos, (engine::Vec2{12.5f, -40.25f}));
        EXPECT_TRUE(e->HasItem(t));
    }
    EXPECT_EQ(e->achieved_items, (std::set<int>{5, 6}));  // 47 lost its entry above
    EXPECT_EQ(e->items[80].territory_type, Territory::Type::Sewer);
    EXPECT_EQ(e->items[80].type, 80);

    // The catalogue reads the territory drawn for a gem.
    Item::SetTerritory(I::Garnet, Territory::Type::None);
    Item::Init(e.get());
    EXPECT_EQ(Item::GetTerritory(I::Garnet), Territory::Type::Sewer);
    // The catalogue is static and outlives this test, while e is destroyed at its end. Both the
    // territory and the data pointer are reset so that later tests do not meet them.
    Item::SetTerritory(I::Garnet, Territory::Type::None);
    Item::data = nullptr;
}

TEST_F(StateRules, ClothesAndFlags) {
    auto d = Load();
    EXPECT_EQ(d->clothes.head, -1);
    EXPECT_EQ(Plain("CLOTHES_ARM"), "-1");
    // Head, body and arm are separate slots that hold an item kind or -1 for nothing, and
    // IsWearing() looks for the kind among them.
    d->SetHead(I::Crown);
    d->SetBody(I::GoldSuit);
    EXPECT_TRUE(d->IsWearing(I::Crown));
    EXPECT_TRUE(d->IsWearing(I::GoldSuit));
    EXPECT_FALSE(d->IsWearing(I::Gloves));
    // None is a valid argument here: it takes the piece off and stores -1. The body slot keeps its
    // value.
    d->SetHead(I::None);
    EXPECT_EQ(Plain("CLOTHES_HEAD"), "-1");
    EXPECT_EQ(d->clothes.head, -1);
    EXPECT_EQ(Plain("CLOTHES_BODY"), "136");

    // Load() stores a 0 for all 19 flags. MapCompleted_0 is the last of them, with index 18.
    for (int k = 0; k < 19; ++k) EXPECT_EQ(Plain("KEY_" + std::to_string(k)), "0");
    d->SetAchieved(K::MapCompleted_0);
    EXPECT_TRUE(d->IsAcheved(K::MapCompleted_0));
    EXPECT_EQ(Plain("KEY_18"), "1");
    // The three hindrance calls write to three separate sets of keys, each indexed by the
    // hindrance. CheckedMapHindrance() takes the value to store, so a mark can be set back to 0.
    d->ChkHindrance(H::CatSubway);
    d->SetMapHindrance(H::SeaRock);
    d->CheckedMapHindrance(H::Buckect, 1);
    d->CheckedMapHindrance(H::Buckect, 0);
    EXPECT_EQ(Plain("CHK_HINDRANCE_22"), "1");
    EXPECT_EQ(Plain("MAP_HINDRANCE_17"), "1");
    EXPECT_EQ(Plain("CHECKED_MAP_HINDRANCE_1"), "0");
    auto e = Load();
    EXPECT_EQ(e->chk_hindrances[22], 1);
    EXPECT_EQ(e->map_hindrances[17], 1);
    EXPECT_TRUE(e->IsAcheved(K::MapCompleted_0));
    EXPECT_FALSE(e->IsAcheved(K::Opening));
}

TEST_F(StateRules, IndexesFromOutsideAreIgnored) {
    auto d = Load();
    // Load() has stored its defaults, so an equal count at the end shows that no refused call
    // added an entry.
    const size_t entries = Nimbrel::PlayerPrefs::Count();
    engine::LogCapture log;
    d->AddItem(137);
    d->AddItem(-1);
    d->AppearItem(I::Max, {1, 1});
    // The item is valid here; the position alone causes the refusal, so NaN does not reach the
    // record.
    d->AppearItem(I::Apple, {NAN, 1});
    d->RemoveItem(500);
    d->SetItemTerritory(I::Apple, static_cast<Territory::Type>(42));
    d->SetHead(137);
    // -1 stands for an empty slot and is accepted elsewhere, so -2 is the first value below the
    // valid range.
    d->SetArm(-2);
    d->SetAchieved(K::Max);
    d->SetAchieved(K::None);
    d->ChkHindrance(H::Max);
    d->SetMapHindrance(H::None);
    d->CheckedMapHindrance(static_cast<H>(23), 1);
    d->SetLang(Data::Lang::Max);
    d->SetLang(Data::Lang::None);
    d->SetMoleSounds(static_cast<Data::MoleSounds>(3));
    EXPECT_FALSE(d->HasItem(200));
    // The 16 refused setters and the HasItem(200) query give one warning each. The two flag
    // queries come after this line, so they are outside the count.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 17);
    EXPECT_FALSE(d->IsAcheved(K::None));
    EXPECT_FALSE(d->IsAcheved(K::Max));
    EXPECT_EQ(Nimbrel::PlayerPrefs::Count(), entries);
    EXPECT_EQ(d->settings.lang, Data::Lang::De);
    EXPECT_TRUE(d->achieved_items.empty());
}

TEST_F(StateRules, SettingsAndCounters) {
    // The stored confirmed count is higher than the count of logins. Loading holds it to the
    // total, 5, in memory only.
    Data::SetInt(P::TOTAL_LOGIN, 5);
    Data::SetInt(P::CONFIRMED_TOTAL_LOGIN, 7);
    Data::SetString(P::PLAY_DATE, "2026_12_26");
    auto d = Load();
    EXPECT_EQ(d->status.total_login.val(), 5);
    EXPECT_EQ(d->status.confirmed_total_login, 5);
    EXPECT_EQ(Plain("CONFIRMED_TOTAL_LOGIN"), "7");  // the store keeps its value

    d->SetAcornVideoCount(6);
    EXPECT_EQ(d->settings.acorn_video_count.val(), 5);
    EXPECT_EQ(Secret("VIDEO_ACORN"), "6");
    d->SetWakeupVideoCount(2);
    EXPECT_EQ(d->settings.wakeup_video_count.val(), 2);
    d->SetAcornVideoTime();
    EXPECT_EQ(Plain("VIDEO_ACORN_TIME"), std::to_string(engine::Clock::NowTicks()));

    d->Login();
    // Login() raises the total from 5 to 6, and this call then brings the confirmed count level
    // with it. The order matters: before Login() both counts were 5 in memory and there would have
    // been nothing to store.
    d->ConfirmedLogin();
    EXPECT_EQ(Plain("CONFIRMED_TOTAL_LOGIN"), "6");
    Nimbrel::PlayerPrefs::DeleteKey("CONFIRMED_TOTAL_LOGIN");
    d->ConfirmedLogin();  // already equal: nothing written
    EXPECT_FALSE(Plain("CONFIRMED_TOTAL_LOGIN"));

    d->settings.play_time = 100;
    // Adds the given time to what has been played so far: 100 + 30 = 130.
    d->SetPlayTime(30);
    EXPECT_EQ(d->settings.play_time, 130);
    d->AddReview();
    EXPECT_EQ(Plain("REVIEW"), "1");
    d->SetBgmVolume(0.0f);
    d->SetSeVolume(1.0f);
    d->SetMoleSounds(Data::MoleSounds::Few);
    d->SetLang(Data::Lang::Zh_tw);
    Data::SetBuildVersion();
    // Whole floats are stored without decimals, and enums as their number, such as 3 for Zh_tw.
    EXPECT_EQ(Plain("BGM"), "0");
    EXPECT_EQ(Plain("SE"), "1");
    EXPECT_EQ(Plain("MOLE_SOUNDS"), "1");
    EXPECT_EQ(Plain("LANG"), "3");
    EXPECT_EQ(Plain("BUILD_VERSION"), "0");

    auto e = Load();
    EXPECT_EQ(e->settings.lang, Data::Lang::Zh_tw);
    EXPECT_EQ(e->settings.mole_sounds, Data::MoleSounds::Few);
    EXPECT_EQ(e->settings.bgm_volume, 0.0f);
    EXPECT_EQ(e->settings.acorn_video_count.val(), 6);  // loads as stored
}

TEST_F(StateRules, FirstStartLanguageFromTheSystem) {
    // Only the language part of the tag counts, except for Chinese, where TW or Hant selects Zh_tw
    // and a plain zh gives Zh_cn. Tags for languages outside the list, such as pt_BR and C, fall
    // back to English.
    struct Row {
        const char* tag;
        Data::Lang lang;
    } rows[] = {{"ja_JP", Data::Lang::Ja}, {"zh_CN", Data::Lang::Zh_cn}, {"zh", Data::Lang::Zh_cn},
                {"zh_TW", Data::Lang::Zh_tw}, {"zh-Hant", Data::Lang::Zh_tw}, {"ko", Data::Lang::Ko},
                {"de_AT", Data::Lang::De}, {"fr", Data::Lang::Fr}, {"es_MX", Data::Lang::Es},
                {"pt_BR", Data::Lang::En}, {"C", Data::Lang::En}};
    for (const auto& r : rows) {
        Restart();
        Nimbrel::PlayerPrefs::DeleteAll();
        engine::Application::SetSystemLanguage(r.tag);
        Data d;
        // Called on a plain Data without a full load. The choice is stored at once, so the next
        // start finds it and does not ask the system again.
        d.InitLang();
        EXPECT_EQ(d.settings.lang, r.lang) << r.tag;
        EXPECT_EQ(Plain("LANG"), std::to_string(static_cast<int>(r.lang))) << r.tag;
    }
    // A stored language stays; one outside the list is chosen again.
    engine::Application::SetSystemLanguage("fr");
    Data::SetInt(P::LANG, 1);
    Data d;
    // The stored 1 stands for Ja and wins over the French system language.
    d.InitLang();
    EXPECT_EQ(d.settings.lang, Data::Lang::Ja);
    Data::SetInt(P::LANG, 8);
    engine::LogCapture log;
    // 8 is outside the list, so the stored value is reported and the system language is used as on
    // a first start, which gives Fr.
    d.InitLang();
    EXPECT_EQ(d.settings.lang, Data::Lang::Fr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "LANG is not a language"));
}

TEST_F(StateRules, MaskedIntegersHideTheirValue) {
    // A fixed seed makes the random draws the same in every run, so the result below cannot depend
    // on chance.
    engine::Random::Seed(11);
    int hidden = 0;
    for (int i = 0; i < 20; ++i) {
        Data::ObfuscationInt v(1234);
        EXPECT_GT(v.enc, 0);
        EXPECT_EQ(v.val(), 1234);
        // Adds 1 when the raw member differs from the real value. All 20 objects have to differ,
        // while val() still returns 1234 for each.
        hidden += v._val != 1234;
        // Setting a new value must work for negative numbers too, not only through the
        // constructor.
        v.val(-7);
        EXPECT_EQ(v.val(), -7);
    }
    EXPECT_EQ(hidden, 20);
}

TEST_F(StateRules, TestProgress) {
    // The argument asks Load() to fill in test progress. The acorns are saved, but the ability
    // levels stay in memory, so an ordinary load afterwards would find speed 0 in the store.
    auto d = Load(true);
    EXPECT_EQ(d->GetAcorn(), 200);
    EXPECT_EQ(Secret("ACORN"), "200");
    EXPECT_EQ(d->ability.speed, 8);
    EXPECT_EQ(Secret("ABILITY_SPEED"), "0");  // memory only
    EXPECT_TRUE(d->IsAcheved(K::MoreAcorn));
    EXPECT_TRUE(d->IsAcheved(K::FirstCompleted));
    EXPECT_FALSE(d->IsAcheved(K::AllItemCompleted_0));
    EXPECT_EQ(d->status.total_login.val(), 30);
    EXPECT_EQ(d->achieved_items.size(), 134u);  // all but the login rewards
    EXPECT_TRUE(d->IsFirstCompleted());
    EXPECT_TRUE(d->HasWarp(Data::Area::Type::SeasideTown));
    EXPECT_EQ(Plain("WARP_0_3"), "0");
}

}  // namespace
