// The item-found screen: the capsule, the price, taking and leaving, the back
// key, the first-find guides, the flying picture and the all-items-found message.
#include <algorithm>
#include <memory>
#include <vector>

#include "core/TouchEvent.h"
#include "engine/Application.h"
#include "engine/Components.h"
#include "engine/Input.h"
#include "items_support.h"
#include "media/DisplayManager.h"
#include "media/SoundManager.h"
#include "services/HostActivity.h"
#include "services/WebMediator.h"
#include "town/Item.h"
#include "ui/IrisOut.h"
#include "ui/Message.h"
#include "ui/Number.h"
#include "ui/PromptAcorn.h"
#include "ui/UIGetItemObject.h"
#include "ui/UIItemGet.h"
#include "ui/UIPurchaseAcorn.h"

namespace {
using I = Item::Type;
using Step = UIItemGet::Step;

class ItemGetTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        ui_taps = true;
        BootTunnel({{10.0f, -8.0f}, {11.0f, -8.0f}});
    }
    UIItemGet* Screen() const { return UIItemGet::instance.get(); }
    // The mole touched `type`: out of the soil, the screen opens.
    UIItemGet* Open(I type) {
        Item* item = topo->GetItem(type);
        if (!item) item = Put(type, Pos() + engine::Vec2{30.0f, -5.0f});
        topo->RemoveItem(item);
        Item::current = type;
        Item::OnCompleted();
        return Screen();
    }
    // A press and release on an object, through the camera that draws the UI.
    void TapObject(engine::Object* o) {
        ASSERT_NE(o, nullptr);
        engine::Camera* cam = DisplayManager::UICamera();
        ASSERT_NE(cam, nullptr);
        const engine::Vec2 s = cam->WorldToScreenPoint(o->position());
        engine::Input::QueuePress(s);
        Frames(1);
        engine::Input::QueueRelease(s);
        Frames(1);
    }
    void Tap(const engine::Handle<TouchEvent>& e) { TapObject(e ? e->gameObject() : nullptr); }
    bool WaitStep(Step step, int frames = 140) {
        return RunUntil([&] { return Screen() && Screen()->step == step; }, frames);
    }
    bool ItemShown() const { return Screen() && Screen()->object_item->gameObject()->activeInHierarchy(); }
    bool PriceShown() const { return Screen() && Screen()->acorn_info->activeInHierarchy(); }
    bool ButtonsOn() const { return Screen()->b_get->GetEnabled() && Screen()->b_cancel->GetEnabled(); }
    void SetAcorns(int n) {
        data->DelAcorn(data->GetAcorn());
        data->AddAcorn(n);
    }
    void Back() {
        engine::Input::QueueBack();
        Frames(1);
    }
};

TEST_F(ItemGetTest, FirstItemFoundByDiggingIsTakenWithATapOnThePanel) {
    const engine::Vec2 goal{17.0f, -8.0f};
    Put(I::Candy_0, goal);
    mole->TargetItem(I::Candy_0, goal);
    ASSERT_TRUE(RunUntil([] { return UIItemGet::Exist(); }, 3000));
    EXPECT_EQ(UIItemGet::ShownItem(), I::Candy_0);
    EXPECT_EQ(Screen()->step, Step::Showing);
    EXPECT_FALSE(Screen()->capsule->GetEnabled());
    EXPECT_FALSE(mole->running);
    // The capsule sways, then a tap breaks it (a free item: no price panel).
    ASSERT_TRUE(WaitStep(Step::Swaying));
    EXPECT_TRUE(Screen()->capsule->GetEnabled());
    const int acorns = data->GetAcorn();
    Tap(Screen()->capsule);
    EXPECT_EQ(Screen()->step, Step::Broken);
    EXPECT_FALSE(PriceShown());
    ASSERT_TRUE(RunUntil([&] { return Screen()->message->GetEnabled(); }, 140));
    EXPECT_TRUE(ItemShown());
    // A tap on the message panel takes the item, as one on its picture does.
    Tap(Screen()->message);
    EXPECT_FALSE(UIItemGet::Exist());
    EXPECT_TRUE(data->HasItem(I::Candy_0));
    EXPECT_EQ(Record(I::Candy_0).exist, 0);
    EXPECT_EQ(data->GetAcorn(), acorns);
    // The first item starts the item-book guide.
    EXPECT_TRUE(Common::IrisOut::Exist());
    EXPECT_TRUE(Manager::instance->ui_mode);
    // The small picture flies off and lands.
    std::vector<UIGetItemObject*> flying;
    UI::instance->transform()->GetComponentsInChildren(flying);
    ASSERT_EQ(flying.size(), 1u);
    engine::Handle<UIGetItemObject> fly(flying[0]);
    EXPECT_TRUE(RunUntil([&] { return !fly; }, 700));
}

