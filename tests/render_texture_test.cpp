// The texture painter against the software painter, on SDL's software
// renderer (no display needed): the same scenes give the same pictures up to
// the edges, and a frame is drawn only when something on it changed, and then
// only where it changed, as the whole frame drawn anew would show it.
#ifdef MOLE_HAVE_SDL
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "TestSupport.h"
#include "engine/Application.h"
#include "engine/Components.h"
#include "engine/Render.h"
#include "engine/TextMeasure.h"
#include "engine/World.h"
#include "engine/sdl/Painter.h"
#include "engine/sdl/Png.h"
#include "engine/sdl/TexturePainter.h"

namespace {

constexpr int kW = 160, kH = 240;

class TexturePainterTest : public ::testing::Test {
public:
    std::filesystem::path dir;
    std::string old_content;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* ren = nullptr;
    SDL_Window* win = nullptr;
    engine::Camera* cam = nullptr;

    void SetUp() override {
        ResetGameForTests();
        dir = FreshDir("texture_painter");
        std::ofstream(dir / "sprites.json") << R"({
            "back": {"size": [16, 24], "shape": "rect", "color": "#4060a0"},
            "box": {"size": [3, 2], "shape": "rect", "color": "#e0c040"},
            "pill": {"size": [4, 2], "shape": "rounded", "color": "#40c060"},
            "egg": {"size": [3, 5], "shape": "ellipse", "color": "#c04040"},
            "ball": {"size": [2, 2], "shape": "circle", "color": "#f0f0f0"},
            "tri": {"size": [3, 3], "shape": "triangle", "color": "#202020", "pivot": [0.5, 0]},
            "tag": {"size": [7, 2.5], "shape": "rect", "color": "#302820", "label": "Fg7"},
            "hole": {"size": [6, 6], "shape": "circle", "color": "#ffffff"},
            "cover": {"size": [40, 40], "shape": "rect", "color": "#101010"},
            "panel": {"size": [9, 5], "shape": "rect", "color": "#c0a080"},
            "ground": {"size": [30, 9], "shape": "rect", "color": "#806040"}
        })";
        std::filesystem::create_directories(dir / "settings");
        std::filesystem::copy_file(std::filesystem::path(engine::Application::contentPath()) / "settings/fonts.json",
                                   dir / "settings/fonts.json");
        old_content = engine::Application::contentPath();
        engine::Application::SetContentPath(dir.string());
        engine::Sprites::Reset();
        engine::TextMeasure::Reset();
        // The window's renderer where there is a display, else SDL's software
        // renderer on a picture in memory.
        const char* display = std::getenv("DISPLAY");
        if (display && *display && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            win = SDL_CreateWindow("texture painter", 0, 0, kW, kH, 0);
            if (win) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        }
        if (!ren) {
            surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
            ASSERT_NE(surface, nullptr) << SDL_GetError();
            ren = SDL_CreateSoftwareRenderer(surface);
        }
        ASSERT_NE(ren, nullptr) << SDL_GetError();
        auto* o = engine::World::CreateObject("cam");
        o->SetLocalPosition({0, 0, -10});
        cam = o->AddComponent<engine::Camera>();
        cam->backgroundColor = {0.1f, 0.1f, 0.1f, 1};
        cam->orthographicSize = 12.0f;  // 10 pixels a unit
        cam->isMain = true;
    }
    void TearDown() override {
        ResetGameForTests();
        if (ren) SDL_DestroyRenderer(ren);
        if (surface) SDL_FreeSurface(surface);
        ren = nullptr;
        surface = nullptr;
        if (win) SDL_DestroyWindow(win);
        if (win) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        win = nullptr;
        engine::Application::SetContentPath(old_content);
        engine::Sprites::Reset();
        engine::TextMeasure::Reset();
        std::filesystem::remove_all(dir);
    }
    static engine::SpriteRenderer* Put(const char* sprite, engine::Vec3 at, int order, float turn = 0,
                                       engine::Vec3 scale = {1, 1, 1}) {
        auto* o = engine::World::CreateObject(sprite);
        o->SetLocalPosition(at);
        o->SetLocalEulerZ(turn);
        o->SetLocalScale(scale);
        auto* r = o->AddComponent<engine::SpriteRenderer>();
        r->sprite = sprite;
        r->sortingOrder = order;
        return r;
    }
    std::vector<uint32_t> Soft() {
        engine::sdl::Painter p;
        std::string err;
        EXPECT_TRUE(p.Init(err)) << err;
        engine::sdl::Canvas cv;
        cv.Resize(kW, kH);
        p.Paint(cv);
        return cv.px;
    }
    std::vector<uint32_t> Read() {
        std::vector<uint32_t> px(static_cast<size_t>(kW) * kH);
        EXPECT_EQ(SDL_RenderReadPixels(ren, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), kW * 4), 0) << SDL_GetError();
        return px;
    }
    // Pixels of `a` with no pixel within one of it in `b` of about its colour
    // (a channel off by more than `tolerance`), either way round: shapes out of
    // place or missing count, an edge a pixel off does not.
    static int Far(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int tolerance = 40) {
        auto off = [&](const std::vector<uint32_t>& p, const std::vector<uint32_t>& q) {
            int n = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const uint32_t v = p[static_cast<size_t>(y) * kW + x];
                    bool near = false;
                    for (int dy = -1; dy <= 1 && !near; ++dy)
                        for (int dx = -1; dx <= 1 && !near; ++dx) {
                            const int xx = std::clamp(x + dx, 0, kW - 1), yy = std::clamp(y + dy, 0, kH - 1);
                            const uint32_t u = q[static_cast<size_t>(yy) * kW + xx];
                            int worst = 0;
                            for (int s : {0, 8, 16})
                                worst = std::max(worst, std::abs(static_cast<int>((v >> s) & 0xFF) -
                                                                 static_cast<int>((u >> s) & 0xFF)));
                            near = worst <= tolerance;
                        }
                    n += !near;
                }
            return n;
        };
        return off(a, b) + off(b, a);
    }
};

