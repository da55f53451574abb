// The status screen's gauges, panel, level-ups and first closing; the
// background camera; the tap pointer; effect objects and their particles;
// the single overlay of the iris and the spotlight.
#include <gtest/gtest.h>

#include "core/TouchEvent.h"
#include "core/Utils.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "media/SpriteAsset.h"
#include "mole_fixture.h"
#include "texts/TextAsset.h"
#include "town/Bg.h"
#include "town/EffectObject.h"
#include "town/Finger.h"
#include "ui/IrisOut.h"
#include "ui/Message.h"
#include "ui/Number.h"
#include "ui/PromptAcorn.h"
#include "ui/UI.h"
#include "ui/UIPurchaseAcorn.h"
#include "ui/UIStatus.h"

namespace {
using T = Data::Ability::Type;

// Checks the status screen, then the things drawn around it: background camera, tap pointer,
// effects and the iris overlay. Cases about the screen start with Open, which boots a game with an
// exact balance and leaves the shown screen in `s`; the others call BootMole themselves and must
// not use `s` or G. Most steps call the screen's handlers directly instead of tapping, so a
// handler's own refusal is tested even where its button is disabled.
class StatusTest : public MoleTest {
protected:
    UIStatus* s = nullptr;
    void Open(int balance) {
        BootMole();
        // Emptying first makes the balance exactly `balance`, whatever the boot left in it.
        data->DelAcorn(data->GetAcorn());
        data->AddAcorn(balance);
        s = UI::instance->ui_status.get();
        ASSERT_NE(s, nullptr);
        s->Show();
        ASSERT_TRUE(s->IsOpen());
    }
    // Relies on the gauge array being in the order of the enum. T::None and T::Max have no row and
    // must not be passed.
    UIStatus::Gauge& G(T t) { return s->gauge[static_cast<size_t>(t)]; }
    static int Price(T t, int level) { return Data::Ability::GetNextExp(t, level); }
};

TEST_F(StatusTest, NewGameGaugesAndTheAffordableMark) {
    // One acorn short of the speed price. The loop expects no mark on any gauge, so it also needs
    // the other first prices to be no lower than that of speed.
    Open(Price(T::Speed, 0) - 1);
    for (auto& g : s->gauge) {
        SCOPED_TRACE(static_cast<int>(g.type));
        ASSERT_EQ(g.parts.size(), 30u);
        // The number shown is the level plus one: level 0 reads 1.
        EXPECT_EQ(g.number->shown, 1);
        // Part 0 stands for the level already shown, so the dimmed ones start at index 1.
        for (int i = 1; i < 30; ++i) EXPECT_FLOAT_EQ(g.parts[static_cast<size_t>(i)]->color.a, 0.4f) << i;
        EXPECT_FALSE(g.icon_up->activeSelf());
    }
    // Shown exactly when the balance reaches the price.
    data->AddAcorn(1);
    G(T::Speed).SetIconUp();
    EXPECT_TRUE(G(T::Speed).icon_up->activeSelf());
    // The balance now equals the first speed price, so this holds as long as the first nail price
    // is higher.
    G(T::Nail).SetIconUp();
    EXPECT_FALSE(G(T::Nail).icon_up->activeSelf());
}

// The round icons are drawn with their abilities' names in the player's
// language (short forms where the name is long), not with internal letters.
TEST_F(StatusTest, IconsReadTheAbilitiesNames) {
    Open(0);
    const struct {
        Data::Lang lang;
        T type;
        const char* label;
    } cases[] = {
        {Data::Lang::En, T::Speed, "Speed"},       {Data::Lang::En, T::Nail, "Strength"},
        {Data::Lang::En, T::Smell, "Scent"},       {Data::Lang::De, T::Speed, "Tempo"},
        {Data::Lang::Fr, T::Nail, "griffes"},      {Data::Lang::Ja, T::Smell, "嗅覚"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        data->SetLang(c.lang);
        // Shown again after the switch, so the icons are checked as the screen presents them in
        // the new language.
        s->Show();
        auto* icon = G(c.type).root->Find("icon")->GetComponent<engine::SpriteRenderer>();
        engine::DrawList list;
        engine::BuildDrawList(list);
        const engine::DrawItem* drawn = nullptr;
        for (const auto& it : list.items)
            if (it.sprite == icon) drawn = &it;
        // The loop above matches by renderer address and leaves null when the icon was not drawn;
        // stopping here keeps the next line from reading through it.
        ASSERT_NE(drawn, nullptr);
        // Made a string so that the characters are compared and not two addresses.
        EXPECT_EQ(std::string(drawn->label), c.label);
    }
    data->SetLang(Data::Lang::En);
}

TEST_F(StatusTest, LevelUpSpendsThePriceAndPausesTheTaps) {
    const int price = Price(T::Nail, 0);
    // Exactly the price: the level can be bought and nothing is left over, which the later refusal
    // relies on.
    Open(price);
    s->OnTouchAbility(T::Nail);
    ASSERT_EQ(s->info.ability, T::Nail);
    EXPECT_TRUE(s->info.root->activeSelf());
    // The price in its own colour when the balance covers it exactly.
    auto* count = s->info.acorn_count->GetComponent<Number>();
    EXPECT_EQ(count->shown, price);
    EXPECT_EQ(count->numbers[0]->color, count->default_color);
    s->info.OnLevelup();
    EXPECT_EQ(data->ability.GetLevel(T::Nail), 1);
    EXPECT_EQ(data->GetAcorn(), 0);
    EXPECT_EQ(G(T::Nail).number->shown, 2);
    // Both buttons are off right after the purchase, and 80 frames are enough for the pause to
    // end.
    EXPECT_FALSE(s->info.b_levelup->GetEnabled());
    EXPECT_FALSE(s->b_close->GetEnabled());
    Frames(80);
    EXPECT_TRUE(s->info.b_levelup->GetEnabled());
    EXPECT_TRUE(s->b_close->GetEnabled());
    EXPECT_FLOAT_EQ(G(T::Nail).parts[1]->color.a, 1.0f);
    // Short of the next price: the prompt, nothing spent, red price.
    EXPECT_NE(count->numbers[0]->color, count->default_color);
    // The balance is 0 now, so the level stays at 1. The close button is locked by the prompt
    // until OnCloseError puts it back.
    s->info.OnLevelup();
    EXPECT_TRUE(Common::PromptAcorn::Exist());
    EXPECT_EQ(data->ability.GetLevel(T::Nail), 1);
    EXPECT_FALSE(s->b_close->GetEnabled());
    s->info.OnCloseError();
    EXPECT_TRUE(s->b_close->GetEnabled());
}

TEST_F(StatusTest, TopLevelShowsTheMaximumAndBuysNothing) {
    Open(100000);
    // Raises the level in the data directly, which costs nothing: the balance is still 100000 at
    // the end. 29 steps from level 0 give the shown 30, one for each part of the gauge.
    for (int i = 0; i < 29; ++i) data->Levelup(T::Power);
    s->Show();
    EXPECT_EQ(G(T::Power).number->shown, 30);
    EXPECT_FALSE(G(T::Power).icon_up->activeSelf());
    s->OnTouchAbility(T::Power);
    EXPECT_EQ(s->info.sr_levelup_text->sprite, SpriteAsset::GetMax());
    EXPECT_FALSE(s->info.b_levelup->GetEnabled());
    // Called past the disabled button: the handler itself has to refuse at the top level.
    s->info.OnLevelup();
    EXPECT_EQ(data->ability.GetLevel(T::Power), 29);
    EXPECT_EQ(data->GetAcorn(), 100000);
}

TEST_F(StatusTest, GaugeTapsOpenCloseAndSwitchThePanel) {
    Open(0);
    const float rest_smell = G(T::Smell).default_y;
    s->OnTouchAbility(T::Nail);
    Frames(20);
    // Opening the nail panel shifts the smell gauge by Info::Dis to make room, while the speed
    // gauge keeps its place.
    EXPECT_FLOAT_EQ(G(T::Smell).root->localPosition().y, rest_smell - UIStatus::Info::Dis);
    EXPECT_FLOAT_EQ(G(T::Speed).root->localPosition().y, G(T::Speed).default_y);
    // The open one again: closed and all back at rest.
    s->OnTouchAbility(T::Nail);
    EXPECT_EQ(s->info.ability, T::None);
    Frames(20);
    EXPECT_FLOAT_EQ(G(T::Smell).root->localPosition().y, rest_smell);
    // Another one while open: the panel waits for the gauges to come to rest.
    s->OnTouchAbility(T::Speed);
    // Tapped in the same frame as the one before. The first panel closes, `ability` reads None in
    // between, and the acorn panel opens within the next 20 frames.
    s->OnTouchAbility(T::Acorn);
    EXPECT_EQ(s->info.ability, T::None);
    Frames(20);
    EXPECT_EQ(s->info.ability, T::Acorn);
    // The acorn ability fills its own set of options in place of the single one.
    for (auto& o : s->info.acorn_options) EXPECT_TRUE(o->activeSelf());
    EXPECT_FALSE(s->info.option->gameObject()->activeSelf());
}

TEST_F(StatusTest, FirstClosingShowsItsMessageOnce) {
    Open(0);
    data->SetAchieved(Data::Key::Opening);
    s->OnClose();
    EXPECT_FALSE(s->IsOpen());
    ASSERT_TRUE(RunUntil([] { return Common::Message::IsOpen(); }, 30));
    EXPECT_EQ(Common::Message::Pages(), TextAsset::GetMsg(TextAsset::Msg::PostLevelup));
    ASSERT_TRUE(CloseMessages());
    // This key is set by the first closing; the second closing below finds it set and shows
    // nothing.
    EXPECT_TRUE(data->IsAcheved(Data::Key::GetOpeningAcorn));
    s->Show();
    s->OnClose();
    // As long as the first message was given to appear, so a late second one would be caught.
    Frames(30);
    EXPECT_FALSE(Common::Message::IsOpen());
}

TEST_F(StatusTest, BuyingAcornsReturnsToTheScreen) {
    Open(0);
    // Only the five abilities have a row: other values open nothing.
    s->OnTouchAbility(T::None);
    s->OnTouchAbility(T::Max);
    EXPECT_EQ(s->info.ability, T::None);
    s->OnTouchAbility(T::Speed);
    // With no acorns this opens the prompt instead of buying.
    s->info.OnLevelup();
    ASSERT_TRUE(Common::PromptAcorn::Exist());
    // Still short after the video screen: the prompt stays.
    s->info.OnBuyAcorn();
    // The status screen is hidden while the video screen is up, and closing that one brings it
    // back.
    EXPECT_FALSE(s->IsOpen());
    ASSERT_TRUE(UIPurchaseAcorn::IsActive());
    UIPurchaseAcorn::OnClose();
    EXPECT_TRUE(s->IsOpen());
    EXPECT_TRUE(Common::PromptAcorn::Exist());
    EXPECT_FALSE(s->b_close->GetEnabled());
    // Enough now: the prompt goes and the screen takes taps again.
    s->info.OnBuyAcorn();
    // Added while the video screen is open: the balance is compared with the price when that
    // screen closes.
    data->AddAcorn(Price(T::Speed, 0));
    UIPurchaseAcorn::OnClose();
    EXPECT_TRUE(s->IsOpen());
    EXPECT_TRUE(s->b_close->GetEnabled());
    EXPECT_TRUE(s->info.b_levelup->GetEnabled());
}

// The position depends on the number of digits: 5 has one and gives 6.12, 10 has two and gives
// 5.9, 1200 has four and gives 5.42. From five digits on it stays at 5.28, and a price of 0 counts
// as one digit.
TEST(StatusIcon, PositionByDigitsOfThePrice) {
    struct Case { int price; float x; };
    for (Case c : {Case{0, 6.12f}, Case{5, 6.12f}, Case{10, 5.9f}, Case{999, 5.66f}, Case{1200, 5.42f},
                   Case{99999, 5.28f}, Case{1234567, 5.28f}})
        EXPECT_FLOAT_EQ(UIStatus::IconPosFor(c.price), c.x) << c.price;
}

TEST_F(StatusTest, BackgroundCameraDriftsATenthSideways) {
    BootMole();
    Bg* bg = Utils::GetComponent<Bg>(Manager::instance->transform(), "bg");
    ASSERT_NE(bg, nullptr);
    ASSERT_TRUE(bg->camera_bg);
    engine::Object* main = engine::Camera::main()->gameObject();
    engine::Object* town = Manager::instance->transform()->Find("bg/surface");
    ASSERT_NE(town, nullptr);
    for (float x : {0.0f, 100.0f, -30.0f}) {
        main->SetLocalPosition({x, -12.0f, main->localPosition().z});
        // Called directly, with no frame in between, so nothing else can move the main camera
        // first. At x = 100 the background stands 10 to the right of default_x; y is taken over
        // unscaled.
        bg->_Update();
        EXPECT_FLOAT_EQ(bg->camera_bg->localPosition().x, bg->default_x + 0.1f * x) << x;
        EXPECT_FLOAT_EQ(bg->camera_bg->localPosition().y, -12.0f);
    }
    // The camera following the mole: the background goes a tenth of the way.
    Mole::Resume();
    Manager::UnsetUI();
    Frames(60);
    const float cam0 = main->position().x, bg0 = bg->camera_bg->position().x;
    mole->transform()->SetLocalPosition(mole->transform()->localPosition() + engine::Vec3{20.0f, 0.0f, 0.0f});
    Frames(120);
    const float moved = main->position().x - cam0;
    // A camera that hardly moved would pass the next check within its tolerance of 0.05 whatever
    // the factor, so a real move is demanded first.
    ASSERT_GT(std::abs(moved), 5.0f);
    EXPECT_NEAR(bg->camera_bg->position().x - bg0, 0.1f * moved, 0.05f);
    EXPECT_NEAR(bg->camera_bg->localPosition().x, bg->default_x + 0.1f * main->localPosition().x, 0.05f);
    (void)town;
}

TEST_F(StatusTest, PointerFollowsItsOwnerSideways) {
    BootMole();
    Finger::Dispose();
    Finger::Dispose();  // nothing shown: nothing happens
    EXPECT_FALSE(Finger::instance);
    engine::Object* owner = engine::World::CreateObject("owner", Manager::instance->transform());
    Finger::Set({2.0f, -1.0f}, owner);
    ASSERT_TRUE(Finger::instance);
    owner->SetLocalPosition({7.0f, -30.0f, 0.0f});
    Frames(2);
    // x is the owner's own, 7 and not 9: the 2 given to Set is not added to it. y keeps the -1
    // given there, although the owner went down to -30.
    EXPECT_FLOAT_EQ(Finger::instance->transform()->localPosition().x, 7.0f);
    EXPECT_FLOAT_EQ(Finger::instance->transform()->localPosition().y, -1.0f);
    // The tapping clip's event starts the ripple.
    Frames(80);
    ASSERT_TRUE(Finger::instance->effect);
    EXPECT_TRUE(Finger::instance->effect->gameObject()->activeSelf());
    Finger::Dispose();
    EXPECT_FALSE(Finger::instance);
}

TEST_F(StatusTest, EffectsAreDrawnAndRemovedOnce) {
    BootMole();
    engine::Object* parent = engine::World::CreateObject("holder", UI::instance->transform());
    parent->layer = 5;
    int done = 0;
    EffectObject* with_cb = EffectObject::ShowObject(parent, EffectObject::Type::Paper, 95, [&] { ++done; });
    EffectObject* plain = EffectObject::ShowObject(parent, EffectObject::Type::Paper, 96, nullptr);
    ASSERT_NE(with_cb, nullptr);
    ASSERT_NE(plain, nullptr);
    // Handles turn false once their object is gone, whereas the raw pointers would dangle. The
    // checks after the burst therefore use `a` and `b`.
    engine::Handle<EffectObject> a(with_cb), b(plain);
    Frames(5);
    // The particles are in the draw list at the given order.
    engine::DrawList list;
    engine::BuildDrawList(list, -1);
    int drawn = 0;
    // Order 96 belongs to the effect without a callback, so the particles of the other one, at 95,
    // are not counted.
    for (auto& it : list.items)
        if (it.renderer && dynamic_cast<const engine::ParticleSystemRenderer*>(it.renderer) && it.order == 96) ++drawn;
    EXPECT_GT(drawn, 0);
    Frames(250);  // past the burst
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(a);
    ASSERT_TRUE(b);  // no callback: stays with its parent
    // The effect goes with its parent by the next frame, and `done` stays at 1.
    engine::World::Destroy(parent);
    Frames(1);
    EXPECT_FALSE(b);
    EXPECT_EQ(done, 1);
}

TEST_F(StatusTest, OneOverlayAtATime) {
    BootMole();
    // Counts the overlays by name through the whole UI tree. One already marked for destruction is
    // on its way out and is not counted.
    auto irises = [] {
        std::vector<engine::Object*> found;
        std::function<void(engine::Object*)> walk = [&](engine::Object* o) {
            if (o->name == "iris_out" && !o->destroyPending()) found.push_back(o);
            for (auto& c : o->children()) walk(c.get());
        };
        walk(UI::instance->transform());
        return found.size();
    };
    Common::IrisOut::Show(0.0f, 5.0f, nullptr);
    // The spotlight uses an object of the same name as the iris, so it has to replace the one just
    // shown and not join it.
    Common::IrisOut::Focus(UI::instance->b_status->gameObject(), {0.0f, 0.0f});
    Frames(1);
    EXPECT_EQ(irises(), 1u);
    Common::IrisOut::Show(0.0f, 5.0f, nullptr);
    Frames(1);
    EXPECT_EQ(irises(), 1u);
    Common::IrisOut::Dispose();
    Frames(1);
    EXPECT_EQ(irises(), 0u);
}

}  // namespace
