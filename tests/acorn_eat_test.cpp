// The mole eating acorns, and acorns cleared for a new item.
#include "acorn_fixture.h"
#include "texts/TextAsset.h"
#include "town/Bonus.h"
#include "ui/BonusView.h"
#include "ui/Message.h"

namespace {
// Searched afresh from the Manager's transform down on each call, so a view made since the last
// call is included.
std::vector<BonusView*> Views() {
    std::vector<BonusView*> out;
    Manager::instance->transform()->GetComponentsInChildren<BonusView>(out);
    return out;
}
}  // namespace

TEST_F(AcornTest, WalkingMoleEatsTheAcornOnItsWayAndShowsItsBonus) {
    struct Case {
        Acorn::Type type;
        Bonus::Type bonus;
        bool message_open;  // another message is up when it eats
    };
    for (Case c : {Case{Acorn::Type::Normal, Bonus::Type::Acorn, false}, Case{Acorn::Type::Gold, Bonus::Type::GoldAcorn, false},
                   Case{Acorn::Type::Rainbow, Bonus::Type::RainbowAcorn, true}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // BootTunnel is used directly because BootAcorns would also call Manager::SetUI, and in
        // screen mode the field step stands still. Here the game itself has to walk the mole over
        // the acorn, which lies on the third of six points one unit apart.
        BootTunnel({{10.0f, -5.0f}, {11.0f, -5.0f}, {12.0f, -5.0f}, {13.0f, -5.0f}, {14.0f, -5.0f}, {15.0f, -5.0f}});
        Acorn::ResetForTests();
        Acorn::Init();
        const engine::Vec2 at{12.0f, -5.0f};
        Acorn* a = Put(at, c.type, Acorn::ground_list);
        // The handle goes empty when the acorn is destroyed, so the wait below can poll it without
        // touching the raw pointer.
        engine::Handle<Acorn> h(a);
        if (c.message_open) {
            // A box up while the mole walks on: its screen mode lifted again.
            Common::Message::Show({"busy"}, {0.0f, 0.0f}, nullptr);
            Manager::UnsetUI();
        }
        ASSERT_TRUE(mole->TargetNode(tunnel.front()->id));
        ASSERT_TRUE(RunUntil([&] { return !h; }, 600));
        EXPECT_TRUE(Acorn::ground_list.empty());
        bool shown = false;
        for (BonusView* v : Views())
            shown |= v->type == c.bonus && v->transform()->localPosition().xy() == at;
        EXPECT_TRUE(shown);

        // The first acorn's help half a second later, unless a message is up;
        // closing it marks the help as seen.
        Frames(40);
        // Forty frames of 1/70 s are about 0.57 s, just past the half second.
        if (c.message_open) {
            EXPECT_EQ(Common::Message::Pages(), std::vector<std::string>{"busy"});
            EXPECT_FALSE(Common::Message::reserved);
            EXPECT_FALSE(data->IsAcheved(Data::Key::HelpAcorn));
        } else {
            ASSERT_TRUE(Common::Message::IsOpen());
            EXPECT_EQ(Common::Message::Pages(), TextAsset::GetMsg(TextAsset::Msg::Acorn));
            ASSERT_TRUE(CloseMessages());
            EXPECT_TRUE(data->IsAcheved(Data::Key::HelpAcorn));
        }
        // Same order as the fixture's TearDown: the game goes first, then the static acorn lists,
        // so the next kind starts from a new boot.
        ResetGameForTests();
        Acorn::ResetForTests();
    }
}

TEST_F(AcornTest, ContactEatsFromBeakOrHeadWithinOneUnit) {
    BootAcorns();
    // Two units apart, so each acorn is near one point only: the silver one is 0.99 from the beak.
    const engine::Vec2 beak{20.0f, -8.0f}, head{22.0f, -8.0f};
    Put({20.0f, -8.99f}, Acorn::Type::Silver);
    Put({22.0f, -7.0f}, Acorn::Type::Gold);  // exactly 1 from the head: too far
    // Starts away from zero so that the second call, which finds nothing, is seen to reset it.
    engine::Vec2 pos{5.0f, 5.0f};
    EXPECT_EQ(Acorn::Contact(beak, head, pos), Bonus::Type::SilverAcorn);
    EXPECT_EQ(pos, (engine::Vec2{20.0f, -8.99f}));
    EXPECT_EQ(Acorn::Contact(beak, head, pos), Bonus::Type::None);
    EXPECT_EQ(pos, (engine::Vec2{0.0f, 0.0f}));
    EXPECT_EQ(Acorn::list.size(), 1u);
}

TEST_F(AcornTest, NewItemClearsSoilAcornsWithinThreeUnits) {
    BootAcorns();
    const engine::Vec2 item{30.0f, -10.0f};
    // Exactly 3 units from the item, so it stays; the one at 32.9 is 2.9 away and goes.
    Acorn* kept = Put({33.0f, -10.0f});
    Put({32.9f, -10.0f});
    // Lies right on the item yet survives, because only the soil list is cleared.
    Acorn* surface = Put({30.0f, -10.0f}, Acorn::Type::Normal, Acorn::ground_list);
    Acorn::ForceRemoved(item);
    ASSERT_EQ(Acorn::list.size(), 1u);
    EXPECT_EQ(Acorn::list.front().get(), kept);
    ASSERT_EQ(Acorn::ground_list.size(), 1u);
    EXPECT_EQ(Acorn::ground_list.front().get(), surface);
}
