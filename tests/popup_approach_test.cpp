// Coming to an entrance as a player does: short taps along the soil toward the
// door until its icon shows, then a tap on the icon, also while the mole turns.
#include <filesystem>

#include "engine/Input.h"
#include "popup_support.h"
#include "ui/Message.h"

// A dig stops 1.5 short of its tap and a tap within 2 of the tunnel's end reads
// as a walk to it, so the mole comes to rest a little east of the door: the
// basement's east icon must show from there.
TEST_F(PopupTest, ShortTapsFromTheEastBringUpTheBasementDoor) {
    struct Case {
        engine::Vec2 start, tap;
    };
    const Case cases[] = {
        {{-64.0f, -8.0f}, {-72.5f, -8.0f}},
        {{-64.0f, -12.0f}, {-72.5f, -8.0f}},
        {{-68.0f, -8.0f}, {-72.0f, -8.0f}},
        {{-70.5f, -12.0f}, {-73.5f, -8.0f}},
    };
    // Until the mole idles; a lesson that opens on the way is closed with the back key.
    auto settle = [&] {
        for (int f = 0; f < 3000; ++f) {
            if (Common::Message::IsOpen()) engine::Input::QueueBack();
            Frames(1);
            if (!Common::Message::IsOpen() && mole->mode == Mole::Mode::Free && mole->state == Mole::State::Stay)
                return true;
        }
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start.x << "," << c.start.y << " tap " << c.tap.x);
        ResetGameForTests();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        BootTown();
        Popup* door = Find("basement_1");
        ASSERT_NE(door, nullptr);
        ASSERT_NE(ArriveOnTunnel(c.start + engine::Vec2{1.0f, 0.0f}, c.start), nullptr);
        for (int n = 0; n < 6 && !Shown(door); ++n) {
            Tap(c.tap);
            ASSERT_TRUE(settle());
        }
        ASSERT_TRUE(Shown(door)) << "mole at " << Pos().x << "," << Pos().y;
        TapPopup(door);
        EXPECT_TRUE(WaitInside(Indoor::Area::Basement));
    }
}

// The mole turns when an idle walk starts; a tap on the icon then is not lost.
TEST_F(PopupTest, ATapOnTheIconWhileTheMoleTurnsIsHeldUntilTheTurnEnds) {
    BootTown();
    Popup* door = Find("basement_1");
    ASSERT_NE(door, nullptr);
    Hole* end = ArriveOnTunnel(door->target + engine::Vec2{2.0f, 0.0f}, door->target + engine::Vec2{1.0f, 0.0f});
    ASSERT_NE(end, nullptr);
    ASSERT_TRUE(Shown(door));
    // Back east along the tunnel: the mole turns round first.
    ASSERT_TRUE(mole->TargetNode(tunnel.front()->id));
    ASSERT_NE(mole->rotate, Mole::Rotate::None);
    door->OnTouch();
    EXPECT_NE(mole->mode, Mole::Mode::EnterIndoor);
    EXPECT_TRUE(mole->reserved_touch_cb);
    EXPECT_TRUE(WaitInside(Indoor::Area::Basement));
}
