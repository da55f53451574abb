// Screen fitting and the main camera: scales on several screens, pins with
// insets, refits on a resize, visibility tests, the visible rectangle and the
// camera follow.
#include "TestSupport.h"
#include "core/Manager.h"
#include "core/Utils.h"
#include "engine/Components.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "media/DisplayManager.h"
#include "ui/FixUI.h"

namespace {

// Every test starts from a booted game on a 750 x 1334 screen, with acorn as the sample of a UI
// object that the fitting scales and pins. The size is set before Boot so that the first fit
// already uses it.
class FitTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::Input::SetScreenSize(750, 1334);
        Boot();
        ASSERT_NE(FixUI::instance, nullptr);
        acorn = engine::World::FindRoot("UI")->Find("acorn");
        ASSERT_NE(acorn, nullptr);
    }
    void TearDown() override {
        // The inset source and the screen size are static and outlive the test, so both are put
        // back here; otherwise the insets of one test would shift the pins of the next.
        FixUI::screen_info_source = nullptr;
        engine::Input::SetScreenSize(750, 1334);
        GameTest::TearDown();
    }
    engine::Object* acorn = nullptr;
    // Screen points are in pixels with y growing downwards: the top-left corner is (0, 0), and on
    // the default screen the bottom edge is y = 1334.
    static engine::Vec2 OnScreen(engine::Object* o) {
        return DisplayManager::UICamera()->WorldToScreenPoint(o->position());
    }
};

