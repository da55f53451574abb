// The window's painter on a small canvas: shapes, order, flips, rotation,
// masks, alpha, labels, text meshes, cameras and the blur.
#ifdef MOLE_HAVE_SDL
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "engine/Application.h"
#include "engine/Components.h"
#include "engine/Render.h"
#include "engine/TextMeasure.h"
#include "engine/World.h"
#include "engine/sdl/Painter.h"

using engine::Color;
using engine::sdl::Canvas;

namespace {
// Paints small scenes into a canvas in memory and checks single pixels or counts of bright ones,
// with no window open. The fixture writes its own sprite table to a temporary content folder,
// starts the painter and sets up a camera of 10 pixels a unit; a test then places sprites and
// reads colours back as 0xAARRGGBB. At repaints before it reads, while code that reads the canvas
// directly must call Paint first.
constexpr uint32_t kBlack = 0xFF000000u, kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u;

class PaintTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    // Put back by TearDown; also the way to the real text tables, which are not copied into dir.
    std::string old_content;
    engine::sdl::Painter painter;
    Canvas cv;
    // Points at a component of a world object and owns nothing: a test that resets the world must
    // make a new camera before it uses this again.
    engine::Camera* cam = nullptr;

    void SetUp() override {
        ResetGameForTests();
        dir = FreshDir("paint");
        std::ofstream(dir / "sprites.json") << R"({
            "box": {"size": [2, 2], "color": "#ffffff"},
            "bar": {"size": [4, 0.6], "color": "#ffffff"},
            "tri": {"size": [4, 4], "shape": "triangle", "color": "#ffffff"},
            "disc": {"size": [2, 2], "shape": "circle", "color": "#ffffff"},
            "tag": {"size": [6, 3], "shape": "rounded", "color": "#202020", "label": "MOLE"}
        })";
        std::filesystem::create_directories(dir / "settings");
        // Must run before SetContentPath, while contentPath still names the real content.
        std::filesystem::copy_file(std::filesystem::path(engine::Application::contentPath()) / "settings/fonts.json",
                                   dir / "settings/fonts.json");
        old_content = engine::Application::contentPath();
        engine::Application::SetContentPath(dir.string());
        // Reset only after the path has changed, so that sprites and fonts are looked up in the
        // temporary folder.
        engine::Sprites::Reset();
        engine::TextMeasure::Reset();
        std::string err;
        ASSERT_TRUE(painter.Init(err)) << err;
        cv.Resize(100, 100);  // 10 pixels a unit with the camera below
        // The orthographic size is half the view's height: 5 gives 10 units over 100 pixels. A
        // mask of -1 has every bit set, so this camera draws all layers.
        cam = Camera("cam", 0, -1, 5.0f);
        cam->isMain = true;
    }
    void TearDown() override {
        ResetGameForTests();
        engine::Application::SetContentPath(old_content);
        engine::Sprites::Reset();
        engine::TextMeasure::Reset();
        std::filesystem::remove_all(dir);
    }
    static engine::Camera* Camera(const char* name, float depth, int mask, float size) {
        auto* o = engine::World::CreateObject(name);
        o->SetLocalPosition({0, 0, -10});
        auto* c = o->AddComponent<engine::Camera>();
        // Opaque black, so a pixel nothing was drawn on compares equal to kBlack.
        c->backgroundColor = {0, 0, 0, 1};
        c->depth = depth;
        c->cullingMask = mask;
        c->orthographicSize = size;
        return c;
    }
    static engine::SpriteRenderer* Put(const char* sprite, engine::Vec3 pos, Color color, int order = 0) {
        auto* o = engine::World::CreateObject(sprite);
        o->SetLocalPosition(pos);
        auto* r = o->AddComponent<engine::SpriteRenderer>();
        r->sprite = sprite;
        // Most sprites in the table are white, so this tint comes out unchanged as the pixel's
        // colour.
        r->color = color;
        r->sortingOrder = order;
        return r;
    }
    // The pixel at a world point.
    uint32_t At(float x, float y) {
        // Painting anew on each call lets a test change a field and read the effect at once.
        painter.Paint(cv);
        // World zero is the canvas centre and y is turned over, since rows count downwards: (0.5,
        // 1.5) is read at column 55, row 35. Points must stay inside the view, from -5 up to but
        // not including 5 in x.
        return cv.At(static_cast<int>(50 + x * 10), static_cast<int>(50 - y * 10));
    }
};
}  // namespace

