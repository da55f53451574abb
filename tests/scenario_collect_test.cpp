// Collecting and exploring, as a player meets them: the first item and the item
// book, the first clothes and the wardrobe, the smell radar, the map with a
// warp, and an indoor area; each run after run on one data folder.
#include "scenario_support.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/Data.h"
#include "core/Manager.h"
#include "media/SpriteAsset.h"
#include "town/Item.h"
#include "world/Mole.h"
#include "world/Node.h"
#include "world/Territory.h"

namespace {
using T = Item::Type;
using K = Data::Key;

// A script read as what the player does: `At(frame, "tapo UI/...")`.
struct Script {
    std::string text;
    Script& At(int frame, const std::string& command) {
        text += std::to_string(frame) + " " + command + "\n";
        return *this;
    }
    Script& Note(const std::string& what) {
        text += "# " + what + "\n";
        return *this;
    }
    // A finger drag on the screen from (x, y0) to (x, y1), one move a frame;
    // returns the frame after the release.
    int Drag(int frame, int x, int y0, int y1, int steps = 10) {
        const std::string xs = std::to_string(x) + " ";
        At(frame, "press " + xs + std::to_string(y0));
        for (int i = 1; i <= steps; ++i) At(frame + i, "move " + xs + std::to_string(y0 + (y1 - y0) * i / steps));
        At(frame + steps + 1, "release " + xs + std::to_string(y1));
        return frame + steps + 2;
    }
};

std::string World(engine::Vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "tapw %.2f %.2f", static_cast<double>(p.x), static_cast<double>(p.y));
    return buf;
}

class CollectScenario : public ScenarioTest {
protected:
    // The state right after the first status screen (the first-hour scenarios
    // play the opening, the first acorns and that screen): from the next start
    // on, the first item lies in the soil.
    static void PastFirstStatus(Data& d, int acorns) {
        for (K k : {K::Opening, K::HelpOper, K::HelpAcorn, K::GetOpeningAcorn}) d.SetAchieved(k);
        d.AddAcorn(acorns);
    }
    // Where an item lies in the soil, as the store has it.
    engine::Vec2 ItemSpot(T type) {
        Data* d = Open();
        if (!d) return {};
        const Data::ItemData& it = d->items[static_cast<size_t>(type)];
        EXPECT_EQ(it.exist, 1) << Item::TypeName(type) << " is not in the soil";
        const engine::Vec2 p = it.pos;
        Leave();
        return p;
    }
};

