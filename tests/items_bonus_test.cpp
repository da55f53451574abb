// Bonuses picked up on tunnel nodes and the tutorials offered at the end of a walk.
#include "items_support.h"
#include "texts/TextAsset.h"
#include "town/Bonus.h"
#include "ui/Message.h"

// Each case hangs one bonus on a node and lets FindBonus decide. Taken means that Bonus::current
// is cleared, the node is empty and status.bonus holds the kind; a refused bonus leaves the first
// two alone and status.bonus at None.
TEST_F(ItemsTest, BonusOnTheMolesNodeOrAtItsHeadIsTaken) {
    using B = Bonus::Type;
    struct Case {
        const char* name;
        B kind;
        bool far;  // on the first node of the tunnel, away from the mole
        bool taken;
    };
    const Case cases[] = {
        {"almond underfoot", B::Almond, false, true},
        {"larva underfoot", B::Larva, false, true},
        {"almond out of reach", B::Almond, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BootTunnel({{4.0f, -8.0f}, {5.0f, -8.0f}, {6.0f, -8.0f}, {7.0f, -8.0f}, {8.0f, -8.0f}});
        // The front node at x = 4 lies four units from the back one at x = 8, which is enough to
        // be out of reach.
        Hole* on = c.far ? tunnel.front() : tunnel.back();
        Bonus* b = on->AddBonus();
        ASSERT_NE(b, nullptr);
        b->type = c.kind;
        // Must point at the bonus before the call, since a null current afterwards is read as
        // taken.
        Bonus::current = b;
        mole->FindBonus();
        EXPECT_EQ(Bonus::current == nullptr, c.taken);
        EXPECT_EQ(on->GetBonus() == nullptr, c.taken);
        EXPECT_EQ(data->status.bonus, c.taken ? c.kind : B::None);
        // TearDown runs only after the last case, so the pool is emptied here before the next boot
        // can draw from it.
        DropBonusPool();
        if (c.taken) {
            EXPECT_FLOAT_EQ(data->status.bonus_time, 30.0f);
        }
        ResetGameForTests();
    }
}

TEST_F(ItemsTest, EndOfWalkOffersOneTutorialByTheFlags) {
    using K = Data::Key;
    using Msg = TextAsset::Msg;
    struct Case {
        const char* name;
        std::vector<K> keys;
        int nail;
        Msg shown;  // Max: none
        bool deter;
    };
    const std::vector<K> all{K::GetMap, K::HelpParameter, K::GetClothes, K::HelpDailyBonus};
    // The rows follow the order of the offers. The last two differ only in the nail, 4 against 3,
    // so the nail alone decides whether the acorn message comes.
    const Case cases[] = {
        {"before the map", {K::GetClothes}, 4, Msg::Max, false},
        {"abilities first", {K::GetMap}, 4, Msg::HelpParameter, false},
        {"then the daily bonus", {K::GetMap, K::HelpParameter, K::GetClothes}, 4, Msg::LoginBonus, true},
        {"then more acorns", all, 4, Msg::MoreAcorn, false},
        {"not with a weak nail", all, 3, Msg::Max, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BootTunnel({{10.0f, -8.0f}, {11.0f, -8.0f}});
        for (K k : c.keys) data->SetAchieved(k);
        // These values, and the acorn total below, are the same in each row, which leaves the
        // flags and the nail to explain the outcome.
        data->ability.acorn = 1;
        data->ability.speed = 4;
        data->ability.nail = c.nail;
        data->status.total_acorn.val(201);
        mole->HelpParameterOrBonus();
        EXPECT_EQ(Common::Message::IsOpen(), c.shown != Msg::Max);
        if (c.shown != Msg::Max) {
            EXPECT_EQ(Common::Message::Pages(), TextAsset::GetMsg(c.shown));
        }
        // Of the three messages, only the daily bonus one leaves the deter state on.
        EXPECT_EQ(Data::IsDeter(), c.deter);
        if (c.shown == Msg::HelpParameter) {
            // Closing it sets the flag.
            ASSERT_TRUE(CloseMessages());
            EXPECT_TRUE(data->IsAcheved(K::HelpParameter));
        }
        ResetGameForTests();
    }
}
