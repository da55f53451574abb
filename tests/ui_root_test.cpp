// The UI root from a first start: the opening read by taps, the first dig's
// lesson, the bottom menu shown and hidden, and the flags kept in the store.
#include <gtest/gtest.h>

#include "dig_support.h"
#include "engine/Input.h"
#include "engine/TextMeasure.h"
#include "engine/headless/Headless.h"
#include "texts/TextAsset.h"
#include "town/Obstacles.h"
#include "ui/ErrorMsg.h"
#include "ui/Message.h"
#include "ui/Method.h"
#include "ui/UI.h"

namespace {

class UiRootTest : public DigTest {
protected:
    UiRootTest() { ui_taps = true; }
    static nlohmann::json Ui() { return GameSummary(0)["ui"]; }
    static std::string FirstLine(const std::string& page) {
        std::string p = engine::TextMeasure::PlainText(page);
        return p.substr(0, p.find('\n'));
    }
    // Reads every page of the open box by tapping it, waiting out the taps' delay.
    void ReadByTaps(const std::string& path, TextAsset::Msg msg) {
        const auto& pages = TextAsset::GetMsg(msg);
        for (size_t k = 0; k < pages.size(); ++k) {
            ASSERT_TRUE(Common::Message::IsOpen()) << k;
            EXPECT_EQ(Ui()["message"], FirstLine(pages[k])) << k;
            Tapo(path);  // too early: the box still pops in or waits
            EXPECT_EQ(Common::Message::PageIndex(), static_cast<int>(k));
            Frames(60);
            Tapo(path);
        }
        EXPECT_TRUE(RunUntil([] { return !Common::Message::IsOpen(); }, 30));
    }
    void Restart() {
        Data::Flush();
        ResetGameForTests();
        BootMole();
    }
};

TEST_F(UiRootTest, FirstStartByTapsOnly) {
    fresh_game = true;
    BootMole();
    // The menu waits behind the iris; the Start message opens over it.
    nlohmann::json ui = Ui();
    EXPECT_EQ(ui["buttons"]["b_settings"], "hidden");
    EXPECT_EQ(ui["buttons"]["b_plus"], "hidden");
    EXPECT_TRUE(ui["iris"]);
    ASSERT_TRUE(RunUntil([] { return Common::Message::IsOpen(); }, 200));
    EXPECT_TRUE(Ui()["screen_mode"]);
    ReadByTaps("UI/Center/ui_message", TextAsset::Msg::Start);
    // The second iris opens, then the opening ends with the menu back.
    EXPECT_FALSE(data->IsAcheved(Data::Key::Opening));
    EXPECT_EQ(Ui()["buttons"]["b_settings"], "hidden");
    ASSERT_TRUE(RunUntil([&] { return data->IsAcheved(Data::Key::Opening); }, 200));
    ui = Ui();
    EXPECT_FALSE(ui["iris"]);
    EXPECT_FALSE(ui["screen_mode"]);
    EXPECT_EQ(ui["buttons"]["b_settings"], "shown");
    EXPECT_EQ(ui["buttons"]["b_plus"], "shown");
    for (const char* b : {"b_status", "b_item", "b_map", "b_clothes", "b_daily_bonus"}) EXPECT_EQ(ui["buttons"][b], "dimmed") << b;

    // The first dig: from the town down through a molehill, and its lesson.
    const engine::Vec2 from = Pos();
    Tapw({from.x + 3.0f, -5.0f});
    EXPECT_EQ(mole->mode, Mole::Mode::CreateEntranceUnderground);
    ASSERT_TRUE(RunUntil([] { return Common::Message::IsOpen(); }, 3000));
    EXPECT_EQ(Ui()["buttons"]["b_settings"], "hidden");
    ReadByTaps("UI/Center/ui_message", TextAsset::Msg::Operation);
    EXPECT_TRUE(data->IsAcheved(Data::Key::HelpOper));
    ui = Ui();
    EXPECT_EQ(ui["buttons"]["b_settings"], "shown");
    EXPECT_EQ(ui["buttons"]["b_plus"], "shown");
    EXPECT_FALSE(ui["screen_mode"]);
    EXPECT_TRUE(RunUntil([&] { return mole->mode == Mole::Mode::Free; }, 3000));

    // The store kept both flags: a restart reads them back and opens nothing.
    Restart();
    EXPECT_TRUE(data->IsAcheved(Data::Key::Opening));
    EXPECT_TRUE(data->IsAcheved(Data::Key::HelpOper));
    Frames(120);
    EXPECT_FALSE(Common::Message::IsOpen());
    EXPECT_EQ(Ui()["buttons"]["b_settings"], "shown");
}

TEST_F(UiRootTest, TwoObstacleTapsShowTheBubbleTwiceAndKeepItsHelp) {
    BootTunnel({{10.0f, -8.0f}, {11.0f, -8.0f}});
    engine::Object* wall = engine::World::CreateObject("wall", topo->transform());
    wall->SetLocalPosition({14.0f, -8.0f, 0.0f});
    wall->AddComponent<engine::SpriteRenderer>()->size = {1.0f, 8.0f};
    auto* obstacle = wall->AddComponent<Obstacles>();
    obstacle->Init();
    topo->obstacles.emplace_back(obstacle);
    int shown = 0;
    for (int tap = 0; tap < 2; ++tap) {
        ASSERT_TRUE(RunUntil([&] { return mole->mode == Mole::Mode::Free && !ErrorMsg::Exist(); }, 2000));
        Tapw({18.0f, -8.0f});
        // A tap during the mole's turn waits for the turn's end.
        shown += RunUntil([] { return ErrorMsg::Exist(); }, 70);
        EXPECT_EQ(Ui()["bubble"], "msg_obstacles");
        EXPECT_TRUE(Common::Method::ExistMsg());  // a bubble counts as an overlay
        ASSERT_TRUE(RunUntil([] { return !ErrorMsg::Exist(); }, 100));
        // The second bubble brings the help as it goes.
        EXPECT_EQ(Common::Message::IsOpen(), tap == 1);
    }
    EXPECT_EQ(shown, 2);
    ASSERT_TRUE(Common::Message::IsOpen());
    ReadByTaps("UI/Center/ui_message", TextAsset::Msg::Obstacles);
    EXPECT_TRUE(data->IsAcheved(Data::Key::HelpObstacles));
    EXPECT_FALSE(mole->pause);
    Restart();
    EXPECT_TRUE(data->IsAcheved(Data::Key::HelpObstacles));
}

TEST_F(UiRootTest, RoadWarningKeepsItsFlag) {
    BootMole();
    data->SetAchieved(Data::Key::HelpOper);
    mole->Cleanup(Data::NodeData::AttentionRoadId);
    mole->AttentionRoad();
    ASSERT_TRUE(Common::Message::IsOpen());
    EXPECT_EQ(Common::Message::TemplateName(), "Prefab/ui_message_car");
    engine::Object* box = Common::Message::instance->root.get();
    auto label = [&](const char* path) { return box->Find(path)->GetComponent<engine::TextMesh>()->text; };
    EXPECT_EQ(label("safe/text"), TextAsset::GetWord(TextAsset::Word::Safe));
    EXPECT_EQ(label("unsafe/text"), TextAsset::GetWord(TextAsset::Word::Unsafe));
    ReadByTaps("UI/Center/ui_message_car", TextAsset::Msg::AttentionRoad);
    EXPECT_TRUE(data->IsAcheved(Data::Key::AttentionRoad));
    Restart();
    EXPECT_TRUE(data->IsAcheved(Data::Key::AttentionRoad));
}

}  // namespace