// The first item: the mole digs to the capsule, the player breaks it and takes
// the candy; the item book's button lights up with its guide. Next time the book
// opens from that guide, a found item shows its name, a drag scrolls to the last
// row; the first closing tells what the book is for, once.
TEST_F(CollectScenario, FirstItemFoundAndTheItemBookReadToItsLastRow) {
    Seed([](Data& d) { PastFirstStatus(d, 30); });
    // Opened once: the candy is placed in the soil; the book's button is still dimmed.
    nlohmann::json start = Play("", 3);
    EXPECT_EQ(start["ui"]["buttons"]["b_item"], "dimmed");
    const engine::Vec2 candy = ItemSpot(T::Candy_0);

    Script dig;
    dig.Note("a tap on the capsule in the soil: the mole digs to it")
        .At(10, World(candy))
        .Note("the item-found screen: the capsule sways; a tap breaks it (the candy is free)")
        .At(1500, "tapo UI/Center/item_get/capsule")
        .Note("a tap on the candy takes it")
        .At(1800, "tapo UI/Center/item_get/item");
    nlohmann::json found = Play(dig.text, 2100);
    EXPECT_EQ(found["ui"]["item"], nullptr);
    EXPECT_TRUE(found["ui"]["open"].empty()) << found["ui"]["open"];
    EXPECT_EQ(found["acorns"], 30);  // free
    // The guide: a spotlight on the book's button, now lit; the rest of the menu waits.
    EXPECT_EQ(found["ui"]["iris"], true);
    EXPECT_EQ(found["ui"]["buttons"]["b_item"], "shown");
    {
        Data* d = Open();
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->HasItem(T::Candy_0));
        EXPECT_EQ(d->items[static_cast<size_t>(T::Candy_0)].exist, 0);
        EXPECT_FALSE(d->IsAcheved(K::GetFirstItem));
        Leave();
    }

    // Back later: the guide is there again; the book opens from it, and a tap
    // on the candy shows its name.
    Script look;
    look.Note("the lit book button")
        .At(30, "tapo UI/L_bottom/b_item")
        .Note("a tap on the candy")
        .At(60, "tapo UI/item/contents/scroller/container_0/item_0");
    nlohmann::json named = Play(look.text, 80);
    EXPECT_EQ(named["ui"]["open"], nlohmann::json::array({"item"}));
    EXPECT_EQ(named["ui"]["iris"], false);
    ASSERT_TRUE(named["ui"]["list"].is_object()) << named["ui"];
    EXPECT_EQ(named["ui"]["list"]["bubble"], "Candy_0");
    EXPECT_EQ(named["ui"]["list"]["rows"].front(), 0);

    // Opened again and dragged up, one drag after another, to the end.
    Script read;
    read.At(30, "tapo UI/L_bottom/b_item");
    int f = 60;
    for (int i = 0; i < 16; ++i) f = read.Drag(f + 8, 225, 700, 100);
    nlohmann::json book = Play(read.text, f + 20);
    EXPECT_EQ(book["ui"]["open"], nlohmann::json::array({"item"}));
    const nlohmann::json& list = book["ui"]["list"];
    ASSERT_TRUE(list.is_object()) << book["ui"];
    EXPECT_EQ(list["screen"], "item");
    EXPECT_EQ(list["progress"], 1.0);
    ASSERT_FALSE(list["rows"].empty());
    EXPECT_EQ(list["rows"].back(), 45);  // the last row: the two gold outfits
    EXPECT_EQ(list["dragging"], false);

    // Opened again and closed: the first closing explains the book (two pages).
    Script close;
    close.At(30, "tapo UI/L_bottom/b_item")
        .At(90, "tapo UI/item/contents/b_close")
        .Note("two pages of the message, a tap each")
        .At(200, "tapo UI/Center/ui_message")
        .At(300, "tapo UI/Center/ui_message");
    nlohmann::json end = Play(close.text, 400);
    EXPECT_TRUE(end["ui"]["open"].empty()) << end["ui"]["open"];
    EXPECT_EQ(end["ui"]["message"], nullptr);
    EXPECT_EQ(end["ui"]["list"], nullptr);
    EXPECT_EQ(end["ui"]["iris"], false);
    EXPECT_EQ(end["ui"]["buttons"]["b_item"], "shown");
    ExpectKeptAfterRestart(end);
    Data* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->HasItem(T::Candy_0));
    EXPECT_TRUE(d->IsAcheved(K::GetFirstItem));
    EXPECT_TRUE(d->IsAcheved(K::HelpItem));
}