TEST_F(TexturePainterTest, DrawsAsTheSoftwarePainter) {
    struct Case {
        const char* name;
        std::function<void(TexturePainterTest&)> scene;
        // Pixels allowed to differ by more than a shade from all their
        // neighbours; SDL's software renderer samples textures to the nearest
        // pixel and maps them onto turned triangles a little off.
        int far, far_software;
    } cases[] = {
        {"shapes turned, mirrored, stretched and see-through",
         [](TexturePainterTest&) {
             Put("box", {-4, 7, 0}, 0);
             Put("pill", {3, 7, 0}, 0, 30);
             Put("egg", {-4, 1, 0}, 0, -20, {1.5f, 0.7f, 1});
             Put("ball", {3, 1, 0}, 0);
             Put("tri", {-4, -6, 0}, 0)->flipY = true;
             Put("tri", {3, -6, 0}, 0, 75);
             Put("box", {0, 0, 0}, 5, 10)->color = {1, 1, 1, 0.5f};
             Put("box", {0, -9.3f, 0}, 0, 0, {0.12f, 0.15f, 1});  // smaller than a pixel or two
         },
         10, 150},
        {"a label under a part drawn over its sprite",
         [](TexturePainterTest&) {
             Put("tag", {0, 3, 0}, 0);
             Put("tag", {0, -3, 0}, 0, 200);
             Put("ball", {-2.5f, 3, 0}, 1);
         },
         10, 60},
        {"masked inside and outside",
         [](TexturePainterTest&) {
             auto* m = engine::World::CreateObject("mask");
             m->SetLocalPosition({1, 2, 0});
             m->AddComponent<engine::SpriteMask>()->sprite = "hole";
             Put("back", {0, 0, 0}, 0)->maskInteraction = engine::MaskInteraction::VisibleOutsideMask;
             Put("egg", {2, 3, 0}, 1)->maskInteraction = engine::MaskInteraction::VisibleInsideMask;
             Put("box", {-5, -8, 0}, 2);
         },
         10, 20},
        {"opaque boxes over the plain inside of a larger one, see-through ones and large shapes over them",
         [](TexturePainterTest&) {
             Put("back", {0, 0, 0}, 0)->color = {0.2f, 0.8f, 0.3f, 1};
             Put("box", {6, 8, 0}, -1, 0, {4, 4, 1})->color = {1, 0, 0, 1};  // under the back: hidden
             Put("box", {-2, 4, 0}, 1, 0, {3, 5, 1})->color = {0.1f, 0.1f, 0.9f, 1};
             Put("box", {2, -4, 0}, 2, 0, {4, 4, 1})->color = {0.9f, 0.9f, 0.1f, 1};
             Put("box", {0, 0, 0}, 3, 0, {3, 3, 1})->color = {1, 1, 1, 0.5f};
             Put("box", {4, 9, 0}, 4, 30, {2, 2, 1})->color = {0.6f, 0.2f, 0.6f, 1};
             // Large shapes: their solid parts plain by bands, upright and turned.
             Put("egg", {-3, -6, 0}, 5, 0, {3.5f, 2.2f, 1});
             Put("ball", {4, -1, 0}, 6, 0, {5, 5, 1})->color = {0.3f, 0.9f, 0.9f, 1};
             Put("egg", {3, -8, 0}, 7, 40, {3, 2.2f, 1})->color = {1, 1, 1, 0.7f};
         },
         // SDL's software renderer leaves seams a pixel wide inside large quads.
         10, 500},
        {"blurred",
         [](TexturePainterTest& t) {
             Put("egg", {-3, 2, 0}, 0);
             Put("box", {3, -4, 0}, 0);
             t.cam->blur = true;
         },
         10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.scene(*this);
        engine::sdl::TexturePainter tp(ren);
        std::string err;
        ASSERT_TRUE(tp.Init(err)) << err;
        ASSERT_TRUE(tp.Paint(kW, kH));
        const std::vector<uint32_t> got = Read(), want = Soft();
        if (const char* d = std::getenv("MOLE_DUMP")) {
            std::string e;
            engine::sdl::WritePng(std::string(d) + "/" + std::to_string(&c - cases) + "_tex.png", kW, kH, got, e);
            engine::sdl::WritePng(std::string(d) + "/" + std::to_string(&c - cases) + "_soft.png", kW, kH, want, e);
        }
        EXPECT_LE(Far(got, want), win ? c.far : c.far_software);
    }
}

TEST_F(TexturePainterTest, DrawsOnlyWhenSomethingChangedAndNothingUnderACover) {
    engine::SpriteRenderer* box = Put("box", {0, 0, 0}, 0);
    engine::sdl::TexturePainter tp(ren);
    std::string err;
    ASSERT_TRUE(tp.Init(err)) << err;
    EXPECT_TRUE(tp.Paint(kW, kH));
    EXPECT_FALSE(tp.Paint(kW, kH));
    EXPECT_TRUE(tp.Paint(kW, kH, true));  // asked to, as when the window was uncovered
    struct Step {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"moved", [&] { box->gameObject()->SetLocalPosition({1, 0, 0}); }},
        {"recoloured", [&] { box->color = {1, 0, 0, 1}; }},
        {"another sprite", [&] { box->sprite = "ball"; }},
        {"the camera moved", [&] { cam->gameObject()->SetLocalPosition({0, 1, -10}); }},
        {"hidden", [&] { box->gameObject()->SetActive(false); }},
        {"the window resized", [] {}},
    };
    int w = kW;
    for (const Step& s : steps) {
        s.change();
        if (std::string(s.what) == "the window resized") --w;
        EXPECT_TRUE(tp.Paint(w, kH)) << s.what;
        EXPECT_FALSE(tp.Paint(w, kH)) << s.what;
    }
    // Over nothing but the background, a camera move changes no pixel (the
    // software renderer redraws all of it).
    cam->gameObject()->SetLocalPosition({0, 2, -10});
    EXPECT_EQ(tp.Paint(w, kH), win == nullptr);
    cam->gameObject()->SetLocalPosition({0, 0, -10});
    // Off the screen it is not drawn at all; under a full cover neither.
    box->gameObject()->SetActive(true);
    box->gameObject()->SetLocalPosition({40, 0, 0});
    tp.Paint(kW, kH);
    EXPECT_EQ(tp.stats().items, 0);
    box->gameObject()->SetLocalPosition({0, 0, 0});
    Put("cover", {0, 0, 0}, 9);
    tp.Paint(kW, kH);
    EXPECT_EQ(tp.stats().items, 1);
    EXPECT_EQ(tp.stats().skipped, 1);
}

