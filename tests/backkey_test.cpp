// The back key: one thing closed per press, in order; nothing open quits after saving.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "core/Data.h"
#include "core/Manager.h"
#include "core/Updater.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/World.h"
#include "ui/Message.h"
#include "ui/PromptAcorn.h"
#include "ui/Review.h"
#include "ui/UI.h"
#include "ui/UICloudSave.h"
#include "ui/UIItem.h"
#include "ui/UIMap.h"
#include "ui/UIPurchaseAcorn.h"
#include "ui/UISettings.h"
#include "ui/UISleeping.h"
#include "ui/UIStatus.h"

namespace {
struct Counter : Updater {
    int updates = 0, lates = 0;
    void _Update() override { ++updates; }
    void _LateUpdate() override { ++lates; }
};

class BackKeyTest : public GameTest {
protected:
    static void Back() {
        engine::Input::QueueBack();
        Frames(1);
    }
    static engine::Object* Dialog(const char* name) { return engine::World::CreateObject(name); }
    // A game past its opening, so nothing opens by itself.
    void BootPlayed() {
        Boot();
        Manager::instance->data->SetAchieved(Data::Key::Opening);
        Manager::instance->data->SetAchieved(Data::Key::GetOpeningAcorn);  // no lesson after the status screen
        Data::Flush();
        ResetGameForTests();
        Boot();
    }
};
}  // namespace

TEST_F(BackKeyTest, ClosesTheFirstOpenThingInOrder) {
    BootPlayed();
    UI* ui = UI::instance;
    ASSERT_NE(ui, nullptr);
    // Stack everything up, then peel one per press.
    UIPurchaseAcorn::instance = Dialog("purchase");
    ui->ui_sleeping->gameObject()->SetActive(true);
    ui->ui_sleeping->state = UISleeping::State::Show;
    ui->ui_sleeping->ads_info->SetActive(true);
    ui->ui_settings->gameObject()->SetActive(true);
    ui->ui_map->gameObject()->SetActive(true);
    ui->ui_map->warp_enable = true;
    ui->ui_item->gameObject()->SetActive(true);
    ui->ui_item->description->SetActive(true);
    Manager::instance->data->SetAchieved(Data::Key::HelpItem);  // no first-closing message
    ui->ui_status->gameObject()->SetActive(true);
    Common::PromptAcorn::Create(ui, UI::unit_C.get(), {0, 0}, nullptr, nullptr);
    Common::Message::Show({"one", "two"}, {0, 0}, nullptr);
    UICloudSave::instance = Dialog("cloud");
    ui->ui_settings->select_lang.Show();
    Common::Review::Show();

    std::vector<std::function<bool()>> closed_in_order = {
        [] { return !Common::Review::Exist(); },
        [&] { return !ui->ui_settings->select_lang.IsOpen(); },
        [] { return !UICloudSave::instance; },
        [] { return Common::Message::PageIndex() == 1; },  // one page on
        [] { return Common::Message::instance->closing; },  // gone once it has shrunk
        [] { return !Common::Message::IsOpen() && !Common::PromptAcorn::Exist(); },
        [&] { return !ui->ui_status->IsOpen(); },
        [&] { return !ui->ui_item->description->activeSelf() && ui->ui_item->IsOpen(); },
        [&] { return !ui->ui_item->IsOpen(); },
        [&] { return !ui->ui_map->warp_enable && ui->ui_map->IsOpen(); },
        [&] { return !ui->ui_map->IsOpen(); },
        [&] { return !ui->ui_settings->IsOpen(); },
        [&] { return !ui->ui_sleeping->ads_info->activeSelf(); },
        [] { return !UIPurchaseAcorn::IsActive(); },
    };
    for (size_t i = 0; i < closed_in_order.size(); ++i) {
        Back();
        EXPECT_TRUE(closed_in_order[i]()) << "press " << i + 1;
        EXPECT_FALSE(engine::Application::quitRequested()) << "press " << i + 1;
        Frames(20);
    }
    // The sleeping screen with no panel over it: the next press quits.
    Back();
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(BackKeyTest, AHandledKeySkipsTheFrameStepButNotTheLateStep) {
    BootPlayed();
    auto* c = engine::World::CreateObject("c")->AddComponent<Counter>();
    Manager::AddUpdate(c);
    Manager::AddLateUpdate(c);
    Frames(2);
    int u = c->updates, l = c->lates;
    Common::Message::Show({"one", "two"}, {0, 0}, nullptr);
    Back();
    EXPECT_EQ(c->updates, u);
    EXPECT_EQ(c->lates, l + 1);
    // A cloud dialog waiting for the service closes nothing, but still takes the key.
    UICloudSave::instance = Dialog("cloud");
    UICloudSave::waiting = true;
    Back();
    EXPECT_TRUE(UICloudSave::instance);
    EXPECT_EQ(c->updates, u);
    UICloudSave::waiting = false;
    UICloudSave::instance = nullptr;
}

TEST_F(BackKeyTest, NothingOpenQuitsAfterWritingTheSave) {
    BootPlayed();
    std::string file = dir + "/PlayerPrefs.txt";
    std::filesystem::remove(file);
    Manager::instance->data->SetBgmTime(123);
    Back();
    EXPECT_TRUE(engine::Application::quitRequested());
    ASSERT_TRUE(std::filesystem::exists(file));
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("BGM_TIME : 123"), std::string::npos);
}

TEST_F(BackKeyTest, HeldMenuKeyClosesOnePerFrameThenQuits) {
    BootPlayed();
    Common::Message::Show({"one"}, {0, 0}, nullptr);
    Common::PromptAcorn::Create(UI::instance, UI::unit_C.get(), {0, 0}, nullptr, nullptr);
    engine::Input::SetMenuHeld(true);
    // The box takes the key while it shrinks; the prompt only after it has gone.
    for (int i = 0; i < 30 && Common::Message::IsOpen(); ++i) Frames(1);
    EXPECT_FALSE(Common::Message::IsOpen());
    EXPECT_TRUE(Common::PromptAcorn::Exist());
    Frames(1);
    EXPECT_FALSE(Common::PromptAcorn::Exist());
    EXPECT_FALSE(engine::Application::quitRequested());
    Frames(1);
    EXPECT_TRUE(engine::Application::quitRequested());
    engine::Input::SetMenuHeld(false);
}
