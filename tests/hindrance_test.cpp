// Hindrances in the town: removed at start once open, opened by found items with the
// spots they guard, their condition panel, and the map rectangles dug into.
#include <algorithm>

#include "core/Utils.h"
#include "dig_support.h"
#include "engine/Components.h"
#include "engine/TextMeasure.h"
#include "texts/TextAsset.h"
#include "town/Hindrance.h"
#include "town/Obstacles.h"
#include "ui/CustomText.h"
#include "ui/Number.h"
#include "world/Ground.h"

namespace {

using H = Hindrance::Type;
using V = engine::Vec2;

// Drives the hindrances through found, which stands in for the real item count: a test sets it and
// then boots or calls SetHindrance or MonitorHindrance.
class HindranceTest : public DigTest {
protected:
    int found = 0;
    void SetUp() override {
        DigTest::SetUp();
        // Both are static and outlive a test, so a changed rectangle table or count would leak
        // into the next one unless TearDown puts them back.
        saved_count_ = Hindrance::found_item_count;
        saved_rects_ = Hindrance::MapHindrances;
        // The function captures the fixture itself. It reads found at call time, so later changes
        // count, and it must be replaced before the fixture is destroyed.
        Hindrance::found_item_count = [this] { return found; };
    }
    void TearDown() override {
        // The panel goes first, while the game it belongs to is still up; the base class tears
        // down last.
        Hindrance::cond.reset();
        Hindrance::found_item_count = saved_count_;
        Hindrance::MapHindrances = saved_rects_;
        DigTest::TearDown();
    }
    // Gives null once a kind has been removed, which is how the tests tell an open hindrance from
    // a closed one.
    Hindrance* Standing(H type) const {
        for (auto& h : topo->hindrances)
            if (h && h->type == type) return h.get();
        return nullptr;
    }
    // Compares addresses only and never reads through shape, so a pointer taken before the
    // hindrance opened can still be passed afterwards.
    bool HasShape(const engine::Object* shape) const {
        return std::any_of(topo->obstacles.begin(), topo->obstacles.end(),
                           [shape](const auto& o) { return o && o->gameObject() == shape; });
    }
    // Ground spots and indoor nodes of the scene a kind guards.
    std::vector<Topology::NodeUnit*> Guarded(H type, Node::Type kind) const {
        // The kind picks ground spots or indoor nodes; any other kind gives an empty list.
        std::vector<Topology::NodeUnit*> out;
        for (auto& [id, u] : topo->nodes) {
            Hole* n = u->node.get();
            if (auto* g = dynamic_cast<Ground*>(n); g && kind == Node::Type::Ground && g->cond == type)
                out.push_back(u.get());
            if (auto* in = dynamic_cast<Indoor*>(n); in && kind == Node::Type::Indoor && in->cond == type)
                out.push_back(u.get());
        }
        return out;
    }
    // The path is relative to the hindrance branch of the scene. Null means the object is gone.
    engine::Object* Scene(const std::string& path) const {
        return Manager::instance->transform()->Find("Topology/Hindrance/" + path);
    }

private:
    std::function<int()> saved_count_;
    std::map<H, Utils::Corner> saved_rects_;
};

TEST_F(HindranceTest, OpenAtStartIsRemovedBeforeTheNodesAreSetUp) {
    // Set before the boot, because the removal under test happens during start.
    found = 37;  // Buckect, Tricycle, SleepingCat, ForestSquirrel, ForestRockUpper, StoreCart, Tire, Basement, ForestPipe
    BootMole();
    const std::pair<H, const char*> open[] = {
        {H::Buckect, "Buckect"}, {H::SleepingCat, "SleepingCat"}, {H::Basement, "Basement"}, {H::ForestPipe, "ForestPipe"}};
    for (auto [kind, name] : open) {
        EXPECT_EQ(Standing(kind), nullptr) << name;
        EXPECT_EQ(Scene(std::string("hindrance_") + name), nullptr) << name;
    }
    EXPECT_EQ(Scene("shape_ForestPipe"), nullptr);
    // Still short: set up, its shape blocking digging.
    Hindrance* lower = Standing(H::ForestRockLower);
    ASSERT_NE(lower, nullptr);
    EXPECT_TRUE(HasShape(Scene("shape_ForestRockLower")));
    EXPECT_TRUE(lower->circle.has_value());
    // The nine kinds named above are gone from the list, not left as empty slots: 23 - 9 = 14
    // remain.
    EXPECT_EQ(topo->hindrances.size(), 23u - 9u);

    // The spots of the open ones are free stops and their indoor nodes joined their area from the start.
    for (auto* u : Guarded(H::Buckect, Node::Type::Ground)) EXPECT_TRUE(topo->free_stop_nodes.Find(u->id()));
    // Equal sizes mean that the area holds as many nodes as this hindrance guards, so none was
    // left out at start.
    EXPECT_EQ(topo->indoors[static_cast<size_t>(Indoor::Area::Basement)].size(),
              Guarded(H::Basement, Node::Type::Indoor).size());
    // The counter-example: this kind is still closed at 37, so its nodes must not have joined
    // their area.
    for (auto* u : Guarded(H::StoreB1FL, Node::Type::Indoor))
        EXPECT_FALSE(topo->indoors[static_cast<size_t>(Indoor::Area::StoreB1F_L)].Find(u->id()));
}

TEST_F(HindranceTest, EnoughItemsOpenTheHindranceWithItsSpotsAndArea) {
    BootMole();
    // Collected while both hindrances still stand; found is 0 during this boot, so nothing has
    // opened yet.
    const auto guarded_ground = Guarded(H::Buckect, Node::Type::Ground);
    const auto guarded_basement = Guarded(H::Basement, Node::Type::Indoor);
    ASSERT_FALSE(guarded_ground.empty());
    ASSERT_EQ(guarded_basement.size(), 17u);
    const auto basement = static_cast<size_t>(Indoor::Area::Basement);
    for (auto* u : guarded_ground) EXPECT_FALSE(topo->free_stop_nodes.Find(u->id()));
    EXPECT_TRUE(topo->indoors[basement].empty());
    // Kept now, because the path lookup gives null once the shape has been removed.
    engine::Object* pipe_shape = Scene("shape_ForestPipe");
    ASSERT_TRUE(HasShape(pipe_shape));

    // One short of the 37 that Basement needs but enough for Buckect, so a single call must open
    // one and leave the other.
    found = 36;
    topo->SetHindrance();
    EXPECT_NE(Standing(H::Basement), nullptr);
    EXPECT_EQ(Standing(H::Buckect), nullptr);
    for (auto* u : guarded_ground) EXPECT_TRUE(topo->free_stop_nodes.Find(u->id()));
    // The spot's saved record must change as well as the live topology.
    EXPECT_TRUE(data->areas[0].nodes.at(guarded_ground.front()->id()).can_free_stop);

    found = 37;
    topo->SetHindrance();
    EXPECT_EQ(Standing(H::Basement), nullptr);
    EXPECT_EQ(topo->indoors[basement].size(), 17u);
    // The obstacle is out of the list as soon as SetHindrance returns; the scene objects are
    // looked up only after a frame has run.
    EXPECT_FALSE(HasShape(pipe_shape));
    Frames(1);
    EXPECT_EQ(Scene("hindrance_Basement"), nullptr);
    EXPECT_EQ(Scene("shape_ForestPipe"), nullptr);
}

TEST_F(HindranceTest, PanelOpensOncePerVisitOfTheTriggerCircle) {
    Hindrance* h = nullptr;
    BootTunnel({{128.0f, -17.5f}, {119.0f, -21.5f}});  // the second by ForestRockUpper's rock
    h = Standing(H::ForestRockUpper);
    ASSERT_NE(h, nullptr);
    const auto beak = [&] { return mole->Parts(MoleParts::Type::Beak)->Mpos(); };
    // The beak starts inside the circle, so the missing panel below can only come from the missing
    // target.
    ASSERT_TRUE(h->IsOverlap(beak()));

    // Without a tapped target the mole digs past quietly.
    mole->SetPoint(false, {});
    topo->MonitorHindrance();
    EXPECT_FALSE(Hindrance::cond);

    mole->SetPoint(true, {125.0f, -21.5f});
    found = 12;
    topo->MonitorHindrance();
    ASSERT_TRUE(Hindrance::cond);
    EXPECT_EQ(Hindrance::cond->hindrance.get(), h);
    EXPECT_FALSE(mole->running);
    ASSERT_TRUE(Hindrance::cond->num_0 && Hindrance::cond->num_1 && Hindrance::cond->name);
    // The first number is the count found, the second the count this kind needs: 12 of 28.
    EXPECT_EQ(Hindrance::cond->num_0->shown, 12);
    EXPECT_EQ(Hindrance::cond->num_1->shown, 28);
    EXPECT_EQ(engine::TextMeasure::PlainText(Hindrance::cond->name->text->text),
              TextAsset::GetHindranceName(H::ForestRockUpper));
    engine::Object* panel = Hindrance::cond->obj.get();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->localPosition().y, 2.84f);
    Frames(30);
    EXPECT_EQ(panel->localScale().x, 1.0f);  // scaled in