// The first clothes: the mole digs to the plaster, the player pays its price and
// takes it; the first clothes are explained and the wardrobe's guide lights its
// button; in the wardrobe the plaster is put on; the mole still wears it after a
// restart.
TEST_F(CollectScenario, FirstClothesWornFromTheWardrobeAndStillWornAfterARestart) {
    // The first item was found and the book read (the scenario above): from the
    // next start on, every item waiting for the first find lies in the soil.
    Seed([](Data& d) {
        PastFirstStatus(d, 50);
        d.AddItem(T::Candy_0);
        for (K k : {K::GetFirstItem, K::HelpItem}) d.SetAchieved(k);
    });
    nlohmann::json start = Play("", 3);
    EXPECT_EQ(start["ui"]["buttons"]["b_clothes"], "dimmed");
    const engine::Vec2 plaster = ItemSpot(T::Bandaid);  // the outfit nearest the mole

    Script s;
    s.Note("a tap on the capsule: the mole digs to it")
        .At(10, World(plaster))
        .Note("the capsule: a priced item shows its price")
        .At(1500, "tapo UI/Center/item_get/capsule")
        .Note("take it: it costs 10 acorns; the capsule breaks")
        .At(1600, "tapo UI/Center/item_get/acorn_info/b_get")
        .At(1900, "tapo UI/Center/item_get/item")
        .Note("the first clothes message, one page; its close starts the wardrobe guide")
        .At(2100, "tapo UI/Center/ui_message")
        .At(2300, "tapo UI/L_bottom/b_clothes")
        .Note("the plaster, first in the wardrobe: its bubble, then put it on")
        .At(2400, "tapo UI/clothes/contents/scroller/container_0/item_0")
        .At(2500, "tapo UI/clothes/desc/b_wear");
    nlohmann::json worn = Play(s.text, 2600);
    EXPECT_EQ(worn["acorns"], 40);
    EXPECT_EQ(worn["ui"]["open"], nlohmann::json::array({"clothes"}));
    EXPECT_EQ(worn["ui"]["iris"], false);
    const nlohmann::json& list = worn["ui"]["list"];
    ASSERT_TRUE(list.is_object()) << worn["ui"];
    EXPECT_EQ(list["screen"], "clothes");
    EXPECT_EQ(list["bubble"], "Bandaid");
    EXPECT_EQ(list["worn"]["arm"], "Bandaid");
    EXPECT_EQ(list["worn"]["head"], nullptr);
    {
        // In the store, though the run ended with the wardrobe still open.
        Data* d = Open();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->clothes.arm, static_cast<int>(T::Bandaid));
        Leave();
    }

    // Next time: the wardrobe opened and closed again, the plaster still on.
    Script again;
    again.At(30, "tapo UI/L_bottom/b_clothes").At(100, "tapo UI/clothes/contents/b_close");
    nlohmann::json end = Play(again.text, 200);
    EXPECT_TRUE(end["ui"]["open"].empty()) << end["ui"]["open"];
    EXPECT_EQ(end["ui"]["list"], nullptr);
    EXPECT_EQ(end["ui"]["buttons"]["b_clothes"], "shown");
    EXPECT_EQ(end["acorns"], 40);
    ExpectKeptAfterRestart(end);
    Data* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->HasItem(T::Bandaid));
    EXPECT_TRUE(d->IsAcheved(K::GetClothes));
    EXPECT_EQ(d->clothes.arm, static_cast<int>(T::Bandaid));
    EXPECT_EQ(d->clothes.head, -1);
    EXPECT_EQ(d->clothes.body, -1);
    Mole* mole = Manager::instance ? Manager::instance->mole.get() : nullptr;
    ASSERT_NE(mole, nullptr);
    ASSERT_TRUE(mole->arm_clothes_L);
    EXPECT_TRUE(mole->arm_clothes_L->gameObject()->activeInHierarchy());
    EXPECT_EQ(mole->arm_clothes_L->sprite, SpriteAsset::GetArm(T::Bandaid, -1));
}

