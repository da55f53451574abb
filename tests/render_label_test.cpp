// Placeholder labels on the window's canvas: upright and unmirrored whatever
// the object's turn, mirror or flips, and drawn with their sprite, so that
// what is drawn over the sprite covers its label too.
#ifdef MOLE_HAVE_SDL
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "engine/Application.h"
#include "engine/Components.h"
#include "engine/Render.h"
#include "engine/TextMeasure.h"
#include "engine/World.h"
#include "engine/sdl/Painter.h"

namespace {

class SpriteLabelTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::string old_content;
    engine::sdl::Painter painter;
    engine::sdl::Canvas cv;

    void SetUp() override {
        ResetGameForTests();
        dir = FreshDir("label");
        // An asymmetric word on a symmetric tag: any wrong turn or mirror shows.
        std::ofstream(dir / "sprites.json") << R"({
            "tag": {"size": [8, 3], "shape": "rect", "color": "#202020", "label": "Fg7"},
            "part": {"size": [4, 4], "shape": "rect", "color": "#303030"}
        })";
        std::filesystem::create_directories(dir / "settings");
        std::filesystem::copy_file(std::filesystem::path(engine::Application::contentPath()) / "settings/fonts.json",
                                   dir / "settings/fonts.json");
        old_content = engine::Application::contentPath();
        engine::Application::SetContentPath(dir.string());
        engine::Sprites::Reset();
        engine::TextMeasure::Reset();
        std::string err;
        ASSERT_TRUE(painter.Init(err)) << err;
        cv.Resize(200, 200);  // 20 pixels a unit
        auto* o = engine::World::CreateObject("cam");
        o->SetLocalPosition({0, 0, -10});
        auto* c = o->AddComponent<engine::Camera>();
        c->backgroundColor = {0, 0, 0, 1};
        c->orthographicSize = 5.0f;
        c->isMain = true;
    }
    void TearDown() override {
        ResetGameForTests();
        engine::Application::SetContentPath(old_content);
        engine::Sprites::Reset();
        engine::TextMeasure::Reset();
        std::filesystem::remove_all(dir);
    }
    static engine::SpriteRenderer* Put(const char* sprite, engine::Object* parent, int order) {
        auto* o = engine::World::CreateObject(sprite, parent);
        auto* r = o->AddComponent<engine::SpriteRenderer>();
        r->sprite = sprite;
        r->sortingOrder = order;
        return r;
    }
    // The bright (letter) pixels of the canvas.
    std::vector<bool> Letters() {
        painter.Paint(cv);
        std::vector<bool> out(cv.px.size());
        for (size_t i = 0; i < cv.px.size(); ++i) out[i] = ((cv.px[i] >> 8) & 0xFF) > 0x80;
        return out;
    }
    static int Differ(const std::vector<bool>& a, const std::vector<bool>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
        return n;
    }
    static int Count(const std::vector<bool>& a) { return static_cast<int>(std::count(a.begin(), a.end(), true)); }
};

TEST_F(SpriteLabelTest, ReadsTheSameWhateverTheTurnMirrorOrFlip) {
    engine::SpriteRenderer* tag = Put("tag", nullptr, 0);
    engine::Object* o = tag->gameObject();
    const std::vector<bool> plain = Letters();
    ASSERT_GT(Count(plain), 150);
    struct Case {
        const char* what;
        float turn;
        engine::Vec3 scale;
        bool flipX, flipY;
    } cases[] = {{"half turn", 180, {1, 1, 1}, false, false},
                 {"mirrored", 0, {-1, 1, 1}, false, false},
                 {"upside down", 0, {1, -1, 1}, false, false},
                 {"mirror and half turn", 180, {-1, -1, 1}, false, false},
                 {"flipped", 0, {1, 1, 1}, true, true},
                 {"flipped and turned", 180, {1, 1, 1}, false, true}};
    for (const Case& c : cases) {
        o->SetLocalEulerZ(c.turn);
        o->SetLocalScale(c.scale);
        tag->flipX = c.flipX;
        tag->flipY = c.flipY;
        EXPECT_LE(Differ(Letters(), plain), 8) << c.what;
    }
    // A small tilt keeps the reading direction along the tag; past a quarter
    // turn the label is turned half round.
    tag->flipX = tag->flipY = false;
    o->SetLocalScale({1, 1, 1});
    o->SetLocalEulerZ(200);
    const std::vector<bool> tilted = Letters();
    o->SetLocalEulerZ(20);
    EXPECT_LE(Differ(Letters(), tilted), 6);
}

TEST_F(SpriteLabelTest, DrawnWithItsSpriteUnderWhatIsDrawnOverIt) {
    engine::SpriteRenderer* tag = Put("tag", nullptr, 0);
    const std::vector<bool> plain = Letters();
    ASSERT_GT(Count(plain), 50);
    // A part over the left half of the tag, like a head over a body.
    engine::SpriteRenderer* part = Put("part", tag->gameObject(), 1);
    part->gameObject()->SetLocalPosition({-2.5f, 0, 0});
    struct Case {
        const char* layer;
        int order;
        bool hides;
    } cases[] = {
        {"Ground", 1, true},     // same layer, drawn after the tag: over its label too
        {"Ground", -1, false},   // drawn before the tag: under it and its label
        {"Front", 0, true},      // a later layer
        {"GroundBack", 5, false},  // an earlier layer
    };
    for (const Case& c : cases) {
        part->sortingLayer = c.layer;
        part->sortingOrder = c.order;
        const int differ = Differ(Letters(), plain);
        if (c.hides) EXPECT_GT(differ, 50) << c.layer << " " << c.order;
        else EXPECT_LE(differ, 24)  // soft unhinted edges over a lighter part
        << c.layer << " " << c.order;
    }
}

}  // namespace
#endif
