// Pictures from the real window: the item-found screen's way through the
// acorns-for-a-video screen and back, the item book under and after its
// completion message, and the wardrobe. With MOLE_SHOTS set and a display
// they are written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "core/TouchEvent.h"
#include "items_support.h"
#include "town/Item.h"
#include "ui/Message.h"
#include "ui/PromptAcorn.h"
#include "ui/UIClothes.h"
#include "ui/UIItem.h"
#include "ui/UIItemGet.h"
#include "ui/UIPurchaseAcorn.h"

#ifdef MOLE_HAVE_SDL
#include "engine/sdl/Png.h"
#include "engine/sdl/Window.h"

namespace {

// Plays interface flows in a real 450x800 window, saves pictures on the way and then checks the
// state in which the game ended. A case boots and prepares a game, then hands RunWindow two tables
// keyed by frame: calls to make and pictures to take. The calls run inside window.Run() on the
// live game, so the gaps between frame numbers are the time a screen gets to settle before the
// next call or picture.
class ScreensWindowTest : public ItemsTest {
protected:
    std::string out;
    void SetUp() override {
        ItemsTest::SetUp();
        ui_taps = true;
        const char* p = std::getenv("MOLE_SHOTS");
        out = p ? p : "";
    }
    // Must be asked before RunWindow, which builds its directory and picture paths from `out`. An
    // unset MOLE_SHOTS and one set to nothing both end up as an empty `out`.
    bool Skip() const { return out.empty() || !engine::sdl::NoDisplayReason().empty(); }
    // Runs the booted game in a 450x800 window for `frames` frames: `steps`
    // are the UI's own calls by frame, `shots` the pictures by frame.
    void RunWindow(int frames, const std::map<int, std::function<void()>>& steps,
                   const std::map<int, std::string>& shots) {
        std::filesystem::create_directories(out);
        engine::sdl::WindowOptions wo;
        wo.width = 450;
        wo.height = 800;
        wo.frames = frames;
        // Game time per frame is fixed, so the frame numbers in the tables mean the same moment on
        // a slow machine: 330 frames are about 4.7 seconds.
        wo.fixed_dt = 1.0f / 70.0f;
        for (auto& [f, name] : shots) wo.script.push_back({f, "shot", {out + "/" + name}, 0});
        int frame = 0;
        wo.each_frame = [&] {
            // The counter grows before the lookup, so the first call is frame 1 and a step keyed 0
            // would not run.
            auto it = steps.find(++frame);
            if (it != steps.end()) it->second();
        };
        engine::sdl::Window window;
        std::string err;
        // A failure here leaves RunWindow but not the calling test, whose own checks still run
        // afterwards.
        ASSERT_TRUE(window.Open(wo, err)) << err;
        window.Run();
        window.Close();
        for (auto& [f, name] : shots) {
            int w = 0, h = 0;
            std::vector<uint32_t> px;
            EXPECT_TRUE(engine::sdl::ReadPng(out + "/" + name, w, h, px, err)) << name << ": " << err;
        }
    }
};

TEST_F(ScreensWindowTest, ItemFoundShortOfAcornsThroughTheVideoScreen) {
    if (Skip()) GTEST_SKIP() << "MOLE_SHOTS and a display are needed";
    BootTunnel({{10.0f, -8.0f}, {11.0f, -8.0f}});
    data->DelAcorn(data->GetAcorn());
    // Looked up anew on each call, because the screen does not exist until the step at frame 5 has
    // run.
    auto screen = [] { return UIItemGet::instance.get(); };
    RunWindow(330,
              {{5,
                [&] {
                    Item* item = Put(Item::Type::Bandaid, Pos() + engine::Vec2{25.0f, -4.0f});
                    topo->RemoveItem(item);
                    // OnCompleted is called without an item, so the current one is set first.
                    Item::current = Item::Type::Bandaid;
                    Item::OnCompleted();
                }},
               {120, [&] { if (screen()) screen()->PushedCapsule(); }},
               {170, [&] { if (screen()) screen()->OnGet(); }},
               {230, [] { if (Common::PromptAcorn::Exist()) Common::PromptAcorn::instance->b_buy->ClickUp.Invoke(); }},
               {280, [] { UIPurchaseAcorn::OnClose(); }}},
              {{160, "itemget_price.png"}, {220, "itemget_prompt.png"}, {270, "itemget_video_screen.png"},
               {325, "itemget_back_to_price.png"}});
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->step, UIItemGet::Step::Price);
}

TEST_F(ScreensWindowTest, ItemBookCompletionMessageAndTheWardrobe) {
    if (Skip()) GTEST_SKIP() << "MOLE_SHOTS and a display are needed";
    BootMole();
    for (int t = 0; t < Item::Count; ++t) data->AddItem(t);
    // AllItemCompleted_0 is not among the keys set here, yet the last check expects it.
    for (Data::Key k : {Data::Key::HelpItem, Data::Key::GetOpeningAcorn, Data::Key::GetFirstItem,
                        Data::Key::FirstCompleted, Data::Key::GetClothes})
        data->SetAchieved(k);
    data->SetHead(Item::Type::CatEar);
    Data::Flush();
    ResetGameForTests();
    BootMole();
    // Does nothing without an open box, so the four calls may outnumber the messages.
    auto page = [] {
        if (Common::Message::IsOpen()) Common::Message::ForceClose();
    };
    RunWindow(360,
              {{5, [] { UI::OnTouchItem(); }},
               {90, page},
               {130, page},
               {170, page},
               {210, page},
               {270, [] { UI::instance->ui_item->OnClose(); }},
               {280, [] { UI::OnTouchClothes(); }}},
              {{60, "book_completion_message.png"}, {260, "book_after_message.png"}, {350, "wardrobe.png"}});
    EXPECT_TRUE(UI::instance->ui_clothes->IsOpen());
    EXPECT_TRUE(data->IsAcheved(Data::Key::AllItemCompleted_0));
}

}  // namespace
#endif
