// Pictures of the main screens, each taken by the window's `shot` at the last
// frame of a scripted run; the summary of that frame says what was on screen.
// With MOLE_PICTURES=DIR they are written there (scripts/pictures.sh: docs/).
#include "scenario_support.h"

#include <cstdlib>
#include <filesystem>

#include "core/Data.h"
#include "core/DataHolder.h"
#include "town/Item.h"
#include "world/Topology.h"

#ifdef MOLE_HAVE_SDL
#include "engine/sdl/Png.h"
#endif

namespace {

class ScenarioWindowPictures : public ScenarioTest {
protected:
    std::string out;
    void SetUp() override {
        ScenarioTest::SetUp();
        const char* p = std::getenv("MOLE_PICTURES");
        out = p && *p ? std::string(p) : dir;
        std::filesystem::create_directories(out);
    }
    // A store past the opening and its first lessons, with `acorns` to spend.
    void SeedPastLessons(int acorns, std::initializer_list<Data::Key> more = {}) {
        Seed([&](Data& d) {
            for (Data::Key k : {Data::Key::Opening, Data::Key::HelpOper, Data::Key::HelpObstacles,
                                Data::Key::HelpAcorn, Data::Key::GetOpeningAcorn, Data::Key::NearestNode})
                d.SetAchieved(k);
            for (Data::Key k : more) d.SetAchieved(k);
            d.AddAcorn(acorns);
        });
    }
    // Runs the window over `script` and takes the picture `name` at its last frame.
    nlohmann::json Shot(const std::string& name, std::string script, int frames) {
        const std::string png = out + "/" + name;
        std::filesystem::remove(png);
        script += std::to_string(frames - 1) + " shot " + png + "\n";
        nlohmann::json j = Play(script, frames, true);
#ifdef MOLE_HAVE_SDL
        int w = 0, h = 0;
        std::vector<uint32_t> px;
        std::string err;
        EXPECT_TRUE(engine::sdl::ReadPng(png, w, h, px, err)) << name << ": " << err;
        EXPECT_EQ(w, 450) << name;
        EXPECT_EQ(h, 800) << name;
#endif
        return j;
    }
    static bool IsOpen(const nlohmann::json& j, const std::string& screen) {
        for (auto& s : j["ui"]["open"])
            if (s == screen) return true;
        return false;
    }
};

TEST_F(ScenarioWindowPictures, EachMainScreen) {
    NEED_WINDOW();
    // A first start: the opening's first page over the iris.
    nlohmann::json j = Shot("opening.png", "", 150);
    EXPECT_EQ(j["ui"]["message"], "This mole is your new friend.");

    // The town with the mole at its first spot, the opening read.
    std::filesystem::remove_all(data);
    SeedPastLessons(0);
    j = Shot("town.png", "", 40);
    EXPECT_TRUE(j["ui"]["open"].empty()) << j["ui"]["open"];
    EXPECT_EQ(j["dug_nodes"], 0);

    // Down through a new molehill and along the soil, to the first find.
    const std::string down = "10 tapw 16 -4\n400 tapw 6 -7\n900 tapw 24 -9\n";
    std::filesystem::copy(data, dir + "/before_dig");
    j = Shot("item_found.png", down, 1500);
    EXPECT_EQ(j["ui"]["item"], "Candy_0") << j["ui"];
    // The same dig played headless, the find taken and its lesson read, more
    // tunnels to either side; the window shows them after a restart.
    std::filesystem::remove_all(data);
    std::filesystem::rename(dir + "/before_dig", data);
    std::string dig = down + "1500 tapo UI/Center/item_get/capsule\n1610 tapo UI/Center/item_get/message\n";
    // The guide points at the item book: open it, close it, read its lesson.
    dig += "1800 tapo UI/L_bottom/b_item\n1900 tapo UI/item/contents/b_close\n";
    for (int f = 2000; f < 2400; f += 60) dig += std::to_string(f) + " back\n";
    j = Play(dig, 2500);
    j = Play("10 tapw 2 -10\n800 tapw 16 -12\n1600 tapw 28 -8\n", 2400);
    EXPECT_TRUE(j["ui"]["item"].is_null()) << j["ui"];
    EXPECT_GT(j["dug_nodes"].get<int>(), 10) << j["ui"].dump() << j["mole"];
    j = Shot("tunnels.png", "", 40);
    EXPECT_TRUE(j["ui"]["open"].empty()) << j["ui"]["open"];

    // The status screen with acorns to spend on a level.
    std::filesystem::remove_all(data);
    SeedPastLessons(500, {Data::Key::HelpParameter});
    j = Shot("status.png", "5 tapo UI/L_bottom/b_status\n", 80);
    EXPECT_TRUE(IsOpen(j, "status")) << j["ui"]["open"];

    // The settings.
    j = Shot("settings.png", "5 tapo UI/L_bottom/b_settings\n", 60);
    EXPECT_TRUE(IsOpen(j, "settings")) << j["ui"]["open"];

    // The map of the explored town, and the stamp card of the daily bonus.
    std::filesystem::remove_all(data);
    Seed([](Data& d) {
        for (Data::Key k : {Data::Key::Opening, Data::Key::GetOpeningAcorn, Data::Key::GetMap,
                            Data::Key::HelpDailyBonus})
            d.SetAchieved(k);
        const auto a = static_cast<Data::Area::Type>(d.current_area);
        for (int y = 0; y < Data::MapHashY; ++y)
            for (int x = 0; x < Data::MapHashX / 2; ++x) d.SetMap(a, x, y, true);
        d.SetWarp(a, Data::WarpData::Type::Home);
        for (int i = 0; i < 3; ++i) d.Login();
    });
    j = Shot("map.png", "5 tapo UI/L_bottom/b_map\n", 60);
    EXPECT_TRUE(IsOpen(j, "map")) << j["ui"]["open"];
    j = Shot("daily_bonus.png", "5 tapo UI/L_bottom/b_daily_bonus\n", 110);
    EXPECT_TRUE(IsOpen(j, "daily_bonus")) << j["ui"]["open"];
}

}  // namespace
