// Masks cut only the renderers in their sorting range, texts as sprites.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/Components.h"
#include "engine/Render.h"
#include "engine/World.h"

namespace {

// Builds a small scene of masks and renderers and checks which masks the draw list gives to which
// renderer, without painting a pixel. The helpers hang each object under one root. The test calls
// BuildDrawList only after every layer, order and range is set, and CutBy then turns the list's
// indices back into mask names.
class MaskRangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameForTests();
        engine::Sprites::Reset();
    }
    void TearDown() override {
        ResetGameForTests();
        engine::Sprites::Reset();
    }
    static engine::Object* Root() { return engine::World::CreateObject("root"); }
    static engine::SpriteMask* Mask(engine::Object* root, const char* name) {
        auto* m = engine::World::CreateObject(name, root)->AddComponent<engine::SpriteMask>();
        m->sprite = "mole_body";
        return m;
    }
    template <class R>
    static R* Masked(engine::Object* root, const char* name, const char* layer, int order) {
        auto* r = engine::World::CreateObject(name, root)->AddComponent<R>();
        r->sortingLayer = layer;
        r->sortingOrder = order;
        r->maskInteraction = engine::MaskInteraction::VisibleInsideMask;
        // A TextMesh takes a text where a SpriteRenderer takes a sprite; if constexpr drops the
        // branch that does not fit R, so one helper compiles for both.
        if constexpr (std::is_same_v<R, engine::SpriteRenderer>) r->sprite = "mole_body";
        else r->text = "cut";
        return r;
    }
    // Names of the masks that cut the item drawn for `r`.
    static std::vector<std::string> CutBy(const engine::DrawList& l, const engine::Renderer* r) {
        std::vector<std::string> out;
        // A negative maskSet means no mask cuts the item. It must be ruled out before the cast to
        // size_t, which would turn -1 into a huge index.
        for (const auto& it : l.items)
            if (it.renderer == r && it.maskSet >= 0)
                for (int m : l.maskSets[static_cast<size_t>(it.maskSet)])
                    out.push_back(l.masks[static_cast<size_t>(m)].mask->gameObject()->name);
        return out;
    }
};

TEST_F(MaskRangeTest, ADialogsMaskLeavesTheWorldAlone) {
    engine::Object* root = Root();
    engine::SpriteMask* hole = Mask(root, "hole");  // no range: cuts every renderer that asks
    engine::SpriteMask* spot = Mask(root, "spotlight");
    // The range runs from UI 10, exclusive, to UIFront 0, inclusive: film at UI 20 and caption at
    // UIFront 0 are inside, below at UI 10 and above at UIFront 1 are outside.
    spot->isCustomRangeActive = true;
    spot->backSortingLayer = "UI";
    spot->backSortingOrder = 10;
    spot->frontSortingLayer = "UIFront";
    spot->frontSortingOrder = 0;
    auto* soil = Masked<engine::SpriteRenderer>(root, "soil", "Ground", 0);
    auto* film = Masked<engine::SpriteRenderer>(root, "film", "UI", 20);
    auto* caption = Masked<engine::TextMesh>(root, "caption", "UIFront", 0);
    auto* below = Masked<engine::SpriteRenderer>(root, "below", "UI", 10);  // the back end is outside
    auto* above = Masked<engine::TextMesh>(root, "above", "UIFront", 1);
    // Keeps its default maskInteraction, so even the mask without a range must leave it alone.
    auto* plain = engine::World::CreateObject("plain", root)->AddComponent<engine::TextMesh>();
    plain->text = "not cut";
    (void)hole;

    engine::DrawList l;
    engine::BuildDrawList(l);
    EXPECT_TRUE(l.anyMasked);
    EXPECT_EQ(CutBy(l, soil), (std::vector<std::string>{"hole"}));
    EXPECT_EQ(CutBy(l, film), (std::vector<std::string>{"hole", "spotlight"}));
    EXPECT_EQ(CutBy(l, caption), (std::vector<std::string>{"hole", "spotlight"}));
    EXPECT_EQ(CutBy(l, below), (std::vector<std::string>{"hole"}));
    EXPECT_EQ(CutBy(l, above), (std::vector<std::string>{"hole"}));
    EXPECT_TRUE(CutBy(l, plain).empty());
    // Items cut by the same masks share one coverage.
    EXPECT_EQ(l.maskSets.size(), 2u);
}

}  // namespace
