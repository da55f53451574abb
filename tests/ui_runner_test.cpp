// The runner's interface commands: `tapo` through the camera that draws the
// object, `shot` headless, and the summary's "ui" block.
#include "TestSupport.h"
#include "core/Layer.h"
#include "core/Manager.h"
#include "core/TouchEvent.h"
#include "engine/Components.h"
#include "engine/Log.h"
#include "engine/headless/Headless.h"
#include "ui/UIReport.h"

namespace {

class RunnerUITest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Boot();
    }
    // A tappable box under `parent`, on `layer`, counting its clicks.
    TouchEvent* Receiver(engine::Object* parent, const std::string& name, int layer, engine::Vec3 pos, int& clicks) {
        engine::Object* o = engine::World::CreateObject(name, parent);
        o->layer = layer;
        o->SetLocalPosition(pos);
        o->AddComponent<engine::BoxCollider2D>()->size = {1.0f, 1.0f};
        auto* e = o->AddComponent<TouchEvent>();
        e->ClickUp.AddListener([&clicks] { ++clicks; });
        return e;
    }
    int Run(const std::string& script, int frames = 6) {
        engine::headless::Runner r;
        std::string err;
        EXPECT_TRUE(engine::headless::ParseScript(script, r.script, err)) << err;
        r.frames = frames;
        r.Run();
        return r.script_errors;
    }
};

TEST_F(RunnerUITest, TapoReachesReceiversOfTheUIAndOfTheWorld) {
    int ui_clicks = 0, world_clicks = 0;
    engine::Object* ui = engine::World::FindRoot("UI");
    // The UI receiver sits where the main camera would see world soil, and the
    // world one where the UI camera would see nothing: only the right camera hits.
    Receiver(ui, "b_probe", Layer::UI, {2.0f, -5.0f, -1.0f}, ui_clicks);
    engine::Object* world = engine::World::CreateObject("probe_world", Manager::instance->gameObject());
    const engine::Vec3 cam = engine::Camera::main()->transform()->position();
    Receiver(world, "target", Layer::Main, {cam.x - 1.5f, cam.y + 2.0f, 0.0f}, world_clicks);
    EXPECT_EQ(Run("1 tapo UI/b_probe\n3 tapo Manager/probe_world/target\n"), 0);
    EXPECT_EQ(ui_clicks, 1);
    EXPECT_EQ(world_clicks, 1);
    EXPECT_EQ(UIReport::Summary()["buttons"]["b_probe"], "shown");
}

TEST_F(RunnerUITest, TapoNamesWhatItCannotTap) {
    int clicks = 0;
    TouchEvent* e = Receiver(engine::World::FindRoot("UI"), "b_hidden", Layer::UI, {0, 0, -1}, clicks);
    e->gameObject()->SetActive(false);
    const int errors = engine::Log::ErrorCount();
    EXPECT_EQ(Run("1 tapo UI/nothing_here\n2 tapo UI/b_hidden\n3 shot /tmp/never_written.png\n"), 2);
    EXPECT_EQ(engine::Log::ErrorCount(), errors + 2);
    bool named = false;
    for (const auto& w : engine::Log::RecentWarnings()) named |= w.find("UI/nothing_here") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(std::filesystem::exists("/tmp/never_written.png"));
    EXPECT_EQ(UIReport::Summary()["buttons"]["b_hidden"], "hidden");
    // The text commands need their one word; numbers stay strict elsewhere.
    std::vector<engine::headless::ScriptCommand> cmds;
    std::string err;
    EXPECT_FALSE(engine::headless::ParseScript("1 tapo\n", cmds, err));
    EXPECT_FALSE(engine::headless::ParseScript("1 tap a b\n", cmds, err));
}

TEST_F(RunnerUITest, TheSummaryHasTheUIBlock) {
    const nlohmann::json j = GameSummary(1);
    ASSERT_TRUE(j.contains("ui"));
    EXPECT_TRUE(j["ui"]["open"].is_array());
    EXPECT_TRUE(j["ui"]["buttons"].is_object());
    EXPECT_TRUE(j["ui"]["badges"].is_object());
}

}  // namespace
