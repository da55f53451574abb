// Days of play: hunger and sleep, the daily bonus over several days, the cloud
// save carried to another folder, the settings, and quitting by the back key.
#include "scenario_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>

#include "core/Data.h"
#include "core/DataHolder.h"
#include "town/Item.h"

namespace {

using json = nlohmann::json;
using K = Data::Key;

class DaysTest : public ScenarioTest {
protected:
    // The first start played as a player does: the opening read with the back
    // key. Then the tutorial's help flags are written in-process, since each
    // of them takes its own stretch of play that other scenarios cover.
    void PlayOpeningThenSeed(std::initializer_list<K> flags, const std::function<void(Data*)>& more = nullptr) {
        std::string s;
        for (int f = 200; f <= 600; f += 100) s += std::to_string(f) + " back\n";
        json j = Play(s, 700);
        ASSERT_TRUE(j.is_object());
        ASSERT_TRUE(j["ui"]["open"].empty()) << j["ui"]["open"];
        Data* d = Open();
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->IsAcheved(K::Opening));
        for (K k : flags) d->SetAchieved(k);
        if (more) more(d);
        ASSERT_TRUE(Data::Flush());
        Leave();
    }
    // Keeps a summary beside the case's runs, for reading when a case fails.
    void Keep(const json& j, const std::string& name) const {
        std::ofstream(dir + "/" + name + ".json") << j.dump(1);
    }
    static int CountCalls(const json& j, const std::string& call) {
        int n = 0;
        for (const auto& c : j["services"]["calls"])
            if (c.value("call", "") == call) ++n;
        return n;
    }
};

}  // namespace

TEST_F(DaysTest, Explore) {
    PlayOpeningThenSeed({K::HelpOper, K::HelpObstacles, K::HelpAcorn, K::GetOpeningAcorn, K::NearestNode}, [](Data* d) {
        d->AddAcorn(60);
        d->DelStomach(99);
        d->SetStomachTime(0.9f);
    });
    json j = Play("10 tapw 13 -3\n", 1500);
    Keep(j, "a");
    j = Play("10 tapo UI/sleeping/msg_sleep\n100 tapo UI/sleeping/msg_sleep\n200 tapo UI/sleeping/msg_sleep\n600 advance 240\n", 700);
    Keep(j, "b");
    ADD_FAILURE() << "explore";
}
