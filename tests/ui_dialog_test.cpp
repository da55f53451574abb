// The message box, the small dialogs, the badges of the bottom menu and the
// exception panel, in a running game.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "core/TouchEvent.h"
#include "engine/Animation.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/TextMeasure.h"
#include "media/SoundManager.h"
#include "mole_fixture.h"
#include "texts/TextAsset.h"
#include "town/Hindrance.h"
#include "ui/CustomText.h"
#include "ui/ErrorMsg.h"
#include "ui/Message.h"
#include "ui/MessageCar.h"
#include "ui/Method.h"
#include "ui/PromptAcorn.h"
#include "ui/Review.h"
#include "ui/UI.h"
#include "ui/UISettings.h"
#include "ui/UIStatus.h"

namespace {

using P = Common::Message::Picture;

class DialogTest : public MoleTest {
protected:
    DialogTest() { ui_taps = true; }
    static void Back() {
        engine::Input::QueueBack();
        Frames(1);
    }
    static Common::Message* Box() { return Common::Message::instance; }
    static bool TapsOn() { return Box() && Box()->touch && Box()->touch->GetEnabled(); }
    // Frames until the box takes taps again; the count of frames waited.
    static int WaitTaps() {
        int n = 0;
        while (!TapsOn() && n < 200) {
            Frames(1);
            ++n;
        }
        return n;
    }
};

TEST_F(DialogTest, OnePageClosesAfterItsShrinkAndTapsWaitForTheBox) {
    BootMole();
    int closed = 0;
    Common::Message::Show({"one"}, {0, -2.5f}, [&] { ++closed; });
    EXPECT_TRUE(Manager::instance->ui_mode);
    EXPECT_EQ(GameSummary(0)["ui"]["buttons"]["b_settings"], "hidden");
    EXPECT_FALSE(TapsOn());
    // Ten pop-in steps, then 0.6 s before a tap counts.
    EXPECT_GE(WaitTaps(), 10 + 40);
    Box()->touch->ClickUp.Invoke();
    EXPECT_TRUE(Common::Message::IsOpen());
    EXPECT_EQ(closed, 0);  // not before the shrink
    // A second back key while it shrinks is taken but closes nothing more.
    Back();
    Back();
    for (int i = 0; i < 20 && Common::Message::IsOpen(); ++i) Frames(1);
    EXPECT_FALSE(Common::Message::IsOpen());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(Manager::instance->ui_mode);
    EXPECT_EQ(GameSummary(0)["ui"]["buttons"]["b_settings"], "shown");
    Frames(20);
    EXPECT_EQ(closed, 1);
}

TEST_F(DialogTest, PicturesFollowThePagesAndNoneRestoresTheBox) {
    BootMole();
    struct Case {
        std::vector<P> pictures;
        std::vector<std::string> sprite;  // per page, "" when hidden
        std::vector<float> bg_h;
    };
    const float plain = 3.0f;  // the template's panel
    const Case cases[] = {
        {{P::Obstacles_0, P::Obstacles_1},
         {"message_picture_obstacles_0", "message_picture_obstacles_1", "message_picture_obstacles_1"},
         {6.3f, 6.3f, 6.3f}},
        {{P::Parameter_0, P::None}, {"message_picture_parameter_0", "", ""}, {4.8f, plain, plain}},
        {{}, {"", "", ""}, {plain, plain, plain}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pictures.size());
        Common::Message::Show({"a", "b", "c"}, {0, 0}, nullptr, c.pictures);
        for (size_t k = 0; k < 3; ++k) {
            engine::SpriteRenderer* pic = Box()->picture.get();
            const bool shown = pic->gameObject()->activeSelf();
            EXPECT_EQ(shown ? pic->sprite : "", c.sprite[k]) << k;
            // The registry's picture, and one that is drawn.
            if (shown) {
                EXPECT_NE(engine::Sprites::Find(pic->sprite), nullptr) << pic->sprite;
            }
            EXPECT_FLOAT_EQ(Box()->bg->size.y, c.bg_h[k]) << k;
            EXPECT_FLOAT_EQ(Box()->text->localPosition().y, shown ? 0.3f : 0.0f) << k;
            if (shown) {
                const size_t i = static_cast<size_t>(c.pictures[std::min<size_t>(k, 1)]);
                EXPECT_FLOAT_EQ(pic->gameObject()->localPosition().y, Common::Message::PicY[i]);
            }
            ASSERT_TRUE(Common::Message::ForceClose());
        }
        ASSERT_TRUE(CloseMessages());
    }
}

TEST_F(DialogTest, HoldFlagReplacementAndTheRoadWarning) {
    BootMole();
    // A held slot counts as a message and blocks the menu; Show clears it.
    Common::Message::Reserved(true);
    EXPECT_TRUE(Common::Message::Exist());
    EXPECT_TRUE(Common::Method::ExistMsg());
    UI::OnTouchSettings();
    EXPECT_FALSE(UI::instance->ui_settings->IsOpen());
    // The road warning shows although the slot is held, and keeps it held.
    Common::MessageCar::Show();
    EXPECT_EQ(Common::Message::TemplateName(), "Prefab/ui_message_car");
    EXPECT_TRUE(Common::Message::reserved);
    // A new box replaces it at once; the replaced box's callback never runs.
    int first = 0, second = 0, third = 0;
    Common::Message::Show({"first"}, {0, 0}, [&] { ++first; });
    EXPECT_FALSE(Common::Message::reserved);
    EXPECT_EQ(Common::Message::TemplateName(), "Prefab/ui_message");
    Common::Message::Show({"second"}, {0, 0}, [&] {
        ++second;
        // What the callback needs is still there, and it can open the next box.
        Common::Message::Show({"third"}, {0, 0}, [&] { ++third; });
    });
    // The road warning never replaces an open box.
    Common::MessageCar::Show();
    EXPECT_EQ(Common::Message::Page(), "second");
    ASSERT_TRUE(Common::Message::ForceClose());
    for (int i = 0; i < 20 && Common::Message::Page() == "second"; ++i) Frames(1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(Common::Message::Page(), "third");
    EXPECT_TRUE(Manager::instance->ui_mode);  // the next box holds screen mode
    ASSERT_TRUE(CloseMessages());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(third, 1);
    Frames(1);
    EXPECT_EQ(engine::World::FindRoot("UI")->Find("Center")->childCount(), 0);
}

TEST_F(DialogTest, BlockingOverlaysKeepTheMenuShutAndSilent) {
    BootMole();
    data->SetAchieved(Data::Key::GetOpeningAcorn);
    UI* ui = UI::instance;
    ui->SetButtonActive(ui->b_status.get(), true);
    auto status_opens = [&] {
        const size_t before = SoundManager::played_se.size();
        UI::OnTouchStatus();
        const size_t after = SoundManager::played_se.size();
        const bool open = ui->ui_status->IsOpen();
        if (open) ui->ui_status->OnClose();
        else EXPECT_EQ(after, before);  // no sound either
        return open;
    };
    Common::Message::Show({"m"}, {0, 0}, nullptr);
    EXPECT_FALSE(status_opens());
    ASSERT_TRUE(CloseMessages());
    ErrorMsg::ShowObstacle({0, -5});
    EXPECT_FALSE(status_opens());
    ErrorMsg::Dispose();
    EXPECT_TRUE(status_opens());
    // Opening hid the menu and froze the mole; closing brought both back.
    EXPECT_EQ(GameSummary(0)["ui"]["buttons"]["b_status"], "shown");
    EXPECT_FALSE(Manager::instance->ui_mode);
}

TEST_F(DialogTest, DimmedButtonsAndTheStatusBadge) {
    BootMole();
    UI* ui = UI::instance;
    engine::Object* face = ui->b_status->gameObject()->Find("button");
    engine::Object* icon = face->Find("icon");
    EXPECT_FLOAT_EQ(face->GetComponent<engine::SpriteRenderer>()->color.a, 0.4f);
    EXPECT_FLOAT_EQ(icon->GetComponent<engine::SpriteRenderer>()->color.a, 0.0f);
    EXPECT_FALSE(ui->b_status->GetEnabled());
    ui->SetButtonActive(ui->b_status.get(), true);
    EXPECT_FLOAT_EQ(icon->GetComponent<engine::SpriteRenderer>()->color.a, 1.0f);
    struct Case {
        int level, acorns;
        bool badge;
    };
    // Speed costs 3 at level 0; level 29 and 30 never light it.
    for (Case c : {Case{0, 2, false}, Case{0, 3, true}, Case{28, 1000, true}, Case{29, 9999999, false}}) {
        for (auto* l : {&data->ability.speed, &data->ability.nail, &data->ability.power, &data->ability.smell,
                        &data->ability.acorn})
            *l = c.level == 0 ? 30 : c.level;
        data->ability.speed = c.level;
        data->DelAcorn(data->GetAcorn());
        data->AddAcorn(c.acorns);
        UI::SetStatusAttention();
        EXPECT_EQ(ui->attention_status->activeSelf(), c.badge) << c.level << " " << c.acorns;
    }
}

TEST_F(DialogTest, OneHindrancesBadgeIsNotHiddenByAnother) {
    BootMole();
    UI* ui = UI::instance;
    ui->SetButtonActive(ui->b_map.get(), true);
    Hindrance::found_item_count = [] { return 40; };
    // Buckect (11) is met, open, not released and not yet seen on the map.
    data->chk_hindrances[static_cast<int>(Hindrance::Type::Buckect)] = 1;
    UI::SetMapAttention(Hindrance::Type::Buckect);
    EXPECT_TRUE(ui->attention_map->activeSelf());
    // The panel of SleepingCat closes: that one earns nothing, the badge stays.
    UI::SetMapAttention(Hindrance::Type::SleepingCat);
    EXPECT_TRUE(ui->attention_map->activeSelf());
    data->checked_map_hindrances[static_cast<int>(Hindrance::Type::Buckect)] = 1;
    UI::SetMapAttention(Hindrance::Type::SleepingCat);
    EXPECT_FALSE(ui->attention_map->activeSelf());
    Hindrance::found_item_count = nullptr;
}

TEST_F(DialogTest, PromptAndReview) {
    BootMole();
    UI* ui = UI::instance;
    int closed = 0, bought = 0;
    Common::PromptAcorn::Create(ui, UI::unit_C.get(), {0, 0}, [&] { ++bought; }, [&] { ++closed; });
    Common::PromptAcorn::Create(ui, UI::unit_C.get(), {0, 0}, nullptr, nullptr);  // the first one stays
    ASSERT_TRUE(Common::PromptAcorn::Exist());
    Common::PromptAcorn* p = Common::PromptAcorn::instance.get();
    auto caption = [&] { return p->buy_text->GetComponent<engine::TextMesh>()->text; };
    EXPECT_FALSE(p->b_buy->GetEnabled());
    Frames(15);
    EXPECT_TRUE(p->b_buy->GetEnabled());
    EXPECT_EQ(caption(), "");  // set only when it is shown again
    Common::PromptAcorn::SetActive(false);
    Common::PromptAcorn::SetActive(true);
    EXPECT_EQ(caption(), TextAsset::GetWord(TextAsset::Word::BuyAcorn));
    Common::PromptAcorn::SetActive(false);
    EXPECT_FALSE(Common::PromptAcorn::ForceClose());  // hidden: the back key passes
    Common::PromptAcorn::SetActive(true);
    EXPECT_TRUE(Common::PromptAcorn::ForceClose());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(bought, 0);
    EXPECT_FALSE(Common::PromptAcorn::Exist());

    // Review: OK adds two and thanks; the closing button adds one more.
    const int reviews = data->settings.review;
    Common::Review::Show();
    EXPECT_TRUE(Manager::instance->ui_mode);
    Common::Review::instance->OnOK();
    EXPECT_EQ(data->settings.review, reviews + 2);
    EXPECT_FALSE(Common::Review::instance->b_ok->gameObject()->activeSelf());
    EXPECT_TRUE(Common::Review::ForceClose());
    EXPECT_EQ(data->settings.review, reviews + 3);
    EXPECT_FALSE(Common::Review::Exist());
    EXPECT_FALSE(Manager::instance->ui_mode);
}

TEST_F(DialogTest, ClosingAMenuAsksForAnAdOnlyWhereItMay) {
    BootMole();
    UI* ui = UI::instance;
    using M = UI::Menu;
    struct Case {
        M menu;
        Data::Key flag;  // set before the closing, None for none
        bool ad;
    };
    const Case cases[] = {
        {M::Settings, Data::Key::None, false}, {M::Plus, Data::Key::None, false},
        {M::Item, Data::Key::None, false},     {M::Map, Data::Key::None, false},
        {M::Status, Data::Key::None, true},    {M::Item, Data::Key::HelpItem, true},
        {M::Map, Data::Key::GetMap, true},     {M::Clothes, Data::Key::None, true},
    };
    for (const Case& c : cases) {
        if (c.flag != Data::Key::None) data->SetAchieved(c.flag);
        const int before = UI::interstitial_requests;
        ui->ClosedMenu(c.menu);
        EXPECT_EQ(UI::interstitial_requests - before, c.ad ? 1 : 0) << static_cast<int>(c.menu);
        EXPECT_EQ(GameSummary(0)["ui"]["buttons"]["b_settings"], "shown");
    }
}

TEST(DialogScale, MenusScaleByTheScreensShape) {
    EXPECT_FLOAT_EQ(Common::Method::ScaleFor(1080, 1920), 0.9f);
    EXPECT_NEAR(Common::Method::ScaleFor(1080, 2040), 0.944f, 0.001f);
    EXPECT_FLOAT_EQ(Common::Method::ScaleFor(1080, 2340), 1.0f);
}

TEST_F(DialogTest, ReplacedObstacleBubbleGivesTheBodyBack) {
    BootMole();
    data->SetAchieved(Data::Key::HelpObstacles);  // no help after the bubbles
    mole->state = Mole::State::Move;
    Mole::Resume();
    ErrorMsg::ShowObstacle({0, -5});
    EXPECT_TRUE(mole->pause);
    Frames(20);
    ErrorMsg::ShowObstacle({0, -5});  // before the first one's second
    ErrorMsg::ShowDigging({0, -5}, 4);  // a digging bubble never freezes it
    EXPECT_FALSE(mole->pause);
    EXPECT_EQ(GameSummary(0)["ui"]["bubble"], "msg_digging");
    Frames(150);
    EXPECT_FALSE(ErrorMsg::Exist());
    EXPECT_FALSE(mole->pause);
}

// The digging bubble in every language, with one and two digits: the needed
// level stands after the ability's name, both inside the bubble.
TEST_F(DialogTest, DiggingBubbleNumberFollowsTheName) {
    BootMole();
    for (int l = 0; l < static_cast<int>(Data::Lang::Max); ++l)
        for (int level : {4, 12}) {
            SCOPED_TRACE("lang " + std::to_string(l) + " level " + std::to_string(level));
            data->SetLang(static_cast<Data::Lang>(l));
            ErrorMsg::ShowDigging({0, -5}, level);
            ASSERT_TRUE(ErrorMsg::Exist());
            engine::Object* root = ErrorMsg::instance->gameObject();
            engine::Object* text = root->Find("text");
            engine::Object* number = root->Find("number");
            const float w = text->GetComponent<CustomText>()->GetTextSize().x;
            ASSERT_GT(w, 0.0f);
            const float name_right = text->localPosition().x + w / 2.0f;
            // Digit slots are 0.3 wide; the leftmost one in use is the highest digit.
            float digits_left = 1e9f, digits_right = -1e9f;
            for (const auto& d : number->children())
                if (auto* sr = d->GetComponent<engine::SpriteRenderer>(); sr && !sr->sprite.empty()) {
                    const float x = number->localPosition().x + d->localPosition().x;
                    digits_left = std::min(digits_left, x - 0.15f);
                    digits_right = std::max(digits_right, x + 0.15f);
                }
            const float half = root->Find("bg")->GetComponent<engine::SpriteRenderer>()->size.x / 2.0f;
            EXPECT_GE(digits_left, name_right + 0.04f);
            EXPECT_LE(digits_right, half);
            EXPECT_GE(text->localPosition().x - w / 2.0f, -half);
        }
    data->SetLang(Data::Lang::En);
}

// A component that throws from the call it is told to.
struct Thrower : engine::Component {
    std::string where;
    int calls = 0;
    void OnUpdate() override {
        ++calls;
        if (where == "update") throw std::runtime_error("update broke");
    }
    void OnLateUpdate() override {
        if (where == "late") throw std::runtime_error("late broke");
    }
    bool OnClipEvent(const std::string& name, int) override {
        if (name == "PlayDiggingAudio") throw std::runtime_error("clip broke");
        return true;
    }
};

TEST_F(DialogTest, AnExceptionIsCaughtShownAndTheGameGoesOn) {
    BootMole();
    engine::LogCapture log;
    auto* t = engine::World::CreateObject("thrower")->AddComponent<Thrower>();
    t->where = "update";
    Frames(3);
    ASSERT_GE(log.Count(engine::LogLevel::Exception), 3);
    UI* ui = UI::instance;
    EXPECT_TRUE(ui->exception);
    EXPECT_TRUE(ui->exception_t->activeSelf());
    const std::string shown = ui->exception_text->GetComponent<engine::TextMesh>()->text;
    EXPECT_NE(shown.find("update broke"), std::string::npos);
    EXPECT_NE(shown.find("Thrower"), std::string::npos);
    EXPECT_FALSE(Manager::instance->running);
    EXPECT_TRUE(GameSummary(0)["ui"]["exception"]);
    // The frames go on: the thrower is called again, the panel keeps the first text.
    const int calls = t->calls;
    Frames(5);
    EXPECT_EQ(t->calls, calls + 5);
    EXPECT_EQ(ui->exception_text->GetComponent<engine::TextMesh>()->text, shown);
    // Nothing else lifts the pause the panel holds.
    UI::FinishItemEvent();
    Manager::Resume();
    EXPECT_FALSE(Manager::instance->running);
    // Errors of other kinds never open it.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(DialogTest, LateUpdateAndClipEventsAreCaughtToo) {
    BootMole();
    engine::LogCapture log;
    engine::Object* o = engine::World::CreateObject("thrower");
    auto* t = o->AddComponent<Thrower>();
    t->where = "late";
    Frames(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Exception, "late broke"));
    t->where.clear();
    // A clip whose event at 0.15 s calls the thrower.
    auto* anim = o->AddComponent<engine::Animation>();
    anim->clips = {"mole_arm_digging"};
    anim->OnAwake();
    ASSERT_TRUE(anim->Play("mole_arm_digging"));
    Frames(10);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Exception, "clip broke"));
    EXPECT_TRUE(UI::instance->exception);
}

}  // namespace
