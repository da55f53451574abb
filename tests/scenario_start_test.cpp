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