TEST_F(FitTest, ScreensNarrowerThanTheReferenceShrinkTheUIAndNeverGrowIt) {
    struct Case {
        int w, h;
        // The expected scale is the screen's width / height times 1334 / 750, capped at 1. For
        // 1080 x 2340 that is 0.4615 * 1.7787 = 0.8209; for 1200 x 1600 it would be 1.334, so the
        // cap gives 1.
        float scale;
    } cases[] = {{1080, 1920, 1.0f}, {1080, 2160, 0.8893f}, {1080, 2340, 0.8209f}, {450, 800, 1.0f},
                 {750, 1334, 1.0f},  {1200, 1600, 1.0f},   {720, 1600, 0.8004f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_NEAR(FixUI::ScaleFor(FixUI::BaseResultion, static_cast<float>(c.w), static_cast<float>(c.h)), c.scale, 1e-4f);
        engine::Input::SetScreenSize(c.w, c.h);
        Frames(1);
        EXPECT_NEAR(acorn->localScale().x, c.scale, 1e-4f);
        // Pinned to the top-left corner of the screen the UI camera draws.
        const engine::Vec2 p = OnScreen(acorn);
        EXPECT_NEAR(p.x, 0.0f, 0.01f);
        EXPECT_NEAR(p.y, 0.0f, 0.01f);
        EXPECT_EQ(FixUI::instance->width, static_cast<float>(c.w));
        EXPECT_EQ(FixUI::instance->orientation,
                  c.h > c.w ? FixUI::Orientation::Portrait : FixUI::Orientation::Landscape);
    }
}

TEST_F(FitTest, ASizeChangeFitsTwiceInItsFrameAndThenRests) {
    // Counted from here, because booting has already fitted the UI.
    const int before = FixUI::instance->fits;
    Frames(3);
    EXPECT_EQ(FixUI::instance->fits, before);
    engine::Input::SetScreenSize(1080, 2340);
    Frames(1);
    EXPECT_EQ(FixUI::instance->fits, before + 2);
    Frames(3);
    EXPECT_EQ(FixUI::instance->fits, before + 2);
}

TEST_F(FitTest, PinsHonourTheInsetsTheyAskFor) {
    // Insets are in screen pixels. Left and right are equal, so the different shifts expected
    // below come from the fractions applied to each side.
    FixUI::screen_info_source = [] {
        FixUI::ScreenInfo s;
        s.Top = 80;
        s.Bottom = 40;
        s.Left = 100;
        s.Right = 100;
        return s;
    };
    engine::Object* o = engine::World::CreateObject("pinned");
    engine::Camera* ui = DisplayManager::UICamera();
    ASSERT_NE(ui, nullptr);
    // Puts o through one fit as the only entry of the list and returns where it lands on screen. x
    // and y are fractions of the screen, with y = 1 at the top; h turns on the top and bottom
    // insets, w the left and right ones. The position is reset before each fit, so an axis that is
    // left alone shows its starting value.
    auto pin = [&](float x, float y, bool h, bool w) {
        FixUI::FixPos p;
        p.posx = x;
        p.posy = y;
        p.obj = o;
        p.target = ui;
        p.safe_area_h = h;
        p.safe_area_w = w;
        p.default_z = 3.0f;
        FixUI::instance->FixPosList = {p};
        o->SetPosition({1.25f, -2.5f, 0.0f});
        FixUI::instance->Fit();
        return OnScreen(o);
    };
    EXPECT_NEAR(pin(1, 1, true, true).x, 750.0f - 15.0f, 0.01f);  // 0.15 of the right inset
    EXPECT_NEAR(pin(0, 1, true, true).x, 70.0f, 0.01f);           // 0.7 of the left inset
    EXPECT_NEAR(pin(0, 1, true, true).y, 80.0f, 0.01f);           // below the top inset
    EXPECT_NEAR(pin(0, 0, true, false).y, 1334.0f - 40.0f, 0.01f);
    EXPECT_NEAR(pin(1, 1, false, false).x, 750.0f, 0.01f);
    // A centred pin stays at 750 / 2 even with both insets on.
    EXPECT_NEAR(pin(0.5f, 0.5f, true, true).x, 375.0f, 0.01f);
    pin(-1, 1, true, true);
    EXPECT_FLOAT_EQ(o->position().x, 1.25f);  // -1 keeps its x
    EXPECT_FLOAT_EQ(o->position().z, 3.0f);
}

TEST_F(FitTest, VisibilityTestsAtTheEdges) {
    engine::Camera* cam = engine::Camera::main();
    engine::Object* o = engine::World::CreateObject("probe");
    auto at = [&](float sx, float sy) { o->SetPosition(cam->ScreenToWorldPoint({sx, sy})); };
    at(10.0f, 600.0f);
    EXPECT_TRUE(DisplayManager::IsFit(o, 10.0f, 10.0f));  // exactly `width` inside
    EXPECT_FALSE(DisplayManager::IsFit(o, 10.5f, 10.0f));
    at(0.0f, 600.0f);
    // Unlike IsFit, which accepts a point exactly on its limit, this test is strict: x = 0 counts
    // as outside until a margin is given.
    EXPECT_FALSE(DisplayManager::IsDisplayed(o, 0, 0, 0, 0));  // on the edge
    EXPECT_TRUE(DisplayManager::IsDisplayed(o, 0, 5, 0, 0));
    at(375.0f, 1334.0f);
    EXPECT_FALSE(DisplayManager::IsDisplayed(o, 0, 0, 0, 0));
    EXPECT_TRUE(DisplayManager::IsDisplayed(o, 0, 0, 0, 5));  // pushed up into view
}

TEST_F(FitTest, TheVisibleRectangleIsCachedPerMarginAndFollowsTheCamera) {
    engine::Camera* cam = engine::Camera::main();
    const float hw = cam->halfWidth(), hh = cam->orthographicSize;
    const Utils::Corner a = DisplayManager::GetCorner(0, 0);
    const Utils::Corner b = DisplayManager::GetCorner(5, 5);
    EXPECT_NEAR(a.right - a.left, 2 * hw, 1e-3f);
    EXPECT_NEAR(a.top - a.bottom, 2 * hh, 1e-3f);
    // The margin of 5 is added on both sides, hence 10 more in width.
    EXPECT_NEAR(b.right - b.left, 2 * hw + 10, 1e-3f);  // a margin of its own, camera unmoved
    // Asking for margin 0 again after margin 5 must give the first rectangle, not the one computed
    // last.
    EXPECT_NEAR(DisplayManager::GetCorner(0, 0).left, a.left, 1e-5f);
    // Moving the camera moves the rectangle.
    auto p = cam->transform()->localPosition();
    // No frame runs between the move or the resize and the next call, so GetCorner itself has to
    // give the fresh rectangle.
    cam->transform()->SetLocalPosition({p.x + 3.0f, p.y, p.z});
    EXPECT_NEAR(DisplayManager::GetCorner(0, 0).left, a.left + 3.0f, 1e-3f);
    // So does a resize.
    engine::Input::SetScreenSize(1080, 2340);
    // The height in world units stays 2 * hh; only the width follows the new shape of the screen.
    EXPECT_NEAR(DisplayManager::GetCorner(0, 0).right - DisplayManager::GetCorner(0, 0).left,
                2 * hh * 1080.0f / 2340.0f, 1e-3f);
}

TEST_F(FitTest, TheCameraFollowsInRoundedSteps) {
    Manager::Pause();  // keep the mole from moving the camera
    // With true the camera jumps straight to the point, which gives the steps below a known start
    // at x = 1.
    DisplayManager::FollowCamera({1.0f, 1.0f}, true);
    EXPECT_EQ(DisplayManager::instance->transform()->localPosition().x, 1.0f);
    engine::Time::setTimeScale(1.0f);
    engine::Time::BeginFrame(0.01f);
    DisplayManager::FollowCamera({1.05f, 1.0f}, false);
    EXPECT_FLOAT_EQ(DisplayManager::instance->target.x, 1.05f);  // within 0.1: arrives
    DisplayManager::FollowCamera({4.0f, 1.0f}, false);
    // The camera still stands at 1.0, as only the target has changed, so the step gives 1.0 + 0.1
    // = 1.1; stepping from the previous target would give 1.15.
    EXPECT_FLOAT_EQ(DisplayManager::instance->target.x, 1.1f);  // from the camera, 0.1 a step
    DisplayManager::SetMainCamBlur(true);
    EXPECT_TRUE(engine::Camera::main()->blur);
    DisplayManager::SetMainCamBlur(false);
    EXPECT_FALSE(engine::Camera::main()->blur);
    // A UI point converts to the main camera's point at the same screen place.
    const engine::Vec2 m = DisplayManager::ConvUIToMain({0, 0});
    const engine::Vec2 s1 = DisplayManager::UICamera()->WorldToScreenPoint({0, 0, 0});
    const engine::Vec2 s2 = engine::Camera::main()->WorldToScreenPoint({m.x, m.y, 0});
    EXPECT_NEAR(s1.x, s2.x, 0.01f);
    EXPECT_NEAR(s1.y, s2.y, 0.01f);
}

}  // namespace