// The smell radar: a finger held still on the field does nothing without the
// nose for it; a level of smell bought on the status screen opens it, first with
// nothing in reach, then, nearer the items, with an arrow toward the nearest;
// held long it costs stomach points and, lifted, explains itself once.
TEST_F(CollectScenario, SmellRadarBoughtAndHeldPointsToTheNearestItem) {
    // Past the first item: the items lie in the soil (see above).
    Seed([](Data& d) {
        PastFirstStatus(d, 50);
        d.AddItem(T::Candy_0);
        for (K k : {K::GetFirstItem, K::HelpItem}) d.SetAchieved(k);
    });
    const std::string hold = "30 press 225 500\n";  // a finger on the field, kept down
    nlohmann::json none = Play(hold, 100);
    ASSERT_TRUE(none["town"]["radar"].is_object()) << none["town"];
    EXPECT_EQ(none["town"]["radar"]["open"], false);
    EXPECT_EQ(none["town"]["radar"]["range"], 0.0);

    Script buy;
    buy.Note("the status screen: the smell ability, one level up for 5 acorns")
        .At(30, "tapo UI/L_bottom/b_status")
        .At(100, "tapo UI/status/smell/b_tips")
        .At(200, "tapo UI/status/info/b_levelup")
        .At(300, "tapo UI/status/b_close");
    nlohmann::json bought = Play(buy.text, 400);
    EXPECT_EQ(bought["acorns"], 45);
    EXPECT_EQ(bought["town"]["radar"]["range"], 16.0);  // 4 x level + 12
    EXPECT_TRUE(bought["ui"]["open"].empty()) << bought["ui"]["open"];

    // Held at the surface: the radar opens, with no item within 16 units.
    nlohmann::json empty = Play(hold, 90);
    EXPECT_EQ(empty["town"]["radar"]["open"], true);
    EXPECT_TRUE(empty["town"]["radar"]["arrows"].empty()) << empty["town"]["radar"];
    EXPECT_EQ(empty["town"]["radar"]["no_items"], true);
    EXPECT_EQ(empty["stomach"], 100);  // under a second held: nothing charged

    // Dug down toward the plaster, and held again: one arrow, toward it, with
    // all three bars (it lies within 16 units, so well within 30).
    const engine::Vec2 plaster = ItemSpot(T::Bandaid);
    Play(Script().At(10, World({0.0f, -6.0f})).text, 1500);
    nlohmann::json sniff = Play(hold, 90);
    const nlohmann::json& radar = sniff["town"]["radar"];
    EXPECT_EQ(radar["open"], true);
    EXPECT_EQ(radar["no_items"], false);
    const engine::Vec2 to{plaster.x - sniff["mole"]["x"].get<float>(), plaster.y - sniff["mole"]["y"].get<float>()};
    ASSERT_LT(std::hypot(to.x, to.y), 16.0f) << "the dig should end within reach of the plaster";
    float toward = std::atan2(to.y, to.x) * 180.0f / 3.14159265f;
    if (toward < 0) toward += 360.0f;
    ASSERT_EQ(radar["arrows"].size(), 1u) << radar;
    EXPECT_NEAR(radar["arrows"][0]["angle"].get<float>(), toward, 1.5f) << radar;
    EXPECT_EQ(radar["arrows"][0]["bars"], 3) << radar;

    // Held for two and a half seconds and lifted: two stomach points, then the
    // hint of two pages; its close stores that it was read.
    Script longer;
    longer.At(30, "press 225 500")
        .At(205, "release 225 500")
        .At(300, "tapo UI/Center/ui_message")
        .At(400, "tapo UI/Center/ui_message");
    nlohmann::json charged = Play(longer.text, 500);
    EXPECT_EQ(charged["stomach"], 98);
    EXPECT_EQ(charged["town"]["radar"]["open"], false);
    EXPECT_EQ(charged["ui"]["message"], nullptr);
    // Once read, it is not told again.
    nlohmann::json quiet = Play(Script().At(30, "press 225 500").At(205, "release 225 500").text, 300);
    EXPECT_EQ(quiet["ui"]["message"], nullptr);
    EXPECT_EQ(quiet["stomach"], 96);
    ExpectKeptAfterRestart(quiet);
    Data* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsAcheved(K::HelpSmell));
    EXPECT_EQ(d->ability.smell, 1);
    EXPECT_EQ(d->GetAcorn(), 45);
}

