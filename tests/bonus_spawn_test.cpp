// Bonuses put out on tunnel nodes, the countdown of the active bonus and the
// effects shown on the mole while one runs.
#include "core/PlayerPrefs.h"
#include "items_support.h"
#include "town/Bonus.h"
#include "town/EffectBonus.h"
#include "ui/UIStomach.h"

namespace {

class BonusSpawnTest : public ItemsTest {
protected:
    static constexpr float Dt = 0.05f;

    static constexpr int Far = 6;

    // A tunnel of `count` passage nodes: the first `Far` more than 5 units from
    // the mole, the others packed within 5 units of it on the last. The field
    // step is off so that the case runs the bonus step itself.
    void BootNodes(int count, bool help_parameter) {
        std::vector<engine::Vec2> points;
        for (int i = 0; i < count; ++i)
            points.push_back({i < Far ? static_cast<float>(i) : 8.0f + 0.25f * static_cast<float>(i - Far), -8.0f});
        BootTunnel(points);
        ASSERT_EQ(topo->hole_count, count);
        if (help_parameter) data->SetAchieved(Data::Key::HelpParameter);
        Manager::SetUI();
        Bonus::elapsed_time = 0.0f;
        Bonus::expire_time = 10.0f;
    }
    void Step() {
        Frames(1, Dt);
        Bonus::Update(topo);
    }
    // Steps until a bonus lies on a node, at most `seconds`; true when one does.
    bool StepUntilBonus(float seconds) {
        for (float t = 0.0f; t < seconds; t += Dt) {
            if (Bonus::current) return true;
            Step();
        }
        return Bonus::current != nullptr;
    }
};

TEST_F(BonusSpawnTest, BonusGoesOnAFarPassageNodeOnceTheClockRunsOut) {
    struct Case {
        const char* name;
        int nodes;
        bool help_parameter;
        bool spawns;
    };
    const Case cases[] = {
        {"19 dug nodes", 19, true, false},
        {"before the ability help", 20, false, false},
        {"20 dug nodes after the help", 20, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BootNodes(c.nodes, c.help_parameter);
        // Not before the clock reaches its target.
        for (int i = 0; i < 190; ++i) Step();
        EXPECT_EQ(Bonus::current, nullptr);
        EXPECT_NEAR(Bonus::elapsed_time, c.spawns ? 9.5f : 0.0f, 1e-3f);
        if (!c.spawns) {
            EXPECT_FALSE(StepUntilBonus(60.0f));
            EXPECT_EQ(Bonus::elapsed_time, 0.0f);
            DropBonusPool();
            ResetGameForTests();
            continue;
        }
        // Draws that miss (other kinds of node, or too near the mole) only try
        // again; several bonuses in turn all land on far passage nodes.
        Topology::NodeUnit* unit = nullptr;
        Bonus* b = nullptr;
        for (int round = 0; round < 5; ++round) {
            SCOPED_TRACE(round);
            if (unit) {
                unit->node->DestoryBonus();
                Bonus::current = nullptr;
                Bonus::elapsed_time = Bonus::expire_time;
            }
            ASSERT_TRUE(StepUntilBonus(200.0f));
            b = Bonus::current;
            unit = topo->Get(b->node);
            ASSERT_NE(unit, nullptr);
            EXPECT_EQ(unit->type(), Node::Type::Passage);
            EXPECT_GE(engine::Vec2::Distance(unit->pos(), topo->LocalPos(mole)), 5.0f);
            EXPECT_LT(std::find_if(tunnel.begin(), tunnel.end(), [&](Hole* h) { return h->id == unit->id(); }) -
                          tunnel.begin(),
                      Far);
            EXPECT_EQ(unit->node->GetBonus(), b);
            EXPECT_TRUE(b->type == Bonus::Type::Almond || b->type == Bonus::Type::Larva);
            EXPECT_EQ(data->status.bonus_count, 1);
            EXPECT_EQ(Bonus::elapsed_time, 0.0f);
            EXPECT_GE(Bonus::expire_time, 20.0f);
            EXPECT_LT(Bonus::expire_time, 40.0f);
        }
        // The clock stands while a bonus lies on a node or one is active.
        for (int i = 0; i < 20; ++i) Step();
        EXPECT_EQ(Bonus::elapsed_time, 0.0f);
        EXPECT_EQ(Bonus::current, b);
        unit->node->DestoryBonus();
        Bonus::current = nullptr;
        data->SetBonus(Bonus::Type::Almond, 30.0f);
        for (int i = 0; i < 20; ++i) Step();
        EXPECT_EQ(Bonus::elapsed_time, 0.0f);
        EXPECT_EQ(Bonus::current, nullptr);
        DropBonusPool();
        ResetGameForTests();
    }
}

TEST_F(BonusSpawnTest, ActiveBonusCountsDownAndEnds) {
    using B = Bonus::Type;
    struct Case {
        B kind;
        float time;
        B after;
        float left;
        bool lock_after;
    };
    const Case cases[] = {
        {B::Almond, 0.02f, B::None, 0.0f, true},  // an almond leaves the gauge's icon alone
        {B::Larva, 0.02f, B::None, 0.0f, false},
        {B::Larva, 1.0f, B::Larva, 0.95f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        BootNodes(5, true);
        engine::Object* gauge_obj = engine::World::CreateObject("stomach", UI::instance->transform());
        UI::instance->ui_stomach = gauge_obj->AddComponent<UIStomach>();
        UI::GetStomach()->SetLockIcon();
        data->SetBonus(c.kind, c.time);
        Step();
        EXPECT_EQ(data->status.bonus, c.after);
        EXPECT_NEAR(data->status.bonus_time, c.left, 1e-4f);
        EXPECT_NEAR(std::stof(Nimbrel::PlayerPrefs::GetString("BONUS_TIME", "-1")), c.left, 1e-4f);
        EXPECT_EQ(UI::GetStomach()->lock_icon, c.lock_after);
        DropBonusPool();
        ResetGameForTests();
    }
}

TEST_F(BonusSpawnTest, EffectShowsWhileItsKindIsActive) {
    using B = Bonus::Type;
    BootNodes(5, true);
    auto make = [&](B kind) {
        engine::Object* o = engine::World::CreateObject("effect", Manager::instance->transform());
        auto* e = o->AddComponent<EffectBonus>();
        e->bonus = kind;
        e->Init(mole);
        return e;
    };
    EffectBonus* larva = make(B::Larva);
    EffectBonus* almond = make(B::Almond);
    EffectBonus* unset = make(B::None);
    struct Case {
        B active;
        bool larva_on, almond_on;
    };
    for (Case c : {Case{B::Larva, true, false}, Case{B::Almond, false, true}, Case{B::None, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.active));
        data->status.bonus = c.active;
        Frames(2, Dt);
        EXPECT_EQ(larva->gameObject()->activeSelf(), c.larva_on);
        EXPECT_EQ(almond->gameObject()->activeSelf(), c.almond_on);
        EXPECT_FALSE(unset->gameObject()->activeSelf());
        if (c.larva_on) {
            const engine::Vec3 m = mole->transform()->position(), e = larva->transform()->position();
            EXPECT_NEAR(e.x, m.x, 1e-4f);
            EXPECT_NEAR(e.y, m.y + 1.0f, 1e-4f);
        }
    }
}

}  // namespace
