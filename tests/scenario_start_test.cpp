// The first start: the opening read with the back key, then quitting and coming back.
#include "scenario_support.h"

#include "core/Data.h"

TEST_F(ScenarioTest, OpeningReadByBackKeyIsKeptAfterARestart) {
    std::string s;
    for (int f = 200; f <= 700; f += 100) s += std::to_string(f) + " back\n";
    nlohmann::json end = Play(s, 800);
    EXPECT_TRUE(end["ui"]["open"].empty()) << end["ui"]["open"];
    EXPECT_EQ(end["ui"]["message"], nullptr);
    ExpectKeptAfterRestart(end);
    Data* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsAcheved(Data::Key::Opening));
}

// The dimmed menu buttons take a tap and do nothing with it: the mole does not
// dig toward the soil under the menu (it may wander the town meanwhile).
TEST_F(ScenarioTest, ATapOnADimmedMenuButtonDoesNothing) {
    std::string s;
    for (int f = 200; f <= 700; f += 100) s += std::to_string(f) + " back\n";
    nlohmann::json end = Play(s, 800);
    ASSERT_EQ(end["ui"]["buttons"]["b_item"], "dimmed");
    nlohmann::json j =
        Play("10 tapo UI/L_bottom/b_item\n100 tapo UI/L_bottom/b_map\n200 tapo UI/L_bottom/b_clothes\n", 600);
    EXPECT_EQ(j["dug_nodes"], 0);
    EXPECT_EQ(j["mole"]["y"], 0.0) << "still in the town";
    EXPECT_TRUE(j["ui"]["open"].empty()) << j["ui"]["open"];
}