// The map and a warp: digging west explores enough of the town for the mole to
// offer the map; its guide lights the map button, the map opens and its first
// closing explains it. A warp point found on the way is then shown on the map;
// back home, a tap on it sends the mole there for a few acorns, and the mole
// starts there after a restart.
TEST_F(CollectScenario, MapOfferedByExploringAndAWarpTakenFromIt) {
    // Past the first item (above). The abilities help, which the mole shows once
    // the map is known, is the first hour's: read already.
    Seed([](Data& d) {
        PastFirstStatus(d, 50);
        d.AddItem(T::Candy_0);
        for (K k : {K::GetFirstItem, K::HelpItem, K::HelpParameter}) d.SetAchieved(k);
    });
    nlohmann::json start = Play("", 3);
    EXPECT_EQ(start["ui"]["buttons"]["b_map"], "dimmed");

    Script explore;
    explore.Note("a long dig west from the surface, under the neighbour's house")
        .At(10, World({-87.0f, -8.0f}))
        .Note("half a percent of the town seen: the map is offered (two pages), then its guide")
        .At(4500, "tapo UI/Center/ui_message")
        .At(4600, "tapo UI/Center/ui_message")
        .At(4700, "tapo UI/L_bottom/b_map")
        .Note("the map, closed again; its first closing explains it (two pages)")
        .At(4800, "tapo UI/map/contents/b_close")
        .At(4900, "tapo UI/Center/ui_message")
        .At(5000, "tapo UI/Center/ui_message");
    nlohmann::json known = Play(explore.text, 5200);
    EXPECT_TRUE(known["ui"]["open"].empty()) << known["ui"]["open"];
    EXPECT_EQ(known["ui"]["message"], nullptr);
    EXPECT_EQ(known["ui"]["iris"], false);
    EXPECT_EQ(known["ui"]["buttons"]["b_map"], "shown");
    {
        Data* d = Open();
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->IsAcheved(K::GetMap));
        EXPECT_FALSE(d->HasWarp(Data::Area::Type::SeasideTown));
        // The dig stopped at the closed basement's wall: no tunnel leads into it.
        for (const auto& [id, n] : d->areas[0].nodes) {
            if (n.type != static_cast<int>(Node::Type::Passage)) continue;
            for (int e : n.edges) EXPECT_LT(e, Data::NodeData::InnerBaseId) << "tunnel " << id << " joined to " << e;
        }
        Leave();
    }

    Script warp_point;
    warp_point.Note("a little deeper: the mole walks over the neighbour's warp point (two pages)")
        .At(30, World({-87.0f, -13.0f}))
        .At(1200, "tapo UI/Center/ui_message")
        .At(1300, "tapo UI/Center/ui_message");
    nlohmann::json found = Play(warp_point.text, 1400);
    EXPECT_EQ(found["ui"]["message"], nullptr);
    {
        Data* d = Open();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->areas[0].warp.achieved[static_cast<size_t>(Data::WarpData::Type::Neighbor)], 1);
        Leave();
    }

    Script home;
    home.Note("back east under the house; the help on walking to a tunnel on the way (three pages)")
        .At(30, World({12.0f, -8.0f}))
        .At(200, "tapo UI/Center/ui_message")
        .At(300, "tapo UI/Center/ui_message")
        .At(400, "tapo UI/Center/ui_message");
    nlohmann::json back = Play(home.text, 5000);
    EXPECT_GT(back["mole"]["x"].get<float>(), -20.0f);
    EXPECT_GT(back["dug_nodes"].get<int>(), 1);

    Script pick;
    pick.Note("the map in warp mode, the neighbour's point tapped: its dialog")
        .At(30, "tapo UI/L_bottom/b_map")
        .At(100, "tapo UI/map/contents/b_warp")
        .At(200, "tapo UI/map/contents/scroller/b_warp_1");
    nlohmann::json asked = Play(pick.text, 300);
    ASSERT_TRUE(asked["ui"]["map"].is_object()) << asked["ui"];
    const nlohmann::json& map = asked["ui"]["map"];
    EXPECT_GE(map["completed"].get<int>(), 26);  // at least half a percent of 5075 cells
    EXPECT_EQ(map["warp_mode"], true);
    ASSERT_TRUE(map["warp_dialog"].is_object()) << map;
    EXPECT_EQ(map["warp_dialog"]["type"], 1);
    EXPECT_EQ(map["warp_dialog"]["cost"], 2);  // few acorns earned so far
    EXPECT_EQ(map["warp_dialog"]["ok"], true);

    // Next time: the same taps and OK; the map closes and the mole is there.
    Script go = pick;
    go.At(300, "tapo UI/map/contents/warp_info/b_ok");
    nlohmann::json end = Play(go.text, 600);
    EXPECT_TRUE(end["ui"]["open"].empty()) << end["ui"]["open"];
    EXPECT_EQ(end["acorns"].get<int>(), asked["acorns"].get<int>() - 2);
    EXPECT_EQ(end["dug_nodes"], 1);  // the tunnels are gone; one hole under the mole
    EXPECT_NEAR(end["mole"]["x"].get<float>(), -87.0f, 0.01f);
    EXPECT_NEAR(end["mole"]["y"].get<float>(), -13.0f, 0.01f);
    nlohmann::json again = ExpectKeptAfterRestart(end);
    EXPECT_NEAR(again["mole"]["x"].get<float>(), -87.0f, 0.01f);
    EXPECT_NEAR(again["mole"]["y"].get<float>(), -13.0f, 0.01f);
    Data* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->current_id, end["mole"]["node"].get<int>());
    EXPECT_EQ(d->GetAcorn(), end["acorns"].get<int>());
}