    // One panel at a time, even from a popup tap.
    h->ShowCond(true);
    EXPECT_EQ(Hindrance::cond->obj.get(), panel);

    Hindrance::cond->RemoveCond();
    EXPECT_FALSE(Hindrance::cond);
    EXPECT_TRUE(mole->running);
    // Closing the panel also records in the save data that this kind's condition has been shown.
    EXPECT_EQ(data->chk_hindrances[static_cast<size_t>(H::ForestRockUpper)], 1);
    // Still inside: no second panel until the beak has left the circle.
    topo->MonitorHindrance();
    EXPECT_FALSE(Hindrance::cond);
    // Puts the mole at the tunnel's other end, outside the circle. The target is set again after
    // each move, so that a missing panel is due to the position alone.
    mole->Cleanup(tunnel.front()->id);
    ASSERT_FALSE(h->IsOverlap(beak()));
    mole->SetPoint(true, {125.0f, -21.5f});
    // This call, made with the beak outside, is what clears within. Without it the return to the
    // circle would not count as a new visit.
    topo->MonitorHindrance();
    EXPECT_FALSE(h->within);
    EXPECT_FALSE(Hindrance::cond);
    mole->Cleanup(tunnel.back()->id);
    mole->SetPoint(true, {125.0f, -21.5f});
    topo->MonitorHindrance();
    EXPECT_TRUE(Hindrance::cond);
}