TEST_F(PaintTest, ShapesOrderAndAlpha) {
    auto* red = Put("box", {0, 0, 0}, {1, 0, 0, 1}, 0);
    // The red box covers x from -1 to 1 and this one from 0 to 2, so 0.5 lies in both and -0.5 in
    // red alone.
    auto* green = Put("box", {1, 0, 0}, {0, 1, 0, 1}, 1);
    EXPECT_EQ(At(0.5f, 0), kGreen);   // the higher order on top
    EXPECT_EQ(At(-0.5f, 0), kRed);
    EXPECT_EQ(At(0, 1.5f), kBlack);   // outside both
    red->sortingOrder = 2;
    EXPECT_EQ(At(0.5f, 0), kRed);
    green->sortingLayer = "Front";    // a later layer beats any order
    EXPECT_EQ(At(0.5f, 0), kGreen);
    green->color = {0, 1, 0, 0.5f};   // half over red
    uint32_t p = At(0.5f, 0);
    // Half of 255 is 127.5, and the slack of 2 allows for rounding in the blend.
    EXPECT_NEAR((p >> 16) & 0xFF, 128, 2);
    EXPECT_NEAR((p >> 8) & 0xFF, 128, 2);
    // A circle leaves the box's corners empty.
    red->gameObject()->SetActive(false);
    green->gameObject()->SetActive(false);
    Put("disc", {0, 0, 0}, {1, 0, 0, 1});
    EXPECT_EQ(At(0, 0), kRed);
    // The point is 1.2 from the centre, outside the radius of 1, yet within the 2 by 2 box around
    // the disc.
    EXPECT_EQ(At(0.85f, 0.85f), kBlack);
}

TEST_F(PaintTest, FlipsAndRotation) {
    auto* tri = Put("tri", {0, 0, 0}, {1, 0, 0, 1});
    // Apex up: the top middle is filled, the top corners are not.
    EXPECT_EQ(At(0, 1.6f), kRed);
    EXPECT_EQ(At(-1.6f, 1.6f), kBlack);
    // At this height the triangle is 1.8 wide to each side of its middle, so -1.6 is just inside;
    // at 1.6 above the centre it is only 0.2.
    EXPECT_EQ(At(-1.6f, -1.6f), kRed);
    tri->flipY = true;
    EXPECT_EQ(At(0, -1.6f), kRed);
    EXPECT_EQ(At(-1.6f, -1.6f), kBlack);
    EXPECT_EQ(At(-1.6f, 1.6f), kRed);
    // Hidden so that the triangle cannot colour the points read for the bar.
    tri->gameObject()->SetActive(false);

    auto* bar = Put("bar", {0, 0, 0}, {0, 1, 0, 1});
    EXPECT_EQ(At(1.5f, 0), kGreen);
    // The bar reaches 2 units along its length but only 0.3 across, so after a quarter turn 1.5 is
    // inside on y and outside on x.
    bar->gameObject()->SetLocalEulerZ(90);
    EXPECT_EQ(At(1.5f, 0), kBlack);
    EXPECT_EQ(At(0, 1.5f), kGreen);
    // The scale applies before the turn: the half length falls from 2 to 1, which leaves 1.5 empty
    // and 0.8 filled. Applied after the turn, it would only make the bar thinner.
    bar->gameObject()->SetLocalScale({0.5f, 1, 1});  // scale along the bar, now vertical
    EXPECT_EQ(At(0, 1.5f), kBlack);
    EXPECT_EQ(At(0, 0.8f), kGreen);
}

TEST_F(PaintTest, SpriteMasks) {
    auto* mask = engine::World::CreateObject("mask")->AddComponent<engine::SpriteMask>();
    mask->sprite = "disc";  // radius 1 at the centre
    auto* cover = Put("box", {0, 0, 0}, {1, 0, 0, 1});
    // Overrides the sprite's own 2 by 2, so that (2, 0) lies on the cover but outside the mask.
    cover->size = {8, 8};
    cover->maskInteraction = engine::MaskInteraction::VisibleInsideMask;
    EXPECT_EQ(At(0, 0), kRed);
    EXPECT_EQ(At(2, 0), kBlack);
    cover->maskInteraction = engine::MaskInteraction::VisibleOutsideMask;  // a cover with a hole
    EXPECT_EQ(At(0, 0), kBlack);
    EXPECT_EQ(At(2, 0), kRed);
    // The radius becomes 3, which takes in (2, 0).
    mask->gameObject()->SetLocalScale({3, 3, 1});  // the hole grows
    EXPECT_EQ(At(2, 0), kBlack);
    cover->maskInteraction = engine::MaskInteraction::None;
    EXPECT_EQ(At(0, 0), kRed);
}