TEST_F(ItemGetTest, TooFewAcornsLeaveTheBalanceAndTheItemGoesBack) {
    Put(I::Bandaid, Pos() + engine::Vec2{25.0f, -4.0f});  // price 10
    const engine::Vec2 spot = Record(I::Bandaid).pos;
    SetAcorns(6);
    Open(I::Bandaid);
    ASSERT_TRUE(WaitStep(Step::Swaying));
    EXPECT_EQ(Screen()->acorn_num->shown, 10);
    Tap(Screen()->capsule);
    EXPECT_EQ(Screen()->step, Step::Price);
    EXPECT_TRUE(PriceShown());
    EXPECT_FALSE(ButtonsOn());
    ASSERT_TRUE(RunUntil([&] { return ButtonsOn(); }, 70));
    Tap(Screen()->b_get);
    EXPECT_EQ(Screen()->step, Step::NotEnough);
    EXPECT_TRUE(Common::PromptAcorn::Exist());
    EXPECT_FALSE(PriceShown());
    EXPECT_EQ(data->GetAcorn(), 6);
    EXPECT_FALSE(data->HasItem(I::Bandaid));
    // The back key closes the prompt: the price pops in again, its buttons off until it ends.
    EXPECT_FALSE(UIItemGet::ForceClose());
    EXPECT_TRUE(Common::PromptAcorn::ForceClose());
    EXPECT_EQ(Screen()->step, Step::Price);
    EXPECT_FALSE(ButtonsOn());
    ASSERT_TRUE(RunUntil([&] { return ButtonsOn(); }, 70));
    Tap(Screen()->b_cancel);
    EXPECT_FALSE(UIItemGet::Exist());
    EXPECT_EQ(data->GetAcorn(), 6);
    EXPECT_FALSE(data->HasItem(I::Bandaid));
    Item* back = topo->GetItem(I::Bandaid);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsDisabled());
    EXPECT_EQ(Record(I::Bandaid).pos, spot);
    EXPECT_TRUE(mole->running);
}

TEST_F(ItemGetTest, ExactBalancePaysThePrice) {
    SetAcorns(10);
    Open(I::Bandaid);
    ASSERT_TRUE(WaitStep(Step::Swaying));
    Number* n = Screen()->acorn_num.get();
    EXPECT_EQ(n->numbers[0]->color, n->default_color);
    Tap(Screen()->capsule);
    ASSERT_TRUE(RunUntil([&] { return ButtonsOn(); }, 70));
    Tap(Screen()->b_get);
    EXPECT_EQ(Screen()->step, Step::Broken);
    ASSERT_TRUE(RunUntil([&] { return ItemShown(); }, 140));
    TapObject(Screen()->object_item->gameObject());
    EXPECT_FALSE(UIItemGet::Exist());
    EXPECT_EQ(data->GetAcorn(), 0);
    EXPECT_TRUE(data->HasItem(I::Bandaid));
    // The first clothes: its message instead of the flying picture.
    std::vector<UIGetItemObject*> flying;
    UI::instance->transform()->GetComponentsInChildren(flying);
    EXPECT_TRUE(flying.empty());
    EXPECT_TRUE(Common::Message::IsOpen());
}