// An indoor area: with enough items found the neighbour's basement is open; the
// mole digs up to its wall, the entrance icon shows and a tap on it takes the
// mole in (an exit opens at the far end). Inside, a pair of wings is found but
// left (too dear). The mole is still inside after a restart.
TEST_F(CollectScenario, BasementEnteredByItsEntranceAndStillInsideAfterARestart) {
    // A player some way in: 37 different items found (what opens the basement),
    // and the first hour's helps read (map, abilities, walking to a tunnel), so
    // that no tutorial message stands in the way of this one.
    Seed([](Data& d) {
        PastFirstStatus(d, 50);
        for (K k : {K::GetFirstItem, K::HelpItem, K::GetMap, K::HelpParameter, K::NearestNode}) d.SetAchieved(k);
        int n = 0;
        for (int t = 0; t < Item::Count && n < 37; ++t)
            if (!Item::IsClothes(static_cast<T>(t))) {
                d.AddItem(t);
                ++n;
            }
    });
    Script in;
    in.Note("a dig west, to just short of the basement's right wall")
        .At(10, World({-72.0f, -8.0f}))
        .Note("the mole stands by the wall: the entrance icon bobs; a tap on it")
        .At(3550, "tapo Manager/Popup/popup_basement_1")
        .Note("inside, the mole touches a capsule: wings, 100 acorns; left for now")
        .At(5000, "tapo UI/Center/item_get/capsule")
        .At(5100, "tapo UI/Center/item_get/acorn_info/b_cancel");
    nlohmann::json end = Play(in.text, 5600);
    EXPECT_EQ(end["ui"]["item"], nullptr);
    EXPECT_TRUE(end["ui"]["open"].empty()) << end["ui"]["open"];
    EXPECT_EQ(end["acorns"], 50);
    ASSERT_TRUE(end["mole"]["node"].is_number()) << end["mole"];
    const int inside = end["mole"]["node"].get<int>();
    EXPECT_GE(inside, Data::NodeData::InnerBaseId);
    EXPECT_NEAR(end["mole"]["y"].get<float>(), -8.0f, 0.01f);  // the basement's floor
    ExpectKeptAfterRestart(end);
    Data* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->current_id, inside);
    const Data::Area& town = d->areas[0];
    auto node = [&](int id) { return town.nodes.count(id) ? &town.nodes.at(id) : nullptr; };
    ASSERT_NE(node(inside), nullptr);
    EXPECT_EQ(node(inside)->type, static_cast<int>(Node::Type::Indoor));
    // The entrance the mole came through and the exit opened at the other end
    // (the left wall, indoor_20000) are tunnels joined to the basement.
    int joined_right = 0, joined_left = 0;
    for (const auto& [id, n] : town.nodes) {
        if (n.type != static_cast<int>(Node::Type::Passage)) continue;
        for (int e : n.edges) {
            if (e == 20016) ++joined_right;
            if (e == 20000) ++joined_left;
        }
    }
    EXPECT_EQ(joined_right, 1);
    EXPECT_EQ(joined_left, 1);
    EXPECT_EQ(town.invasion[static_cast<size_t>(Territory::Group::Neighbor)], 1);
    // The wings stay in the soil for later, not found.
    EXPECT_FALSE(d->HasItem(T::Wings));
    EXPECT_EQ(d->items[static_cast<size_t>(T::Wings)].exist, 1);
}