TEST_F(PaintTest, LabelsAndTextMeshes) {
    // Reads the canvas as last painted. Only the green channel is tested, so white letters count,
    // while red ones and the dark tag do not.
    auto count_bright = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += ((cv.At(x, y) >> 8) & 0xFF) > 0x90;
        return n;
    };
    Put("tag", {0, 0, 0}, {1, 1, 1, 1});
    painter.Paint(cv);
    // Light letters on the dark tag, inside it.
    EXPECT_GT(count_bright(20, 35, 80, 65), 40);

    // Clears away the tag along with the camera, hence the new camera on the next line.
    engine::World::Reset();
    cam = Camera("cam", 0, -1, 5.0f);
    auto* o = engine::World::CreateObject("text");
    o->SetLocalPosition({0, 2, 0});
    auto* t = o->AddComponent<engine::TextMesh>();
    t->text = "Hi <color=#ff0000>there</color>";
    t->fontSize = 40;
    t->characterSize = 0.4f;  // 1.6 units an em
    t->font = "En";
    painter.Paint(cv);
    // The layout is relative to the object and in world units. The pixel bounds below add the
    // object's height of 2 and turn y over, so the block's bottom is the larger row.
    engine::TextLayout L = engine::TextMeasure::Layout(*t);
    int left = static_cast<int>(50 + L.left * 10), right = static_cast<int>(50 + (L.left + L.width) * 10);
    int top = static_cast<int>(50 - (2 + L.top) * 10), bottom = static_cast<int>(50 - (2 + L.top - L.height) * 10);
    EXPECT_GT(count_bright(left, top, (left + right) / 2, bottom), 10);  // the white "Hi"
    int red = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = (left + right) / 2; x <= right; ++x) {
            uint32_t p = cv.At(x, y);
            // White is bright in green too, so the low green is what tells the red word from "Hi".
            red += ((p >> 16) & 0xFF) > 0x90 && ((p >> 8) & 0xFF) < 0x40;
        }
    EXPECT_GT(red, 10);
    // Nothing outside the measured block, a pixel of slack aside.
    EXPECT_EQ(count_bright(0, 0, 100, std::max(0, top - 2)), 0);
    // The clamp keeps the region on the canvas when the block ends near the lower edge.
    EXPECT_EQ(count_bright(0, std::min(100, bottom + 2), 100, 100), 0);
}

