// The smell radar: the still hold that opens it, its arrows, its stomach cost,
// its first-use hint and the release that closes it.
#include <cmath>

#include "engine/Input.h"
#include "engine/Render.h"
#include "items_support.h"
#include "town/Item.h"
#include "town/SearchItem.h"
#include "ui/Message.h"

namespace {
using I = Item::Type;

class RadarTest : public ItemsTest {
protected:
    SearchItem* radar = nullptr;
    void SetUp() override {
        ItemsTest::SetUp();
        BootTunnel({{10.0f, -8.0f}, {11.0f, -8.0f}});
        radar = SearchItem::instance;
        ASSERT_NE(radar, nullptr);
        // Only the items a case puts down.
        for (auto& h : std::vector<engine::Handle<Item>>(topo->items))
            if (h) topo->RemoveItem(h.get());
    }
    void Smell(int level) { data->ability.smell = level; }
    // Screen point of a spot of the plane.
    engine::Vec2 Screen(engine::Vec2 w) {
        engine::Vec2 s;
        EXPECT_TRUE(WorldPlaneToScreen(w.x, w.y, s.x, s.y));
        return s;
    }
    // A press held for `seconds` (moving `dx` pixels after the press), then released.
    void Hold(engine::Vec2 at, float seconds, float dx = 0.0f, bool release = true) {
        const engine::Vec2 s = Screen(at);
        engine::Input::QueuePress(s);
        Frames(1);
        if (dx != 0.0f) engine::Input::QueueMove({s.x + dx, s.y});
        Frames(static_cast<int>(seconds * 70.0f));
        if (release) {
            engine::Input::QueueRelease({s.x + dx, s.y});
            Frames(1);
        }
    }
    int Shown() const {
        int n = 0;
        for (auto& e : radar->effects) n += e.Shown();
        return n;
    }
    int Bars(int arrow) const {
        int n = 0;
        for (auto& r : radar->effects[static_cast<size_t>(arrow)].renderers) n += r && r->gameObject()->activeSelf();
        return n;
    }
};

TEST_F(RadarTest, NeverOpensWithoutSmell) {
    Smell(0);
    Put(I::Marble_0, Pos() + engine::Vec2{5.0f, 0.0f});
    Hold(Pos() + engine::Vec2{0.0f, -3.0f}, 1.5f, 0.0f, false);
    EXPECT_FALSE(radar->IsOpen());
    EXPECT_EQ(Shown(), 0);
    engine::Input::QueueRelease(Screen(Pos()));
    Frames(1);
}

TEST_F(RadarTest, StillHoldOpensItAndAMovedFingerWaits) {
    Smell(1);
    Put(I::Marble_0, Pos() + engine::Vec2{5.0f, 0.0f});
    const engine::Vec2 at = Pos() + engine::Vec2{0.0f, -3.0f};
    // 25 pixels away from the press: the time does not count.
    Hold(at, 0.5f, 25.0f, false);
    EXPECT_FALSE(radar->IsOpen());
    // Back near the press point, the time held near it adds up.
    engine::Input::QueueMove(Screen(at));
    Frames(static_cast<int>(0.25f * 70.0f));
    EXPECT_TRUE(radar->IsOpen());
    EXPECT_EQ(Shown(), 1);
    engine::Input::QueueRelease(Screen(at));
    Frames(1);
    EXPECT_FALSE(radar->IsOpen());
    EXPECT_EQ(Shown(), 0);
}

TEST_F(RadarTest, ArrowsTakeTheNearestItemPerDirection) {
    Smell(20);  // range 92
    const engine::Vec2 m = Pos();
    auto at = [&](float deg, float dist) {
        const float r = deg * 3.14159265f / 180.0f;
        return m + engine::Vec2{std::cos(r) * dist, std::sin(r) * dist};
    };
    Put(I::Marble_0, at(0.0f, 20.0f));    // strength 3
    Put(I::Pencil_0, at(30.0f, 25.0f));   // within 40 degrees of the nearer one: no arrow
    Put(I::Eraser_0, at(90.0f, 45.0f));   // 2
    Put(I::Stone_0, at(180.0f, 75.0f));   // 1
    Put(I::Book_0, at(270.0f, 91.0f));    // in range, past 90: a slot without an arrow
    Put(I::Key_0, at(135.0f, 100.0f));    // out of range
    radar->SetEffect();
    EXPECT_TRUE(radar->show_effect);
    ASSERT_EQ(Shown(), 3);
    EXPECT_EQ(Bars(0), 3);
    EXPECT_EQ(Bars(1), 2);
    EXPECT_EQ(Bars(2), 1);
    EXPECT_FALSE(radar->effects[3].Shown());
    // Each arrow stands 3 units from the mole, turned toward its item.
    const engine::Object* a = radar->effects[1].anim.get();
    const engine::Vec2 p = Manager::ConvLocalPos(a->position().xy());
    EXPECT_NEAR(engine::Vec2::Distance(p, m), 3.0f, 0.02f);
    EXPECT_NEAR(a->localEulerZ(), 90.0f, 0.5f);
    // The slot taken by the far item keeps the no-items panel away.
    radar->SetNonLader();
    EXPECT_FALSE(radar->info->activeSelf());

    radar->Hide(false);
    topo->RemoveItem(topo->GetItem(I::Marble_0));
    topo->RemoveItem(topo->GetItem(I::Pencil_0));
    topo->RemoveItem(topo->GetItem(I::Eraser_0));
    topo->RemoveItem(topo->GetItem(I::Stone_0));
    topo->RemoveItem(topo->GetItem(I::Book_0));
    radar->SetEffect();
    radar->SetNonLader();
    EXPECT_EQ(Shown(), 0);
    EXPECT_TRUE(radar->info->activeSelf());
}

// Each drawn triangle of an arrow has its tip toward the arrow's item, whatever
// side of the mole the item lies on.
TEST_F(RadarTest, DrawnArrowsPointAtTheirItems) {
    Smell(20);
    const engine::Vec2 m = Pos();
    const float degs[] = {0.0f, 90.0f, 200.0f, 300.0f};
    const I items[] = {I::Marble_0, I::Eraser_0, I::Stone_0, I::Pencil_0};
    for (int i = 0; i < 4; ++i) {
        const float r = degs[i] * 3.14159265f / 180.0f;
        Put(items[i], m + engine::Vec2{std::cos(r) * 20.0f, std::sin(r) * 20.0f});
    }
    radar->SetEffect();
    ASSERT_EQ(Shown(), 4);
    radar->contents->SetActive(true);  // as the held finger opens it
    engine::DrawList list;
    engine::BuildDrawList(list);
    const engine::Vec2 mw = Manager::ConvWorldPos(m);
    int checked = 0;
    for (const auto& e : radar->effects) {
        if (!e.Shown()) continue;
        for (const auto& bar : e.renderers) {
            if (!bar || !bar->gameObject()->activeInHierarchy()) continue;
            const engine::DrawItem* it = nullptr;
            for (const auto& d : list.items)
                if (d.sprite == bar.get()) it = &d;
            ASSERT_NE(it, nullptr);
            ASSERT_EQ(it->def->shape, engine::SpriteShape::Triangle);
            // The tip is the middle of the picture's top edge, the base its bottom.
            const float cx = (it->x0 + it->x1) * 0.5f;
            const engine::Vec3 tip = it->world.Apply({cx, it->y1, 0.0f});
            const engine::Vec3 base = it->world.Apply({cx, it->y0, 0.0f});
            const float pointing = std::atan2(tip.y - base.y, tip.x - base.x);
            // Toward the item, seen from where the arrow stands.
            const engine::Vec3 at = bar->transform()->position();
            float want = -1.0f;
            float best = 1e9f;
            for (int i = 0; i < 4; ++i) {
                const float r = degs[i] * 3.14159265f / 180.0f;
                const engine::Vec2 iw = Manager::ConvWorldPos(m + engine::Vec2{std::cos(r) * 20.0f, std::sin(r) * 20.0f});
                const float from_mole = std::atan2(at.y - mw.y, at.x - mw.x);
                const float d = std::abs(std::remainder(from_mole - std::atan2(iw.y - mw.y, iw.x - mw.x), 6.2831853f));
                if (d < best) {
                    best = d;
                    want = std::atan2(iw.y - at.y, iw.x - at.x);
                }
            }
            EXPECT_LT(std::abs(std::remainder(pointing - want, 6.2831853f)), 0.1f)
                << "arrow at " << e.anim->localEulerZ() << " degrees points at " << pointing * 57.29578f;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 12);  // three bars on each arrow at this range
}

TEST_F(RadarTest, HoldChargesTheStomachShowsTheHintOnceAndDigsNothing) {
    Smell(1);
    Put(I::Marble_0, Pos() + engine::Vec2{6.0f, 0.0f});
    const int stomach = data->status.stomach;
    const int dug = topo->hole_count;
    const engine::Vec2 at = Pos() + engine::Vec2{-2.0f, -4.0f};
    // 0.2 s to open, then 2.5 s open: charged after more than 1 s, twice.
    Hold(at, 0.2f + 2.5f);
    EXPECT_EQ(data->status.stomach, stomach - 2);
    EXPECT_FALSE(radar->IsOpen());
    // The first-use hint: a stomach point went while an arrow showed.
    ASSERT_TRUE(Common::Message::IsOpen());
    EXPECT_FALSE(data->IsAcheved(Data::Key::HelpSmell));
    ASSERT_TRUE(CloseMessages());
    EXPECT_TRUE(data->IsAcheved(Data::Key::HelpSmell));
    EXPECT_EQ(Data::GetInt(Data::Prefix::KEY, 0, {static_cast<int>(Data::Key::HelpSmell)}), 1);
    Frames(140);
    EXPECT_EQ(topo->hole_count, dug);

    // A short hold (released within the tap window) opens and closes the radar;
    // its release is no tap on the field.
    Hold(at, 0.35f);
    EXPECT_FALSE(Common::Message::IsOpen());
    EXPECT_FALSE(mole->HasPoint());
    Frames(140);
    EXPECT_EQ(topo->hole_count, dug);
    EXPECT_TRUE(NewNodes().empty());
}

TEST_F(RadarTest, ForceHideShowsNoHint) {
    Smell(1);
    Put(I::Marble_0, Pos() + engine::Vec2{6.0f, 0.0f});
    const engine::Vec2 at = Pos() + engine::Vec2{-2.0f, -4.0f};
    Hold(at, 1.5f, 0.0f, false);
    ASSERT_TRUE(radar->IsOpen());
    ASSERT_TRUE(radar->use_stamina);
    SearchItem::ForceHide();
    EXPECT_FALSE(radar->IsOpen());
    EXPECT_FALSE(Common::Message::IsOpen());
    engine::Input::QueueRelease(Screen(at));
    Frames(1);
    EXPECT_FALSE(Common::Message::IsOpen());
}

}  // namespace
