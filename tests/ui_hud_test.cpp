// The HUD's acorn counter, stomach gauge and caption as the scene sets them up.
#include "TestSupport.h"
#include "core/DataHolder.h"
#include "engine/Render.h"
#include "media/SpriteAsset.h"
#include "ui/IrisOut.h"
#include "ui/UI.h"
#include "ui/UIAcorn.h"
#include "ui/UISituation.h"
#include "ui/UIStomach.h"

namespace {

class HudTest : public GameTest {
protected:
    Data* data = nullptr;
    void SetUp() override {
        GameTest::SetUp();
        Boot();
        data = DataHolder::Get();
        ASSERT_NE(UIAcorn::instance, nullptr);
        ASSERT_NE(UI::GetStomach(), nullptr);
    }
    // Rolls until the pending change is used up.
    template <class W>
    static void Settle(W* w) {
        for (int i = 0; i < 400 && w->counter.reserved_value != 0; ++i) Frames(1);
        Frames(2);
    }
};

// Labels are drawn at the end of their sorting layer: the counter's and the
// gauge's labelled sprites lie in a layer below the opening's black cover, so
// none of their text shows through it.
TEST_F(HudTest, TheOpeningsCoverHidesTheCounterAndTheGauge) {
    Common::IrisOut::Show(0.0f, 5.0f, [] {});
    Frames(10);
    ASSERT_TRUE(Common::IrisOut::Exist());
    engine::DrawList list;
    engine::BuildDrawList(list);
    const engine::DrawItem* cover = nullptr;
    for (const auto& it : list.items)
        if (it.def && it.def->name == "ui_iris_cover") cover = &it;
    ASSERT_NE(cover, nullptr);
    int hud = 0;
    for (engine::Object* root : {UIAcorn::instance->gameObject(), UI::GetStomach()->gameObject()})
        for (const auto& it : list.items) {
            if (it.label.empty() || !it.sprite) continue;
            for (engine::Object* o = it.sprite->gameObject(); o; o = o->parent())
                if (o == root) {
                    ++hud;
                    EXPECT_LT(it.layer, cover->layer) << it.sprite->gameObject()->name << " " << it.label;
                    break;
                }
        }
    EXPECT_GE(hud, 2);  // the acorn and its digit at least (the gauge hides when idle)
}

TEST_F(HudTest, TheCounterShowsTheBalanceInDigitSprites) {
    UIAcorn::SetAcorn(data->GetAcorn(), 305);
    data->AddAcorn(305);
    Settle(UIAcorn::instance);
    EXPECT_EQ(UIAcorn::instance->shown, 305);
    Number* n = UIAcorn::instance->text.get();
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(n->numbers.size(), 7u);
    EXPECT_EQ(n->numbers[0]->sprite, SpriteAsset::GetNumber(5));
    EXPECT_EQ(n->numbers[1]->sprite, SpriteAsset::GetNumber(0));
    EXPECT_EQ(n->numbers[2]->sprite, SpriteAsset::GetNumber(3));
    EXPECT_EQ(n->numbers[3]->sprite, "");
}

TEST_F(HudTest, TheGaugeStaysWithinItsRangeAndShowsWhenInUse) {
    UIStomach* g = UI::GetStomach();
    struct Case {
        int stomach, change, shown;
    } cases[] = {{95, 10, 100}, {3, -10, 0}, {50, -7, 43}};
    for (const Case& c : cases) {
        data->status.stomach = c.stomach;
        g->SetCounter();
        g->SetStomach(c.stomach, c.change);
        data->status.stomach = std::clamp(c.stomach + c.change, 0, 100);
        Settle(g);
        EXPECT_EQ(g->shown, c.shown) << c.stomach << " " << c.change;
    }
    // Hidden until the map, or the acorn help with more than 50 acorns.
    EXPECT_FALSE(UIStomach::IsEnabled());
    g->SetEnabled(true);
    EXPECT_FALSE(g->gameObject()->activeSelf());
    data->SetAchieved(Data::Key::HelpAcorn);
    data->AddAcorn(50 - data->GetAcorn());
    EXPECT_FALSE(UIStomach::IsEnabled());
    data->AddAcorn(1);
    EXPECT_TRUE(UIStomach::IsEnabled());
    g->SetEnabled(true);
    EXPECT_TRUE(g->gameObject()->activeSelf());
    g->SetLockIcon();
    EXPECT_EQ(g->icon->sprite, SpriteAsset::GetLock());
    g->SetIcon();
    EXPECT_EQ(g->icon->sprite, SpriteAsset::GetStomach());
}

TEST_F(HudTest, TheCaptionTakesTheLanguagesSize) {
    ASSERT_NE(UISituation::instance, nullptr);
    CustomText* t = UISituation::instance->text.get();
    ASSERT_NE(t, nullptr);
    data->settings.lang = Data::Lang::De;
    UISituation::Set("Unterwegs");
    EXPECT_FLOAT_EQ(t->default_size, 0.08f);
    EXPECT_EQ(t->text->text, "Unterwegs");
    data->settings.lang = Data::Lang::Ja;
    UISituation::Set("移動中");
    EXPECT_FLOAT_EQ(t->default_size, 0.1f);
    UISituation::Set("");
    EXPECT_EQ(t->text->text, "");
    // Shown only once the opening has been seen: a first start has not.
    ResetGameForTests();
    std::filesystem::remove(dir + "/PlayerPrefs.txt");
    fresh_game = true;
    Boot();
    data = DataHolder::Get();
    UISituation::instance->SetEnabled(true);
    EXPECT_FALSE(UISituation::instance->gameObject()->activeSelf());
    data->SetAchieved(Data::Key::Opening);
    UISituation::instance->SetEnabled(true);
    EXPECT_TRUE(UISituation::instance->gameObject()->activeSelf());
}

}  // namespace
