// Prize views: the picture's glide and glow, the flying acorns they send and the
// acorn counter those acorns land on.
#include <algorithm>
#include <map>

#include "acorn_fixture.h"
#include "media/SoundManager.h"
#include "services/GameCenterManager.h"
#include "texts/TextAsset.h"
#include "town/Bonus.h"
#include "ui/BonusView.h"
#include "ui/IrisOut.h"
#include "ui/Message.h"
#include "ui/UIAcorn.h"
#include "ui/UIAcornObject.h"

namespace {

class BonusViewTest : public AcornTest {
protected:
    static std::vector<BonusView*> Views() {
        std::vector<BonusView*> out;
        Manager::instance->transform()->GetComponentsInChildren<BonusView>(out);
        return out;
    }

    // What one run of the views showed, frame by frame.
    struct Run {
        int frames = 0;
        std::vector<int> sends;       // frame of each acorn sent
        std::vector<int> balances;    // balance after each frame
        std::vector<int> landed;      // acorns landed by the end of each frame
        bool posts_follow_balance = true;
        int posts = 0;
        int most_acorn_objects = 0;   // made by one view at once
        std::vector<engine::Handle<UIAcornObject>> seen;
    };

    // Steps until no view is left, at most `limit` frames.
    Run RunViews(int limit = 2000) {
        Run r;
        std::map<BonusView*, int> left;
        const int posts0 = GameCenterManager::sent_count;
        int posts_before = posts0;
        for (; r.frames < limit && !Views().empty(); ++r.frames) {
            for (BonusView* v : Views()) left.try_emplace(v, v->acorn_count);
            Frames(1, Dt);
            int flying = 0;
            for (BonusView* v : Views()) {
                flying += static_cast<int>(v->acorns.size());
                for (int i = v->acorn_count; i < left[v]; ++i) r.sends.push_back(r.frames);
                left[v] = v->acorn_count;
                r.most_acorn_objects = std::max(r.most_acorn_objects, v->MadeCount());
                for (auto& a : v->acorns) r.seen.push_back(a);
            }
            r.balances.push_back(data->GetAcorn());
            r.landed.push_back(static_cast<int>(r.sends.size()) - flying);
            if (GameCenterManager::sent_count != posts_before) {
                r.posts_follow_balance &= GameCenterManager::last_score == data->GetAcorn();
                posts_before = GameCenterManager::sent_count;
            }
        }
        r.posts = GameCenterManager::sent_count - posts0;
        Frames(1, Dt);  // destroys land at the end of a frame
        return r;
    }
};

TEST_F(BonusViewTest, AcornPrizesAddTheirAcornsAsTheyLand) {
    struct Case {
        Bonus::Type kind;
        int gained;
        int posts;
    };
    const Case cases[] = {
        {Bonus::Type::Acorn, 1, 1},
        {Bonus::Type::SilverAcorn, 3, 3},
        {Bonus::Type::GoldAcorn, 10, 10},
        {Bonus::Type::EffectAcorn, 0, 15},
        {Bonus::Type::RainbowAcorn, 30, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        BootAcorns();
        ASSERT_NE(UIAcorn::instance, nullptr);
        UIAcorn::SetAcorn(data->GetAcorn(), 40);
        data->AddAcorn(40);
        Frames(20, Dt);
        const int before = data->GetAcorn();
        BonusView* v = BonusView::Show(c.kind, mole->transform()->localPosition().xy(), -1, -1, -1);
        ASSERT_NE(v, nullptr);
        Run r = RunViews();
        ASSERT_TRUE(Views().empty());

        // One acorn every 0.1 s (two frames) after the first.
        ASSERT_EQ(static_cast<int>(r.sends.size()), BonusView::AcornsOf(c.kind));
        for (size_t i = 1; i < r.sends.size(); ++i) EXPECT_EQ(r.sends[i] - r.sends[i - 1], 2) << i;
        // Each acorn counts when it lands, not when it is sent.
        const int per_acorn = c.kind == Bonus::Type::EffectAcorn ? 0 : 1;
        EXPECT_EQ(r.landed[r.sends.front()], 0);
        for (size_t i = 0; i < r.balances.size(); ++i)
            EXPECT_EQ(r.balances[i], before + per_acorn * r.landed[i]) << "frame " << i;
        EXPECT_EQ(data->GetAcorn(), before + c.gained);
        EXPECT_EQ(r.posts, c.posts);
        EXPECT_TRUE(r.posts_follow_balance);
        // The counter rolls to the balance; a burst leaves it alone.
        Frames(40, Dt);
        EXPECT_EQ(UIAcorn::instance->shown, data->GetAcorn());
        EXPECT_EQ(UIAcorn::instance->counter.reserved_value, 0);
        // Landed acorns are reused, and none outlives its view.
        if (BonusView::AcornsOf(c.kind) >= 10) {
            EXPECT_LT(r.most_acorn_objects, BonusView::AcornsOf(c.kind));
        }
        for (auto& a : r.seen) EXPECT_FALSE(a);
        ResetGameForTests();
    }
}

// The third landing sound needs an acorn that has landed before: the first
// landing of every pooled acorn plays one of the other two.
TEST_F(BonusViewTest, APooledAcornsFirstLandingNeverPlaysTheThirdSound) {
    BootAcorns();
    auto played = [](SoundManager::SeType se) {
        return std::count(SoundManager::played_se.begin(), SoundManager::played_se.end(), se);
    };
    using Se = SoundManager::SeType;
    const auto third = played(Se::Acorn_0);
    const auto landings = played(Se::Acorn_1) + played(Se::Acorn_2);
    // Silver prizes of three acorns, each acorn new: every landing a first one.
    for (int i = 0; i < 12; ++i) {
        ASSERT_NE(BonusView::Show(Bonus::Type::SilverAcorn, mole->transform()->localPosition().xy(), -1, -1, -1),
                  nullptr);
        const Run r = RunViews();
        ASSERT_EQ(r.most_acorn_objects, 3);
    }
    EXPECT_EQ(played(Se::Acorn_0), third);
    EXPECT_EQ(played(Se::Acorn_1) + played(Se::Acorn_2), landings + 36);
    // A rainbow prize reuses its acorns, and the reused ones may play it.
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(BonusView::Show(Bonus::Type::RainbowAcorn, mole->transform()->localPosition().xy(), -1, -1, -1),
                  nullptr);
        const Run r = RunViews();
        ASSERT_LT(r.most_acorn_objects, 30);
    }
    EXPECT_GT(played(Se::Acorn_0), third);
}

TEST_F(BonusViewTest, EatenGoldAcornPaysTenAndLeavesNoAcornObjects) {
    BootTunnel({{10.0f, -5.0f}, {11.0f, -5.0f}, {12.0f, -5.0f}, {13.0f, -5.0f}, {14.0f, -5.0f}, {15.0f, -5.0f}});
    Acorn::ResetForTests();
    Acorn::Init();
    data->SetAchieved(Data::Key::HelpAcorn);  // no first-acorn message
    engine::Handle<Acorn> eaten(Put({12.0f, -5.0f}, Acorn::Type::Gold, Acorn::ground_list));
    const int before = data->GetAcorn();
    ASSERT_TRUE(mole->TargetNode(tunnel.front()->id));
    ASSERT_TRUE(RunUntil([&] { return !eaten; }, 600));
    ASSERT_EQ(Views().size(), 1u);
    EXPECT_EQ(Views()[0]->type, Bonus::Type::GoldAcorn);
    Run r = RunViews();
    EXPECT_EQ(data->GetAcorn(), before + 10);
    EXPECT_EQ(r.posts, 10);
    EXPECT_TRUE(r.posts_follow_balance);
    for (auto& a : r.seen) EXPECT_FALSE(a);
    std::vector<UIAcornObject*> left;
    if (engine::Object* holder = Pool::GetHolder()) holder->GetComponentsInChildren<UIAcornObject>(left);
    Manager::instance->transform()->GetComponentsInChildren<UIAcornObject>(left);
    EXPECT_TRUE(left.empty());
}

TEST_F(BonusViewTest, BonusViewGlidesGlowsAndGoesWithoutAcorns) {
    for (Bonus::Type kind : {Bonus::Type::Almond, Bonus::Type::Larva}) {
        SCOPED_TRACE(static_cast<int>(kind));
        BootAcorns();
        const int before = data->GetAcorn();
        const int posts = GameCenterManager::sent_count;
        engine::Handle<BonusView> v(BonusView::Show(kind, {3.0f, -6.0f}, -1, -1, -1));
        ASSERT_TRUE(v);
        engine::Object* pic = v->image->transform();
        engine::Object* glow = v->aftergrow.get();
        const engine::Vec2 start = pic->localPosition().xy();
        ASSERT_GT(engine::Vec2::Distance(start, BonusView::Target), 0.5f);
        Frames(1, Dt);  // the view joins the per-frame pass

        // Up at 3 units a second, never past the target.
        int to_target = 0, at_target = 0;
        float last_y = pic->localPosition().y, turned = 0.0f;
        for (int i = 0; i < 200 && v; ++i) {
            Frames(1, Dt);
            if (!v) break;
            const engine::Vec2 p = pic->localPosition().xy();
            EXPECT_LE(p.y, BonusView::Target.y);
            if (p == BonusView::Target) {
                ++at_target;
                turned = glow->localEulerZ();
            } else {
                ++to_target;
                EXPECT_NEAR(p.y - last_y, 3.0f * Dt, 1e-4f);
            }
            last_y = p.y;
            const float s = glow->localScale().x;
            EXPECT_TRUE(s >= 0.4f - 1e-4f && s <= 0.43f + 1e-4f) << s;
        }
        EXPECT_FALSE(v);
        EXPECT_GE(to_target, 6);
        // Glows 0.3 s at the target, turning, then goes.
        EXPECT_GE(at_target, 5);
        EXPECT_LE(at_target, 7);
        EXPECT_GT(turned, 0.0f);
        EXPECT_EQ(data->GetAcorn(), before);
        EXPECT_EQ(GameCenterManager::sent_count, posts);
        ResetGameForTests();
    }
}

TEST_F(BonusViewTest, LevelUpLessonOpensOnTheLandingThatMakesThree) {
    BootAcorns();
    data->SetAchieved(Data::Key::HelpAcorn);
    ASSERT_EQ(data->GetAcorn(), 0);
    BonusView::Show(Bonus::Type::GoldAcorn, mole->transform()->localPosition().xy(), -1, -1, -1);
    int posts_while_open = 0;
    for (int i = 0; i < 400 && !Views().empty(); ++i) {
        const int posts = GameCenterManager::sent_count;
        const bool open_before = Common::Message::IsOpen();
        Frames(1, Dt);
        // Up from the landing that brings the balance to 3, not before.
        EXPECT_EQ(Common::Message::IsOpen(), data->GetAcorn() >= 3) << data->GetAcorn();
        if (open_before) posts_while_open += GameCenterManager::sent_count - posts;
    }
    ASSERT_TRUE(Common::Message::IsOpen());
    EXPECT_EQ(Common::Message::Pages(), TextAsset::GetMsg(TextAsset::Msg::Levelup));
    EXPECT_EQ(Common::Message::PageIndex(), 0);  // later landings did not open it again
    EXPECT_GT(posts_while_open, 0);
    EXPECT_EQ(data->GetAcorn(), 10);
    EXPECT_TRUE(Data::IsDeter());
    ASSERT_TRUE(CloseMessages());
    // The status guide follows; writes stay held until the status screen first closes.
    EXPECT_TRUE(Common::IrisOut::Exist());
    EXPECT_TRUE(Data::IsDeter());
}

TEST_F(BonusViewTest, CounterRollsWithinTheBalanceLimits) {
    struct Case {
        int balance;
        int change;
        int queued;
    };
    const Case cases[] = {
        {9'999'990, 20, 9},
        {5, -20, -5},
        {100, 250, 250},
    };
    BootAcorns();
    ASSERT_NE(UIAcorn::instance, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        data->status.acorn.val(c.balance);
        UIAcorn::instance->counter.Init(c.balance, [this] { return data->GetAcorn(); }, [](int v) {
            UIAcorn::instance->SetText(v);
        });
        UIAcorn::SetAcorn(data->GetAcorn(), c.change);
        if (c.change > 0) data->AddAcorn(c.change);
        else data->DelAcorn(-c.change);
        EXPECT_EQ(UIAcorn::instance->counter.reserved_value, c.queued);
        Frames(80, Dt);
        EXPECT_EQ(UIAcorn::instance->shown, data->GetAcorn());
        EXPECT_EQ(UIAcorn::instance->shown, c.balance + c.queued);
    }
}

}  // namespace