TEST_F(ItemGetTest, PriceShortIsRed) {
    SetAcorns(9);
    Open(I::Bandaid);
    Number* n = Screen()->acorn_num.get();
    const engine::Color red{0.835f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(n->numbers[0]->color, red);
}

TEST_F(ItemGetTest, BackKeyByStep) {
    ASSERT_EQ(engine::Application::platform(), engine::Platform::Android);
    SetAcorns(100);
    Open(I::Bandaid);
    // Flying in and swaying: the key is used up and the game goes on.
    Back();
    EXPECT_TRUE(UIItemGet::Exist());
    EXPECT_FALSE(engine::Application::quitRequested());
    ASSERT_TRUE(WaitStep(Step::Swaying));
    Back();
    EXPECT_TRUE(UIItemGet::Exist());
    EXPECT_FALSE(engine::Application::quitRequested());
    // The price panel: the item is left.
    Tap(Screen()->capsule);
    Back();
    EXPECT_FALSE(UIItemGet::Exist());
    EXPECT_FALSE(data->HasItem(I::Bandaid));
    EXPECT_NE(topo->GetItem(I::Bandaid), nullptr);
    // The broken capsule: the item is taken.
    topo->RemoveItem(topo->GetItem(I::Bandaid));
    Open(I::Cap_0);
    ASSERT_TRUE(WaitStep(Step::Swaying));
    Tap(Screen()->capsule);
    ASSERT_TRUE(RunUntil([&] { return ButtonsOn(); }, 70));
    Tap(Screen()->b_get);
    ASSERT_TRUE(RunUntil([&] { return ItemShown(); }, 140));
    Back();
    EXPECT_FALSE(UIItemGet::Exist());
    EXPECT_TRUE(data->HasItem(I::Cap_0));
    EXPECT_EQ(data->GetAcorn(), 80);
    EXPECT_FALSE(engine::Application::quitRequested());
}

// Short of the price, the prompt's buy button opens the acorns-for-a-video
// screen over the hidden item screen; closing it, with or without a video,
// brings the price back, and a watched video pays for the item.
TEST_F(ItemGetTest, TheBuyButtonGoesThroughTheVideoScreenAndBack) {
    auto host = std::make_shared<HostActivity>();
    engine::Application::SetInternetReachable(true);
    WebMediator::no_native = false;
    WebMediator::AttachHost(host);
    struct Restore {
        ~Restore() { engine::Application::SetInternetReachable(false); }
    } restore;
    SetAcorns(0);
    const int gift = data->GetRewardAcorn();
    ASSERT_GE(gift, 10);
    Open(I::Bandaid);  // price 10
    ASSERT_TRUE(WaitStep(Step::Swaying));
    Tap(Screen()->capsule);
    auto buy = [&] {
        ASSERT_TRUE(RunUntil([&] { return ButtonsOn(); }, 70));
        Tap(Screen()->b_get);
        ASSERT_EQ(Screen()->step, Step::NotEnough);
        ASSERT_TRUE(Common::PromptAcorn::Exist());
        ASSERT_TRUE(RunUntil([] { return Common::PromptAcorn::instance->b_buy->GetEnabled(); }, 70));
        Tap(Common::PromptAcorn::instance->b_buy);
        ASSERT_TRUE(UIPurchaseAcorn::IsActive());
        EXPECT_EQ(Screen()->step, Step::Video);
        EXPECT_FALSE(Screen()->gameObject()->activeSelf());
    };
    buy();
    // The back key closes the video screen, not the prompt under it.
    Back();
    EXPECT_FALSE(UIPurchaseAcorn::IsActive());
    ASSERT_TRUE(UIItemGet::Exist());
    EXPECT_TRUE(Screen()->gameObject()->activeSelf());
    EXPECT_EQ(Screen()->step, Step::Price);
    EXPECT_TRUE(PriceShown());
    EXPECT_FALSE(Common::PromptAcorn::instance->root->activeSelf());
    EXPECT_TRUE(Manager::instance->ui_mode);
    EXPECT_FALSE(UI::instance->b_plus->gameObject()->activeInHierarchy());
    EXPECT_NE(Screen()->acorn_num->numbers[0]->color, Screen()->acorn_num->default_color);
    // Again, and a video watched to its reward.
    buy();
    UIPurchaseAcorn* video = UIPurchaseAcorn::Screen();
    ASSERT_TRUE(RunUntil([&] { return video->AdButtonEnabled(); }, 10));
    Tap(video->b_ad);
    ASSERT_TRUE(RunUntil([] { return !UIPurchaseAcorn::IsActive(); }, 10));
    EXPECT_EQ(data->GetAcorn(), gift);
    ASSERT_TRUE(UIItemGet::Exist());
    EXPECT_EQ(Screen()->step, Step::Price);
    EXPECT_EQ(Screen()->acorn_num->numbers[0]->color, Screen()->acorn_num->default_color);
    ASSERT_TRUE(RunUntil([&] { return ButtonsOn(); }, 70));
    Tap(Screen()->b_get);
    EXPECT_EQ(Screen()->step, Step::Broken);
    ASSERT_TRUE(RunUntil([&] { return ItemShown(); }, 140));
    TapObject(Screen()->object_item->gameObject());
    EXPECT_FALSE(UIItemGet::Exist());
    EXPECT_TRUE(data->HasItem(I::Bandaid));
    EXPECT_EQ(data->GetAcorn(), gift - 10);
}

TEST(ItemFlight, SpeedNeverDropsBelowItsFloor) {
    using F = UIGetItemObject;
    struct Case {
        const char* name;
        float speed, flight, left, want;
    };
    const Case cases[] = {
        {"start of a flight", 10.0f, 8.0f, 8.0f, 10.2f},
        {"past six percent", 10.0f, 8.0f, 7.0f, 20.0f},
        {"no flight at all", 10.0f, 0.0f, 0.0f, 20.0f},
        {"further than the start", 10.0f, 4.0f, 6.0f, 10.0f},
        {"at full speed", 55.0f, 8.0f, 1.0f, 55.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(F::NextSpeed(c.speed, c.flight, c.left), c.want, 1e-4f);
    }
}

TEST_F(ItemGetTest, AllItemsFoundMessageComesOneSecondAfterTheTake) {
    int found = 0;
    for (int i = 0; i < Item::Count && found < Data::ItemData::FirstCompleted - 1; ++i) {
        const I t = static_cast<I>(i);
        if (Item::GetRare(t) == 2 || t == I::Candy_0) continue;
        data->AddItem(t);
        ++found;
    }
    ASSERT_FALSE(data->IsFirstCompleted());
    Open(I::Candy_0);
    ASSERT_TRUE(WaitStep(Step::Swaying));
    Tap(Screen()->capsule);
    ASSERT_TRUE(RunUntil([&] { return Screen()->message->GetEnabled(); }, 140));
    Tap(Screen()->message);
    ASSERT_TRUE(data->IsFirstCompleted());
    EXPECT_TRUE(Manager::instance->disable_touch);
    EXPECT_TRUE(Common::Message::reserved);
    EXPECT_FALSE(Common::Message::IsOpen());
    Frames(75);
    EXPECT_FALSE(Manager::instance->disable_touch);
    ASSERT_TRUE(Common::Message::IsOpen());
    // With confetti in front of the screens, and its sound.
    std::vector<engine::ParticleSystemRenderer*> confetti;
    UI::unit_C->GetComponentsInChildren(confetti);
    ASSERT_EQ(confetti.size(), 1u);
    EXPECT_EQ(confetti[0]->sortingLayer, "UIFront");
    EXPECT_EQ(confetti[0]->sortingOrder, 500);
    EXPECT_FLOAT_EQ(confetti[0]->transform()->localScale().x, 0.1f);
    EXPECT_NE(std::find(SoundManager::played_se.begin(), SoundManager::played_se.end(),
                        SoundManager::SeType::Complete_0),
              SoundManager::played_se.end());
    ASSERT_TRUE(CloseMessages());
    EXPECT_TRUE(data->IsAcheved(Data::Key::FirstCompleted));
    EXPECT_FALSE(Manager::instance->ui_mode);
    UIItemGet::FirstCompleted();
    EXPECT_FALSE(Manager::instance->disable_touch);
}

}  // namespace

namespace {
// A save past the opening whose first acorn has been eaten, so the first item
// lies in the soil; gives the item's place.
engine::Vec2 SeedFirstItem(const std::string& dir) {
    ResetGameForTests();
    GameOptions opt;
    opt.data_dir = dir;
    opt.clock = "2026-12-26T09:00:00";
    opt.lang = "en";
    std::string err;
    EXPECT_TRUE(BootGame(opt, err)) << err;
    engine::World::Frame(1.0f / 70.0f);
    Data::DeleteAll();
    // The opening, its first acorn and the lessons on tapping, acorns and the nearest
    // tunnel are behind us.
    for (Data::Key k : {Data::Key::Opening, Data::Key::GetOpeningAcorn, Data::Key::HelpOper, Data::Key::HelpAcorn,
                       Data::Key::NearestNode})
        DataHolder::Get()->SetAchieved(k);
    Data::Flush();
    ResetGameForTests();
    EXPECT_TRUE(BootGame(opt, err)) << err;
    for (int i = 0; i < 3; ++i) engine::World::Frame(1.0f / 70.0f);
    Item* candy = Topology::Instance() ? Topology::Instance()->GetItem(I::Candy_0) : nullptr;
    const engine::Vec2 at = candy ? Manager::ConvLocalPos(candy->transform()->position().xy()) : engine::Vec2{};
    EXPECT_NE(candy, nullptr);
    Data::Flush();
    ResetGameForTests();
    return at;
}
}  // namespace

// The runner plays the first find: down through the soil, a tap at the first
// item; the capsule and the panel tapped.
TEST(ItemGetRun, ScriptedRunFindsAndTakesTheFirstItem) {
    const std::string dir = FreshDir("itemget_run");
    const engine::Vec2 candy = SeedFirstItem(dir);
    std::string script = "100 tapw 19 -6\n";
    script += "520 tapw " + std::to_string(candy.x) + " " + std::to_string(candy.y) + "\n";
    const std::string open = script;
    script += "950 tapo UI/Center/item_get/capsule\n1050 tapo UI/Center/item_get/message\n";
    auto run = [&](const std::string& s, int frames, const std::string& data) {
        std::filesystem::remove_all(data);
        std::filesystem::copy(dir, data);
        std::ofstream(data + "/script.txt") << s;
        MoleRun r = RunMole("--headless --frames " + std::to_string(frames) +
                                " --seed 1 --clock 2026-12-26T09:00:00 --lang en --data-dir " + data + " --script " +
                                data + "/script.txt",
                            data);
        EXPECT_EQ(r.status, 0) << r.err;
        return nlohmann::json::parse(r.out)["ui"];
    };
    const nlohmann::json shown = run(open, 900, dir + "_a");
    EXPECT_EQ(shown["item"], "Candy_0") << shown.dump();
    EXPECT_EQ(shown["open"], nlohmann::json::array({"item_get"}));
    const nlohmann::json taken = run(script, 1150, dir + "_b");
    EXPECT_TRUE(taken["item"].is_null());
    EXPECT_EQ(taken["iris"], true) << taken.dump();
    EXPECT_EQ(taken["buttons"]["b_item"], "shown");
    EXPECT_EQ(taken["buttons"]["b_status"], "dimmed");
    // The store holds the find.
    ResetGameForTests();
    GameOptions opt;
    opt.data_dir = dir + "_b";
    opt.clock = "2026-12-26T09:00:00";
    std::string err;
    ASSERT_TRUE(BootGame(opt, err)) << err;
    engine::World::Frame(1.0f / 70.0f);
    EXPECT_TRUE(DataHolder::Get()->HasItem(I::Candy_0));
    ResetGameForTests();
    for (const char* tail : {"", "_a", "_b"}) std::filesystem::remove_all(dir + tail);
}