// Each kind's panel opens at its own offset from the hindrance, and the camera
// aims at the hindrance moved by the kind's camera offset.
TEST_F(HindranceTest, PanelAndCameraSitAtTheKindsOffsets) {
    BootMole();
    // Messages left from the boot are closed first, so that none is open while the panels are
    // measured.
    ASSERT_TRUE(CloseMessages());
    struct Row {
        H type;
        V panel, camera;
    } rows[] = {{H::SleepingCat, {0, 3.5f}, {0, -1.15f}}, {H::Buckect, {0, 4.8f}, {0, 0.42f}},
                {H::ForestPipe, {-2.5f, 0}, {-2.5f, 0}},  {H::ForestRockUpper, {0, 2.84f}, {0, 0}},
                {H::CaveSand, {1, 5}, {1, 0}},            {H::SeaCalm, {0, 0}, {0, 0}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.type));
        Hindrance* h = Standing(row.type);
        ASSERT_NE(h, nullptr);
        // Opens the panel directly, so the mole need not stand near each hindrance.
        h->ShowCond(true);
        ASSERT_TRUE(Hindrance::cond);
        ASSERT_NE(Hindrance::cond->obj.get(), nullptr);
        const engine::Vec3 panel = Hindrance::cond->obj->localPosition();
        EXPECT_FLOAT_EQ(panel.x, row.panel.x);
        EXPECT_FLOAT_EQ(panel.y, row.panel.y);
        const engine::Vec2 at = h->transform()->localPosition().xy();
        const engine::Vec2 aim = h->GetCameraPos();
        // The camera offset is added to the hindrance's own position: SleepingCat at (x, y) is
        // aimed at (x, y - 1.15).
        EXPECT_FLOAT_EQ(aim.x, at.x + row.camera.x);
        EXPECT_FLOAT_EQ(aim.y, at.y + row.camera.y);
        // Only one panel can be open, so one left here would make the next row measure this row's
        // panel.
        Hindrance::cond->RemoveCond();
        ASSERT_FALSE(Hindrance::cond);
    }
}

// ForestRockUpper's map rectangle: x 110 to 130, y -26 to -17.
TEST_F(HindranceTest, DiggingIntoAMapRectangleAfterItsCountReleasesItForGood) {
    const auto upper = static_cast<size_t>(H::ForestRockUpper);
    // One below the needed 28, then exactly 28. The order matters: the save of the second pass is
    // the one read back after the loop.
    for (int count : {27, 28}) {
        SCOPED_TRACE(count);
        found = count;
        // The tunnel lies right of the rectangle's edge at x 130 and at a height within it, so
        // digging left to x 127 must cross that edge.
        BootTunnel({{134.0f, -18.0f}, {133.0f, -18.0f}});
        Tap({127.0f, -18.0f});
        ASSERT_TRUE(RunUntil([&] { return mole->mode == Mole::Mode::Free && mole->state == Mole::State::Stay; }, 3000));
        // Proves that the mole really got inside; otherwise an unset flag at 27 would show
        // nothing.
        ASSERT_LT(Pos().x, 130.0f);
        EXPECT_EQ(data->map_hindrances[upper], count >= 28 ? 1 : 0);
        EXPECT_EQ(Hindrance::MapHindrances.contains(H::ForestRockUpper), count < 28);
        // Clears the game and its data directory for the second pass. After 28 both are kept,
        // since the restart below needs that save.
        if (count < 28) {
            ResetGameForTests();
            std::filesystem::remove_all(dir);
            std::filesystem::create_directories(dir);
        }
    }
    // A later start reads the flag back and keeps the rectangle out.
    Data::Flush();
    ResetGameForTests();
    // The pass with 28 took the rectangle out of the static table, so it is put back by hand as
    // left, right, top, bottom. Without this the last check would hold even if the saved flag were
    // never read.
    Hindrance::MapHindrances = {{H::ForestRockUpper, {110.0f, 130.0f, -17.0f, -26.0f}}};
    BootMole();
    EXPECT_EQ(data->map_hindrances[upper], 1);
    EXPECT_FALSE(Hindrance::MapHindrances.contains(H::ForestRockUpper));
}

}  // namespace