// The longest line of the mixed-colour texts of each language, painted at an
// em of a fraction of a pixel one run at a time (the others transparent):
// each run's ink lies where the measure draws it, so runs neither drift apart
// nor into each other, however the canvas rounds.
TEST_F(PaintTest, MixedColourLinesPaintWhereMeasuredInEveryLanguage) {
    const std::pair<const char*, const char*> langs[] = {{"En", "en"}, {"Ja", "ja"}, {"Zh_cn", "zh_cn"},
                                                         {"Zh_tw", "zh_tw"}, {"Ko", "ko"}, {"De", "de"},
                                                         {"Fr", "fr"}, {"Es", "es"}};
    cv.Resize(640, 120);
    // 120 rows over 12 units. The wide canvas shows 64 units across, room for a long line.
    cam->orthographicSize = 6.0f;  // still 10 pixels a unit
    // Starts the text 0.37 pixels off the grid, so that rounding of the pen position is put to the
    // test.
    constexpr float kX = 0.037f;
    auto* o = engine::World::CreateObject("text");
    o->SetLocalPosition({kX, 0, 0});
    auto* t = o->AddComponent<engine::TextMesh>();
    t->fontSize = 30;
    t->characterSize = 0.579f;  // 17.37 pixels an em
    int checked = 0;
    for (auto [font, file] : langs) {
        std::ifstream in(old_content + "/texts/" + file + ".json");
        // With exceptions off, a missing or broken file gives a discarded value, which walk
        // ignores; best then stays empty and the assertion after the walk fails.
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        std::vector<engine::TextRun> best;
        size_t best_len = 0;
        std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& v) {
            if (v.is_structured()) {
                for (const auto& e : v) walk(e);
                return;
            }
            if (!v.is_string()) return;
            for (auto& runs : engine::TextMeasure::ParseRich(v.get<std::string>(), Color{1, 1, 1, 1})) {
                size_t len = 0;
                for (const auto& r : runs) len += r.text.size();
                // Length is counted in bytes, not characters, which is enough to compare lines of
                // one language. A line of a single run has no join to check.
                if (runs.size() >= 2 && len > best_len) best = runs, best_len = len;
            }
        };
        walk(j);
        ASSERT_FALSE(best.empty()) << font;
        t->font = font;
        engine::FontFile ff;
        ASSERT_TRUE(engine::TextMeasure::Resolve(font, ff));
        for (size_t shown = 0; shown < best.size(); ++shown) {
            t->text.clear();
            // The hidden runs alternate between two transparent colours, so neighbours never share
            // a colour and the line keeps as many runs as best has.
            for (size_t r = 0; r < best.size(); ++r)
                t->text += (r == shown ? "<color=#ffffffff>" : r % 2 ? "<color=#ffffff00>" : "<color=#fffffe00>") +
                           best[r].text + "</color>";
            SCOPED_TRACE(std::string(font) + ": " + t->text);
            const engine::TextLayout L = engine::TextMeasure::Layout(*t);
            ASSERT_EQ(L.lines.size(), 1u);
            const engine::TextLine& line = L.lines[0];
            ASSERT_EQ(line.runs.size(), best.size());
            // Where the shaper puts the run's ink on the canvas.
            const float em_px = engine::TextMeasure::DrawEm(L, 10.0f);
            int whole = 0;
            float frac = 0;
            // Splits the pen position into whole pixels and a fraction: the fraction goes into the
            // shaping, the whole part is added when the bitmap is placed.
            engine::TextMeasure::RunPen(L, line, shown, em_px, whole, frac);
            engine::TextBitmap bm;
            ASSERT_TRUE(engine::TextShaper::Draw(ff, engine::TextMeasure::Decode(best[shown].text), em_px, frac, bm));
            // Start values for an empty range: if no pixel passes the threshold, c1 stays -1 and
            // the run is skipped as blank.
            int c0 = bm.w, c1 = -1;
            for (int y = 0; y < bm.h; ++y)
                for (int x = 0; x < bm.w; ++x)
                    if (bm.alpha[static_cast<size_t>(y) * bm.w + x] > 64) c0 = std::min(c0, x), c1 = std::max(c1, x);
            if (c1 < 0) continue;  // blanks only
            // 320 is the column of world x = 0. To it come the object's and the line's offsets at
            // 10 pixels a unit, then the pen and the bitmap's own left offset.
            const float x0 = 320 + (kX + line.x) * 10 + static_cast<float>(whole + bm.left);
            painter.Paint(cv);
            // The shown run is white on black, so its green channel can be held to the same
            // threshold of 64 as the bitmap's alpha.
            int lo = cv.w, hi = -1;
            for (int y = 0; y < cv.h; ++y)
                for (int x = 0; x < cv.w; ++x)
                    if (((cv.At(x, y) >> 8) & 0xFF) > 64) lo = std::min(lo, x), hi = std::max(hi, x);
            EXPECT_NEAR(lo, x0 + static_cast<float>(c0), 1.0f);
            EXPECT_NEAR(hi, x0 + static_cast<float>(c1), 1.0f);
            ++checked;
        }
    }
    // Two runs for each of the eight languages on average; blank runs are not counted.
    EXPECT_GE(checked, 16);
}

TEST_F(PaintTest, CamerasAndTheBlur) {
    Put("box", {0, 0, 0}, {1, 0, 0, 1})->size = {10, 4};  // a sharp edge at y = 2
    auto* ui = Put("disc", {0, 3.5f, 0}, {0, 1, 0, 1});
    ui->gameObject()->layer = 5;
    // Every layer but 5, which is left to the second camera; its greater depth draws it later.
    cam->cullingMask = ~(1 << 5);
    Camera("ui_cam", 1, 1 << 5, 5.0f);
    auto column = [&] {
        painter.Paint(cv);
        std::vector<int> reds;
        // Rows 10 to 39 run from y = 4 down into the box, across its edge at row 30. The green
        // disc has no red, so it does not show in these values.
        for (int y = 10; y < 40; ++y) reds.push_back((cv.At(50, y) >> 16) & 0xFF);
        return reds;
    };
    auto soft = [](const std::vector<int>& v) {
        // Counts the in-between shades: a sharp edge has at most one, a blurred edge spreads over
        // several rows.
        int n = 0;
        for (int r : v) n += r > 10 && r < 245;
        return n;
    };
    auto sharp = column();
    EXPECT_LE(soft(sharp), 1);
    EXPECT_EQ(cv.At(50, 15), kGreen);  // the second camera's object

    cam->blur = true;
    auto blurred = column();
    EXPECT_GE(soft(blurred), 6);
    EXPECT_LT(blurred.back(), 255);    // dimmed
    EXPECT_EQ(cv.At(50, 15), kGreen);  // drawn after the blur, still sharp
}
#endif
