// The map screen: the completion figure, the reveal masks and the warps.
#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "core/Data.h"
#include "core/DataHolder.h"
#include "core/Manager.h"
#include "engine/Render.h"
#include "ui/CustomText.h"
#include "ui/Number.h"
#include "ui/UI.h"
#include "ui/UIMap.h"
#include "ui/UIReport.h"
#include "world/Mole.h"

namespace {

using WT = Data::WarpData::Type;

// Drives the map screen against a live store: explored cells and reached warps are written into
// the store's current area, then the map is shown and checked through its own fields and the UI
// summary. SetUp boots the game before it takes raw pointers to the map and the store, which the
// fixture doesn't own. If an assertion fails there, GoogleTest skips the test body, so the tests
// use both pointers without checking them. Frames run after Show and after a warp, before the
// results are read.
class MapTest : public GameTest {
protected:
    UIMap* map = nullptr;
    Data* d = nullptr;
    void SetUp() override {
        GameTest::SetUp();
        Boot();
        ASSERT_TRUE(UI::instance && UI::instance->ui_map);
        map = UI::instance->ui_map.get();
        d = DataHolder::Get();
        ASSERT_NE(d, nullptr);
        d->SetAchieved(Data::Key::GetMap);  // no first-closing message
    }
    // Returns a reference and looks the current area up on each call, so writes through it land in
    // the store itself.
    Data::Area& Area() { return d->areas[d->current_area]; }
    // Explores every cell but those that `hole` picks.
    template <typename F>
    int Explore(F hole) {
        // Counts the cells switched on, which gives the tests an expected total that doesn't come
        // from the map's own counting.
        int n = 0;
        for (int y = 0; y < UIMap::Rows; ++y)
            for (int x = 0; x < UIMap::Columns; ++x) {
                const bool on = !hole(x, y);
                // Cells picked as holes are written as false too, so nothing explored earlier in
                // them survives.
                Area().map_data[y].completed[x] = on;
                n += on;
            }
        return n;
    }
};

// Out of 5075 cells, one is 0.0197 percent, which must read 0.01 and not 0.02. Likewise 5074 cells
// are 99.980 percent and give {99, 9, 8}; the whole part reaches 100 with the last cell.
TEST_F(MapTest, FigureTruncatesAndNeverReadsAHundredBeforeTheLastCell) {
    struct Case {
        int cells;
        std::array<int, 3> figure;
    };
    for (const Case c : {Case{0, {0, 0, 0}}, Case{1, {0, 0, 1}}, Case{2538, {50, 0, 0}}, Case{4000, {78, 8, 1}},
                         Case{5074, {99, 9, 8}}, Case{5075, {100, 0, 0}}})
        EXPECT_EQ(UIMap::Figure(c.cells), c.figure) << c.cells;
}

// The holes are scattered so that masks can't be checked with one solid block: row 0 loses columns
// 0, 29, 58 and so on, row 1 starts at column 23 (7 * 23 + 13 = 174 = 6 * 29), and a corner is
// left out whole.
TEST_F(MapTest, MostOfTheMapExploredShowsItsFigureAndMasksCoverExactlyTheExploredCells) {
    // A cave-like store: everything but a few ragged holes.
    const int cells = Explore([](int x, int y) { return (x * 7 + y * 13) % 29 == 0 || (y > 30 && x > 120); });
    EXPECT_FLOAT_EQ(UIMap::CompletedPer(), static_cast<float>(cells) / 5075.0f);
    map->Show();
    Frames(2);
    const nlohmann::json ui = UIReport::Summary();
    ASSERT_TRUE(ui.contains("map")) << ui.dump();
    const std::array<int, 3> f = UIMap::Figure(cells);
    EXPECT_EQ(ui["map"]["completed"], cells);
    // The two decimals are joined as separate digits, so a zero in the first place is kept: {50,
    // 0, 0} reads "50.00".
    EXPECT_EQ(ui["map"]["figure"], std::to_string(f[0]) + "." + std::to_string(f[1]) + std::to_string(f[2]));
    EXPECT_EQ(f[0], static_cast<int>(static_cast<float>(cells) / 5075.0f * 100.0f));
    EXPECT_GT(map->MaskCount(), 0);
    // There is an entry in masks for each explored cell, as the loop below checks, yet the mask
    // count must stay under half the cells: it may not grow to one mask per cell.
    EXPECT_LT(map->MaskCount(), cells / 2);
    for (int y = 0; y < UIMap::Rows; ++y)
        for (int x = 0; x < UIMap::Columns; ++x)
            EXPECT_EQ(static_cast<bool>(map->masks[y * UIMap::Columns + x]), Area().map_data[y].completed[x] == 1)
                << x << "," << y;
    map->OnClose();
    Frames(2);
    // The summary has a "map" section while the map is open, so its absence shows the close took
    // effect; the masks must be gone as well.
    EXPECT_FALSE(UIReport::Summary().contains("map"));
    EXPECT_EQ(map->MaskCount(), 0);
}

TEST_F(MapTest, HomeWarpIsFreeWithAnEmptyBalanceAndAPaidOneIsRefused) {
    Area().warp.achieved[static_cast<int>(WT::Home)] = 1;
    Area().warp.achieved[static_cast<int>(WT::Park)] = 1;
    // Empties the balance whatever the store started with, so that any price above zero is out of
    // reach.
    d->DelAcorn(d->GetAcorn());
    ASSERT_EQ(d->GetAcorn(), 0);
    map->Show();
    Frames(2);
    map->OnTouchWarpIcon();
    // Park was marked as reached above and Sea was not, so warp mode must show the one icon and
    // leave the other inactive.
    EXPECT_TRUE(map->warps[static_cast<int>(WT::Park)]->gameObject()->activeInHierarchy());
    EXPECT_FALSE(map->warps[static_cast<int>(WT::Sea)]->gameObject()->activeInHierarchy());

    // Park costs a twentieth of the reward size: 2 acorns here.
    map->OnTouchWarp(static_cast<int>(WT::Park));
    nlohmann::json ui = UIReport::Summary();
    EXPECT_EQ(ui["map"]["warp_dialog"]["cost"], 2);
    EXPECT_EQ(ui["map"]["warp_dialog"]["ok"], false);
    map->warp_info.Execute();  // a tap that gets through anyway
    EXPECT_TRUE(map->IsOpen());
    EXPECT_EQ(d->GetAcorn(), 0);
    // Ends the refused Park dialog before the Home icon is touched, so the next summary describes
    // a fresh dialog.
    map->warp_info.OnCancel();

    const engine::Vec3 before = Manager::instance->mole->transform()->localPosition();
    map->OnTouchWarp(static_cast<int>(WT::Home));
    ui = UIReport::Summary();
    EXPECT_EQ(ui["map"]["warp_dialog"]["cost"], 0);
    EXPECT_EQ(ui["map"]["warp_dialog"]["ok"], true);
    map->warp_info.Execute();
    Frames(3);
    EXPECT_FALSE(map->IsOpen());
    EXPECT_EQ(d->GetAcorn(), 0);
    // Only x is compared, so this proves that the mole moved sideways, not that it arrived at an
    // exact spot.
    const engine::Vec3 after = Manager::instance->mole->transform()->localPosition();
    EXPECT_NE(before.x, after.x);
    // Back key in warp mode only ends warp mode.
    map->Show();
    map->OnTouchWarpIcon();
    EXPECT_TRUE(map->OnCloseSelect());
    EXPECT_TRUE(map->IsOpen());
    // Warp mode ended with the first call, so the second has nothing to handle and returns false;
    // the map is then closed directly.
    EXPECT_FALSE(map->OnCloseSelect());
    map->OnClose();
}

// The price stands after "Required Acorns" in every language, inside the
// dialog, its figures about as tall as the caption's letters.
TEST_F(MapTest, WarpDialogShowsThePriceAfterItsCaption) {
    Area().warp.achieved[static_cast<int>(WT::Park)] = 1;
    for (int l = 0; l < static_cast<int>(Data::Lang::Max); ++l) {
        SCOPED_TRACE(l);
        d->SetLang(static_cast<Data::Lang>(l));
        map->Show();
        Frames(2);
        map->OnTouchWarpIcon();
        map->OnTouchWarp(static_cast<int>(WT::Park));
        engine::Object* label = map->warp_info.label.get();
        Number* price = map->warp_info.acorn_count.get();
        ASSERT_NE(label, nullptr);
        ASSERT_NE(price, nullptr);
        const engine::Vec2 text = label->GetComponent<CustomText>()->GetTextSize();
        auto* digit = price->numbers[0].get();
        ASSERT_FALSE(digit->sprite.empty());
        const engine::SpriteDef* def = engine::Sprites::Find(digit->sprite);
        ASSERT_NE(def, nullptr);
        const float scale = price->transform()->localScale().x;
        // The label and the digit are both taken as centred on their local positions, so half a
        // width leads to an edge. The comparisons below hold only while label and price share one
        // parent space, with the dialog centred on x = 0: 3.2 / 2 puts its right edge at 1.6.
        const float digit_left = price->transform()->localPosition().x - def->size.x * scale / 2.0f;
        EXPECT_GE(digit_left, label->localPosition().x + text.x / 2.0f);
        EXPECT_LE(digit_left + def->size.x * scale, 1.6f);  // the dialog is 3.2 wide
        // A digit's figure is drawn 0.42 of its height: about the caption's letters.
        EXPECT_GE(0.42f * def->size.y * scale, 0.6f * text.y);
        map->OnClose();
    }
    d->SetLang(Data::Lang::En);
}

// With 2,400 acorns earned a paid warp costs 10; while the mole sleeps it is
// refused with the acorns at hand, and taken once it is awake.
TEST_F(MapTest, ASleepingMoleCannotWarpAndAPaidWarpCostsTenFromTwentyFourHundredEarned) {
    Area().warp.achieved[static_cast<int>(WT::Home)] = 1;
    Area().warp.achieved[static_cast<int>(WT::Park)] = 1;
    d->DelAcorn(d->GetAcorn());
    // Tops the earned total up to exactly 2400. The total is read after the balance was emptied,
    // so the sum comes out right whatever that did to it.
    d->AddAcorn(2400 - d->status.total_acorn.val());
    ASSERT_EQ(d->status.total_acorn.val(), 2400);
    // Read after the top-up: both the refusal and the paid warp are measured against this figure.
    const int balance = d->GetAcorn();
    d->SetSleepingTime(0);
    ASSERT_TRUE(d->IsSleeping());
    map->Show();
    Frames(2);
    map->OnTouchWarpIcon();
    map->OnTouchWarp(static_cast<int>(WT::Park));
    nlohmann::json ui = UIReport::Summary();
    EXPECT_EQ(ui["map"]["warp_dialog"]["cost"], 10);
    EXPECT_EQ(ui["map"]["warp_dialog"]["ok"], false);
    map->warp_info.Execute();
    EXPECT_TRUE(map->IsOpen());
    EXPECT_EQ(d->GetAcorn(), balance);
    map->warp_info.OnCancel();
    // Awake: the same warp goes and takes its 10 acorns.
    d->ClearSleepingTime();
    // The icon is touched again after waking, so the dialog is opened anew instead of reusing the
    // refused one.
    map->OnTouchWarp(static_cast<int>(WT::Park));
    EXPECT_EQ(UIReport::Summary()["map"]["warp_dialog"]["ok"], true);
    map->warp_info.Execute();
    Frames(3);
    EXPECT_FALSE(map->IsOpen());
    EXPECT_EQ(d->GetAcorn(), balance - 10);
}

}  // namespace
