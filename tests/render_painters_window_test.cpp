// The window's texture painter draws the main screens as the software painter
// does: the same scripted run taken with each, the pictures equal up to the
// edges of shapes and letters. With MOLE_PICTURES=DIR the pairs are kept there.
#include "scenario_support.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "core/Data.h"

#ifdef MOLE_HAVE_SDL
#include "engine/sdl/Png.h"
#endif

namespace {

class ScenarioWindowPainters : public ScenarioTest {};

[[maybe_unused]] void PastLessons(Data& d, std::initializer_list<Data::Key> more = {}) {
    for (Data::Key k : {Data::Key::Opening, Data::Key::HelpOper, Data::Key::HelpObstacles, Data::Key::HelpAcorn,
                        Data::Key::GetOpeningAcorn, Data::Key::NearestNode})
        d.SetAchieved(k);
    for (Data::Key k : more) d.SetAchieved(k);
}

TEST_F(ScenarioWindowPainters, DrawTheMainScreensAlike) {
    NEED_WINDOW();
#ifdef MOLE_HAVE_SDL
    struct Case {
        const char* name;
        std::function<void(Data&)> seed;  // null: a first start
        std::string script;
        int frames;
    } cases[] = {
        // The opening's iris: a mask cut out of a full-screen backdrop.
        {"opening", nullptr, "", 150},
        {"town", [](Data& d) { PastLessons(d); }, "", 40},
        // Blurred behind the screen.
        {"status",
         [](Data& d) {
             PastLessons(d, {Data::Key::HelpParameter});
             d.AddAcorn(500);
         },
         "5 tapo UI/L_bottom/b_status\n", 80},
        {"settings", [](Data& d) { PastLessons(d); }, "5 tapo UI/L_bottom/b_settings\n", 60},
        // The map's revealed cells are masks over its picture.
        {"map",
         [](Data& d) {
             for (Data::Key k : {Data::Key::Opening, Data::Key::GetOpeningAcorn, Data::Key::GetMap}) d.SetAchieved(k);
             const auto a = static_cast<Data::Area::Type>(d.current_area);
             for (int y = 0; y < Data::MapHashY; ++y)
                 for (int x = 0; x < Data::MapHashX / 2; ++x) d.SetMap(a, x, y, true);
         },
         "5 tapo UI/L_bottom/b_map\n", 60},
    };
    const char* keep = std::getenv("MOLE_PICTURES");
    const std::string seeded = data;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(seeded);
        data = seeded;
        if (c.seed) Seed(c.seed);
        else std::filesystem::create_directories(seeded);
        std::vector<uint32_t> px[2];
        int w = 0, h = 0;
        for (int k = 0; k < 2; ++k) {
            const bool soft = k == 0;
            // Each run from the same saved state.
            data = dir + "/" + c.name + (soft ? "_soft" : "_textures");
            std::filesystem::remove_all(data);
            std::filesystem::copy(seeded, data, std::filesystem::copy_options::recursive);
            const std::string png = (keep && *keep ? std::string(keep) : dir) + "/painter_" + c.name +
                                    (soft ? "_soft.png" : "_textures.png");
            Play(c.script + std::to_string(c.frames - 1) + " shot " + png + "\n", c.frames, true,
                 soft ? "--painter soft" : "");
            std::string err;
            ASSERT_TRUE(engine::sdl::ReadPng(png, w, h, px[k], err)) << err;
        }
        data = seeded;
        ASSERT_EQ(px[0].size(), px[1].size());
        // Edges may differ by a shade; a shape out of place or missing would
        // make many pixels differ by far more.
        int far = 0;
        double sum = 0;
        for (size_t i = 0; i < px[0].size(); ++i) {
            int worst = 0;
            for (int s : {0, 8, 16}) worst = std::max(worst, std::abs(static_cast<int>((px[0][i] >> s) & 0xFF) -
                                                                      static_cast<int>((px[1][i] >> s) & 0xFF)));
            sum += worst;
            far += worst > 48;
        }
        const double n = static_cast<double>(px[0].size());
        EXPECT_LT(far / n, 0.004) << far << " pixels far apart";
        EXPECT_LT(sum / n, 1.5);
    }
#endif
}

}  // namespace