// In the window: the item book caught in the middle of a drag, and the
// wardrobe with outfits worn, as pictures (in MOLE_PICTURES when it is set).
class ScenarioWindowCollect : public CollectScenario {
protected:
    std::string Picture(const std::string& name) const {
        const char* env = std::getenv("MOLE_PICTURES");
        const std::string folder = env && *env ? env : dir;
        std::filesystem::create_directories(folder);
        return folder + "/" + name;
    }
};

TEST_F(ScenarioWindowCollect, BookMidScrollAndWardrobeWithOutfitsWorn) {
    NEED_WINDOW();
    // A collection some way in: a dozen items and three outfits found, the
    // book's and the wardrobe's first visits behind, a cap already on.
    Seed([](Data& d) {
        PastFirstStatus(d, 120);
        for (K k : {K::GetFirstItem, K::HelpItem, K::GetClothes, K::GetMap, K::HelpParameter}) d.SetAchieved(k);
        for (T t : {T::Candy_0, T::BottleLid_0, T::Marble_0, T::Pencil_0, T::Eraser_0, T::Screw_0, T::Bolt_0,
                    T::Stone_0, T::Key_0, T::Bandaid, T::Cap_0, T::ChefsHat, T::SuitBlue})
            d.AddItem(t);
        d.SetHead(T::Cap_0);
    });
    const std::string book = Picture("collect_book_mid_scroll.png");
    const std::string wardrobe = Picture("collect_wardrobe_worn.png");
    std::filesystem::remove(book);
    std::filesystem::remove(wardrobe);
    Script s;
    s.Note("the book, dragged up and held half way: a picture while the finger is down")
        .At(30, "tapo UI/L_bottom/b_item")
        .At(70, "press 225 650");
    for (int i = 1; i <= 6; ++i) s.At(70 + i, "move 225 " + std::to_string(650 - 40 * i));
    s.At(80, "shot " + book)
        .At(82, "release 225 410")
        .At(100, "tapo UI/item/contents/b_close")
        .Note("the wardrobe: the plaster put on beside the cap")
        .At(140, "tapo UI/L_bottom/b_clothes")
        .At(180, "tapo UI/clothes/contents/scroller/container_0/item_0")
        .At(210, "tapo UI/clothes/desc/b_wear")
        .At(240, "shot " + wardrobe);
    nlohmann::json end = Play(s.text, 260, true);
    EXPECT_EQ(end["ui"]["open"], nlohmann::json::array({"clothes"}));
    ASSERT_TRUE(end["ui"]["list"].is_object()) << end["ui"];
    EXPECT_EQ(end["ui"]["list"]["worn"]["head"], "Cap_0");
    EXPECT_EQ(end["ui"]["list"]["worn"]["arm"], "Bandaid");
    for (const std::string& png : {book, wardrobe}) {
        ASSERT_TRUE(std::filesystem::exists(png)) << png;
        EXPECT_GT(std::filesystem::file_size(png), 1000u) << png;
    }
    Data* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->clothes.head, static_cast<int>(T::Cap_0));
    EXPECT_EQ(d->clothes.arm, static_cast<int>(T::Bandaid));
}
}  // namespace
