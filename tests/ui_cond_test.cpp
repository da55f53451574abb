// The condition panel of a hindrance: its texts fit inside it in every
// language, and it hides the bottom menu while it is up.
#include <gtest/gtest.h>

#include "engine/TextMeasure.h"
#include "mole_fixture.h"
#include "texts/TextAsset.h"
#include "town/Hindrance.h"
#include "ui/CustomText.h"
#include "ui/Method.h"
#include "ui/Number.h"
#include "ui/UI.h"

namespace {

class CondTest : public MoleTest {};

TEST_F(CondTest, NameAndRequiredItemsFitThePanelInEveryLanguage) {
    BootMole();
    engine::Object* holder = engine::World::CreateObject("probe", Manager::instance->transform());
    auto* h = holder->AddComponent<Hindrance>();
    Hindrance::found_item_count = [] { return 108; };
    // Drawn as in a 450 x 800 window through the town's camera.
    engine::Camera* cam = engine::Camera::main();
    ASSERT_TRUE(cam && cam->orthographicSize > 0);
    const float ppu = 800.0f / (2.0f * cam->orthographicSize);
    for (int l = 0; l < static_cast<int>(Data::Lang::Max); ++l) {
        data->settings.lang = static_cast<Data::Lang>(l);
        for (int t = 0; t < Hindrance::Count; ++t) {
            SCOPED_TRACE(std::to_string(l) + " " + std::to_string(t));
            h->type = static_cast<Hindrance::Type>(t);
            Hindrance::Cond c(h, nullptr);
            ASSERT_TRUE(c.name && c.desc && c.num_0 && c.num_1 && c.bg);
            const float half_w = c.bg->size.x * 0.5f, half_h = c.bg->size.y * 0.5f;
            // The name within the panel's width and above the count row,
            // measured and as drawn.
            const engine::Vec2 name = c.name->GetTextSize();
            EXPECT_LE(name.x, Hindrance::Cond::NameWidth + 1e-3f);
            const engine::TextInk name_ink = engine::TextMeasure::DrawnInk(*c.name->text, ppu);
            ASSERT_TRUE(name_ink.any);
            EXPECT_LE(name_ink.right - name_ink.left, Hindrance::Cond::NameWidth);
            EXPECT_LE(std::max(-name_ink.left, name_ink.right), half_w);
            const float name_y = c.name->transform()->localPosition().y;
            EXPECT_LE(name_y + name.y * 0.5f, half_h + 1e-3f);
            const float row_y = c.desc->transform()->localPosition().y;
            EXPECT_GE(name_y - name.y * 0.5f, row_y + 0.2f);
            // "Required items" ends at its right edge and starts inside the panel.
            const engine::Vec2 desc = c.desc->GetTextSize();
            const float desc_right = c.desc->transform()->localPosition().x;
            EXPECT_LE(desc.x, Hindrance::Cond::DescWidth + 1e-3f);
            EXPECT_GE(desc_right - desc.x, -half_w);
            const engine::TextInk desc_ink = engine::TextMeasure::DrawnInk(*c.desc->text, ppu);
            ASSERT_TRUE(desc_ink.any);
            EXPECT_LE(desc_ink.right - desc_ink.left, Hindrance::Cond::DescWidth);
            EXPECT_GE(desc_right + desc_ink.left, -half_w);
            EXPECT_LT(desc_right, c.num_0->transform()->localPosition().x);
            EXPECT_GE(row_y - desc.y * 0.5f, -half_h);
            // Both numbers, with their digits, end inside the panel.
            const float last = c.num_1->transform()->localPosition().x +
                               c.num_1->spacing * static_cast<float>(c.num_1->digits());
            EXPECT_LE(last, half_w);
            EXPECT_EQ(c.num_0->shown, 108);
            if (c.obj) engine::World::Destroy(c.obj.get());
        }
    }
    Hindrance::found_item_count = nullptr;
}

TEST_F(CondTest, ThePanelHidesTheMenuAndCountsAsAnOverlay) {
    BootMole();
    ASSERT_FALSE(topo->hindrances.empty());
    Hindrance* h = topo->hindrances.front().get();
    h->ShowCond(true);
    ASSERT_TRUE(Hindrance::cond.has_value());
    nlohmann::json ui = GameSummary(0)["ui"];
    EXPECT_EQ(ui["buttons"]["b_settings"], "hidden");
    EXPECT_EQ(ui["buttons"]["b_plus"], "hidden");
    EXPECT_TRUE(ui["cond"]);
    EXPECT_FALSE(ui["screen_mode"]);  // the mole stops without screen mode
    EXPECT_TRUE(Common::Method::ExistMsg());
    h->RemoveCond();
    ui = GameSummary(0)["ui"];
    EXPECT_EQ(ui["buttons"]["b_settings"], "shown");
    EXPECT_EQ(ui["buttons"]["b_plus"], "shown");
    EXPECT_FALSE(Common::Method::ExistMsg());
    EXPECT_EQ(data->chk_hindrances[static_cast<int>(h->type)], 1);
}

}  // namespace