TEST_F(TexturePainterTest, RedrawsWhereSomethingChangedAsAWholeFrameWould) {
    Put("back", {0, 0, 0}, 0);
    engine::SpriteRenderer* box = Put("box", {-3, 6, 0}, 2);
    engine::SpriteRenderer* pill = Put("pill", {-2, 5, 0}, 3);
    engine::SpriteRenderer* egg = Put("egg", {3, 2, 0}, 4);
    engine::SpriteRenderer* tag = Put("tag", {0, -3, 0}, 5);
    engine::SpriteRenderer* ball = Put("ball", {4, -8, 0}, 6);
    auto* mask = engine::World::CreateObject("mask");
    mask->SetLocalPosition({-4, -7, 0});
    mask->AddComponent<engine::SpriteMask>()->sprite = "hole";
    Put("egg", {-4, -8, 0}, 7)->maskInteraction = engine::MaskInteraction::VisibleInsideMask;
    Put("panel", {4, 4, 0}, 8);  // hides part of the egg
    Put("ground", {0, -9, 0}, 1);  // wider than the canvas, under the ball and the masked egg
    engine::sdl::TexturePainter tp(ren);
    std::string err;
    ASSERT_TRUE(tp.Init(err)) << err;
    // A few frames first: the painter finds out whether the window keeps its
    // pixels from one frame to the next, and then draws there.
    for (int i = 0; i < 4; ++i) {
        tp.Paint(kW, kH, true);
        if (win) SDL_RenderPresent(ren);
    }
    struct Step {
        const char* what;
        std::function<void()> change;
        double most = 0.5;  // of the canvas redrawn
    } steps[] = {
        {"moved", [&] { box->gameObject()->SetLocalPosition({-5, 8, 0}); }},
        {"see-through", [&] { egg->color = {1, 1, 1, 0.4f}; }},
        {"brought in front", [&] { box->sortingOrder = 9; }},
        {"relabelled", [&] { tag->label = "Qj"; }},
        {"turned", [&] { pill->gameObject()->SetLocalEulerZ(35); }},
        {"gone", [&] { ball->gameObject()->SetActive(false); }},
        {"back elsewhere",
         [&] {
             ball->gameObject()->SetActive(true);
             ball->gameObject()->SetLocalPosition({-6, 0, 0});
         }},
        {"the mask moved", [&] { mask->SetLocalPosition({-3, -8, 0}); }},
        {"under the panel", [&] { egg->gameObject()->SetLocalPosition({4, 3, 0}); }},
        // All of it moves on the canvas but the ground's inside, which is
        // redrawn where the window keeps its pixels (the software renderer
        // redraws all). The first pan uncovers the canvas's edge: all of it.
        {"the camera panned", [&] { cam->gameObject()->SetLocalPosition({0.35f, 0, -10}); }, 1.0},
        {"and a little more", [&] { cam->gameObject()->SetLocalPosition({0.52f, 0.13f, -10}); }, win ? 0.85 : 1.0},
        // What was drawn after it is redrawn where it lies.
        {"the ground brought in front of the ball", [&] { ball->sortingOrder = 0; }, 0.6},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        ASSERT_TRUE(tp.Paint(kW, kH));
        EXPECT_LE(tp.stats().damage, s.most);
        const std::vector<uint32_t> part = Read();
        if (win) SDL_RenderPresent(ren);
        tp.Forget();
        ASSERT_TRUE(tp.Paint(kW, kH, true));
        EXPECT_EQ(tp.stats().damage, 1.0);
        const std::vector<uint32_t> whole = Read();
        if (win) SDL_RenderPresent(ren);
        EXPECT_EQ(Far(part, whole, 2), 0);
    }
}

}  // namespace
#endif
