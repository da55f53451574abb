// A first start played by taps up to the first ability level: the opening,
// the first dig, the first acorns, the status guide, one level bought, and
// the store keeping it all.
#include <gtest/gtest.h>

#include "core/Utils.h"
#include "dig_support.h"
#include "engine/Input.h"
#include "engine/headless/Headless.h"
#include "texts/TextAsset.h"
#include "ui/IrisOut.h"
#include "ui/Message.h"
#include "ui/UI.h"
#include "ui/UIStatus.h"
#include "world/Acorn.h"

namespace {

class StatusFlowTest : public DigTest {
protected:
    StatusFlowTest() { ui_taps = true; }
    // Reads whatever box is open by tapping it, page by page.
    static std::vector<TextAsset::Msg> read;
    static void ReadOpenBox() {
        for (int k = 0; k < 40 && Common::Message::IsOpen(); ++k) {
            Frames(60);
            if (!Common::Message::IsOpen()) break;
            Tapo("UI/Center/ui_message");
        }
        RunUntil([] { return !Common::Message::IsOpen(); }, 60);
    }
    static bool IsPages(TextAsset::Msg m) { return Common::Message::Pages() == TextAsset::GetMsg(m); }
};
std::vector<TextAsset::Msg> StatusFlowTest::read;

TEST_F(StatusFlowTest, FirstStartToTheFirstAbilityLevelByTaps) {
    fresh_game = true;
    Acorn::ResetForTests();
    BootMole();
    Acorn::Init();
    // The opening: the iris, the Start pages, the second iris.
    EXPECT_TRUE(Common::IrisOut::Exist());
    ASSERT_TRUE(RunUntil([] { return Common::Message::IsOpen(); }, 200));
    ASSERT_TRUE(IsPages(TextAsset::Msg::Start));
    ReadOpenBox();
    ASSERT_TRUE(RunUntil([&] { return data->IsAcheved(Data::Key::Opening); }, 300));
    EXPECT_FALSE(Common::IrisOut::Exist());

    // The first dig and its lesson.
    const engine::Vec2 start = Pos();
    Tapw({start.x + 3.0f, -5.0f});
    ASSERT_TRUE(RunUntil([] { return Common::Message::IsOpen(); }, 3000));
    ReadOpenBox();
    ASSERT_TRUE(data->IsAcheved(Data::Key::HelpOper));
    ASSERT_TRUE(RunUntil([&] { return mole->mode == Mole::Mode::Free; }, 3000));

    // Acorns in the soil ahead, dug through until the level-up lesson has been read.
    bool guided = false;
    for (int round = 0; round < 8 && !guided; ++round) {
        const engine::Vec2 at = Pos();
        const float dir = round % 2 == 0 ? 1.0f : -1.0f;
        for (int i = 1; i <= 3; ++i) {
            Acorn* a = Acorn::Create(topo->transform());
            Utils::SetPosition(a->transform(), engine::Vec2{at.x + dir * (1.5f * static_cast<float>(i)), at.y});
            a->SetAcorn(Acorn::Type::Normal, Acorn::list);
        }
        Tapw({at.x + dir * 6.0f, at.y});
        for (int f = 0; f < 1200 && !guided; f += 30) {
            Frames(30);
            if (Common::Message::IsOpen()) {
                const bool levelup = IsPages(TextAsset::Msg::Levelup);
                ReadOpenBox();
                if (levelup) guided = true;
            }
        }
        RunUntil([&] { return mole->mode == Mole::Mode::Free; }, 1500);
    }
    ASSERT_TRUE(guided);
    EXPECT_TRUE(data->IsAcheved(Data::Key::HelpAcorn));
    EXPECT_TRUE(Common::IrisOut::Exist());  // the spotlight on the status button
    const int balance = data->GetAcorn();
    ASSERT_GE(balance, 3);

    // The status screen: the speed gauge's panel, one level, the close.
    Tapo("UI/L_bottom/b_status");
    UIStatus* status = UI::instance->ui_status.get();
    ASSERT_TRUE(status->IsOpen());
    EXPECT_FALSE(Common::IrisOut::Exist());
    Tapo("UI/status/speed/b_tips");
    ASSERT_EQ(status->info.ability, Data::Ability::Type::Speed);
    Frames(30);
    Tapo("UI/status/info/b_levelup");
    EXPECT_EQ(data->ability.GetLevel(Data::Ability::Type::Speed), 1);
    Frames(80);  // the pause after a level-up
    Tapo("UI/status/b_close");
    EXPECT_FALSE(status->IsOpen());
    ASSERT_TRUE(RunUntil([] { return Common::Message::IsOpen(); }, 60));
    EXPECT_TRUE(IsPages(TextAsset::Msg::PostLevelup));
    ReadOpenBox();
    EXPECT_TRUE(data->IsAcheved(Data::Key::GetOpeningAcorn));
    EXPECT_FALSE(Data::IsDeter());

    // The store: both flags, the level and the balance less the price.
    Data::Flush();
    ResetGameForTests();
    BootMole();
    EXPECT_TRUE(data->IsAcheved(Data::Key::Opening));
    EXPECT_TRUE(data->IsAcheved(Data::Key::GetOpeningAcorn));
    EXPECT_EQ(data->ability.GetLevel(Data::Ability::Type::Speed), 1);
    EXPECT_EQ(data->GetAcorn(), balance - Data::Ability::GetNextExp(Data::Ability::Type::Speed, 0));
    Acorn::ResetForTests();
}

// A back key in the second after a level-up closes the screen while its taps
// are paused; the next opening takes taps again.
TEST_F(StatusFlowTest, BackKeyDuringTheLevelUpPauseLeavesTheNextOpeningUsable) {
    BootMole();
    for (Data::Key k : {Data::Key::Opening, Data::Key::HelpOper, Data::Key::HelpObstacles, Data::Key::HelpAcorn,
                        Data::Key::GetOpeningAcorn, Data::Key::NearestNode, Data::Key::HelpParameter})
        data->SetAchieved(k);
    data->AddAcorn(1000);
    Data::Flush();
    ResetGameForTests();
    BootMole();
    UIStatus* status = UI::instance->ui_status.get();
    Frames(20);
    Tapo("UI/L_bottom/b_status");
    Frames(40);
    Tapo("UI/status/speed/b_tips");
    Frames(40);
    Tapo("UI/status/info/b_levelup");
    ASSERT_EQ(data->ability.GetLevel(Data::Ability::Type::Speed), 1);
    Frames(20);
    engine::Input::QueueBack();
    Frames(1);
    ASSERT_FALSE(status->IsOpen());
    Frames(130);
    Tapo("UI/L_bottom/b_status");
    ASSERT_TRUE(status->IsOpen());
    Frames(50);
    Tapo("UI/status/speed/b_tips");
    Frames(50);
    Tapo("UI/status/info/b_levelup");
    EXPECT_EQ(data->ability.GetLevel(Data::Ability::Type::Speed), 2);
    Frames(80);
    Tapo("UI/status/b_close");
    EXPECT_FALSE(status->IsOpen());
}

}  // namespace
