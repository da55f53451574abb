// The body rig: mirroring, turns with their clothes frames, part limits,
// the hunger bubble, markers and sounds.
#include "media/SpriteAsset.h"
#include "mole_fixture.h"

#include "media/Sound.h"
#include "media/SoundManager.h"
#include "town/Item.h"
#include "world/Hungry.h"

// Sets the mole's fields by hand and checks how its body rig, clothes, hunger bubble, marker and
// sounds respond. The angle and curve checks call static functions and need no scene; the other
// tests boot one first. Several clear running before they write state or rotate, and then step a
// few frames or call the handler directly. Sounds are read from the static list
// SoundManager::played_se, which grows with each sound and so has to be cleared before a count
// begins.
TEST_F(MoleTest, VerticalAnglesAndCurveMirroring) {
    struct Case {
        float angle;
        bool vertical;
    } cases[] = {{90, true}, {94, true}, {95, false}, {86, true}, {85, false}, {270, true}, {274.9f, true},
                 {265, false}, {0, false}, {180, false}};
    // Vertical means less than 5 degrees away from 90 or 270: 94 and 274.9 count, while 95, 85 and
    // 265 do not.
    for (auto c : cases) EXPECT_EQ(Mole::IsVerticalAngle(c.angle), c.vertical) << c.angle;

    // Upright: a left bend mirrors; mirrored: a right bend rights it.
    EXPECT_EQ(Mole::DecideScaleForCurve(Mole::ScaleR, 0, 30).y, Mole::ScaleL.y);
    // A right bend, from 30 to 0, leaves an upright mole as it is.
    EXPECT_EQ(Mole::DecideScaleForCurve(Mole::ScaleR, 30, 0).y, Mole::ScaleR.y);
    EXPECT_EQ(Mole::DecideScaleForCurve(Mole::ScaleL, 30, 0).y, Mole::ScaleR.y);
    // From 350 to 20 is a left bend of 30 degrees across zero and not a right bend of 330, so the
    // mirrored mole stays mirrored.
    EXPECT_EQ(Mole::DecideScaleForCurve(Mole::ScaleL, 350, 20).y, Mole::ScaleL.y);
}

TEST_F(MoleTest, HeadAndWaistLimits) {
    BootMole();
    mole->SetPartsRotate(MoleParts::Type::Head, -40.0f);
    // The head stops at -25 degrees, which reads as 335.
    EXPECT_NEAR(mole->Parts(MoleParts::Type::Head)->transform()->localEulerZ(), 335.0f, 1e-3);
    mole->SetPartsRotate(MoleParts::Type::Waist, 45.0f);
    // The waist stops at 30 degrees, short of the 45 asked for.
    EXPECT_NEAR(mole->Parts(MoleParts::Type::Waist)->transform()->localEulerZ(), 30.0f, 1e-3);
    EXPECT_EQ(mole->mole_parts.size(), static_cast<size_t>(MoleParts::TypeCount));
    // The parts are kept in the order of their type values, so a type also serves as an index.
    for (int t = 0; t < MoleParts::TypeCount; ++t)
        EXPECT_EQ(static_cast<int>(mole->mole_parts[static_cast<size_t>(t)]->type), t);
}

TEST_F(MoleTest, WalkingBackwardStartsAHorizontalTurnThatSwapsClothesAndMirrors) {
    BootMole();
    mole->running = false;
    engine::Vec2 here = mole->node->MPos();
    // The beak points along +x in the scene pose.
    mole->ForceRotateHorizontal(90, {here.x, here.y + 3.0f});
    EXPECT_EQ(mole->rotate, Mole::Rotate::None);  // 90 degrees is no turn
    // The mole faces +x, so a target to its left at 180 degrees lies behind it and needs a turn.
    mole->ForceRotateHorizontal(180, {here.x - 3.0f, here.y});
    ASSERT_EQ(mole->rotate, Mole::Rotate::Horizontal);

    data->clothes.body = static_cast<int>(Item::Type::BellyBand_0);
    // The turn mirrors the rig by changing the sign of this scale, so the old value is kept for
    // the checks at the end.
    const float y_before = mole->contents->localScale().y;
    std::set<std::string> seen;
    mole->running = true;
    mole->state = Mole::State::Sleeping;  // no stay work during the turn
    for (int i = 0; i < 500 && mole->rotate != Mole::Rotate::None; ++i) {
        Frames(1);
        // The _r0 and _r1 sprites are worn only during the turn; collecting the names frame by
        // frame avoids relying on the exact frame of each.
        seen.insert(mole->body_clothes->sprite);
    }
    EXPECT_EQ(mole->rotate, Mole::Rotate::None);
    EXPECT_TRUE(seen.count("clothes_body_0_r0"));
    EXPECT_TRUE(seen.count("clothes_body_0_r1"));
    EXPECT_EQ(mole->body_clothes->sprite, "clothes_body_0");
    EXPECT_EQ(mole->contents->localScale().y, -y_before);
    // A y scale of 1 before the turn becomes -1, which goes with Left; -1 becomes 1, which goes
    // with Right.
    EXPECT_EQ(mole->dir, y_before == 1.0f ? Mobile::Dir::Left : Mobile::Dir::Right);
    EXPECT_EQ(mole->GetAngle(), 180);
    EXPECT_FALSE(mole->rotate_on_stable);
}

TEST_F(MoleTest, ClothesFallBackAlongRotationFrames) {
    BootMole();
    const auto band = Item::Type::BellyBand_0;
    const auto cap = Item::Type::Cap_0;
    // Frame -1 asks for the plain sprite, as worn outside a turn.
    EXPECT_EQ(SpriteAsset::GetBody(band, -1), "clothes_body_0");
    EXPECT_EQ(SpriteAsset::GetBody(band, 1), "clothes_body_0_r1");
    EXPECT_EQ(SpriteAsset::GetHead(cap, 1), "clothes_head_0_r0");  // frame 1 missing
    // Frame 2 ends at the plain sprite and not at _r0, where frame 1 ended.
    EXPECT_EQ(SpriteAsset::GetHead(cap, 2), "clothes_head_0");
    EXPECT_EQ(SpriteAsset::GetHead(Item::Type::None, -1), "");
}

TEST_F(MoleTest, HungerBubbleShowsWhileDiggingAtFiveNotSix) {
    BootMole();
    Hungry* h = mole->hungry.get();
    ASSERT_NE(h, nullptr);
    mole->running = false;
    data->status.stomach = 5;
    mole->state = Mole::State::Move;
    Frames(2);
    EXPECT_FALSE(h->IsShown());  // walking does not bring it up
    mole->state = Mole::State::Digging;
    Frames(1);
    // Showing depends on what came before: digging at 5 brings the bubble up, and walking at 5
    // then keeps it. The walking check above must therefore come first.
    EXPECT_TRUE(h->IsShown());
    mole->state = Mole::State::Move;
    Frames(1);
    EXPECT_TRUE(h->IsShown());  // a shown bubble stays
    data->status.stomach = 6;
    Frames(1);
    EXPECT_FALSE(h->IsShown());
    mole->state = Mole::State::Digging;
    Frames(2);
    EXPECT_FALSE(h->IsShown());
}

TEST_F(MoleTest, MarkerSitsBelowGroundNodesAndCriesFollowTheSetting) {
    BootMole();
    engine::Vec2 p{12.0f, 0.0f};
    // Node 10088 is a ground node and puts the marker 0.7 lower; -1 names no node and leaves the
    // height alone.
    EXPECT_FLOAT_EQ(mole->GetPointPos(p, 10088).y, -0.7f);
    EXPECT_FLOAT_EQ(mole->GetPointPos(p, -1).y, 0.0f);
    mole->SetPoint(true, {1.0f, 2.0f});
    EXPECT_TRUE(mole->HasPoint());
    // The marker stays where it was put while the mole walks and turns.
    const engine::Vec3 marked = mole->effect_target->position();
    // Position, scale and rotation are all changed, since each of them would shift a marker that
    // simply followed the mole's transform.
    mole->transform()->SetLocalPosition(mole->transform()->localPosition() + engine::Vec3{3.0f, -1.0f, 0.0f});
    mole->transform()->SetLocalScale({-1.0f, 1.0f, 1.0f});
    mole->transform()->SetLocalEulerZ(90.0f);
    EXPECT_EQ(mole->effect_target->position(), marked);
    mole->SetPoint(false, {});
    EXPECT_FALSE(mole->HasPoint());

    auto cries = [&] {
        size_t n = 0;
        // The list holds sounds of other types too, so only the two cries are counted.
        for (auto s : SoundManager::played_se)
            if (s == SoundManager::SeType::Mole_0 || s == SoundManager::SeType::Mole_1) ++n;
        return n;
    };
    data->settings.mole_sounds = Data::MoleSounds::Off;
    SoundManager::played_se.clear();
    for (int i = 0; i < 500; ++i) mole->SoundCry();
    EXPECT_EQ(cries(), 0u);
    data->settings.mole_sounds = Data::MoleSounds::Many;
    // Stopping the voice first makes sure that an earlier sound does not hold back the one cry
    // expected below.
    mole->sounds[0]->Stop();
    // No frame passes in this loop, so the first cry is still sounding during the remaining calls.
    for (int i = 0; i < 500; ++i) mole->SoundCry();
    EXPECT_EQ(cries(), 1u);  // the voice does not talk over itself
}

TEST_F(MoleTest, DiggingClipPlaysTheDiggingSoundOnlyWhileDigging) {
    BootMole();
    mole->running = false;
    MoleParts* arm = mole->Parts(MoleParts::Type::Arm_L);
    SoundManager::played_se.clear();
    // The event is sent by hand, so the test need not wait for the clip to reach it.
    arm->OnClipEvent("PlayDiggingAudio", 0);
    EXPECT_TRUE(SoundManager::played_se.empty());
    mole->state = Mole::State::Digging;
    arm->OnClipEvent("PlayDiggingAudio", 0);
    ASSERT_EQ(SoundManager::played_se.size(), 1u);
    EXPECT_TRUE(mole->effect_dig[0]->isPlaying());
    mole->pause = true;
    // The state is still Digging here, so it is the pause alone that keeps both arms silent and
    // the count at 1.
    mole->Parts(MoleParts::Type::Arm_R)->OnClipEvent("PlayDiggingAudio", 0);
    arm->OnClipEvent("PlayDiggingAudio", 0);
    EXPECT_EQ(SoundManager::played_se.size(), 1u);
}

TEST_F(MoleTest, PauseWhileStayingRecordsNothing) {
    BootMole();
    mole->running = false;
    mole->SetStay(1, 2);
    // In Stay the call has no effect, and pause remains false.
    Mole::Pause();
    EXPECT_FALSE(mole->pause);
    mole->state = Mole::State::Move;
    mole->Play(MoleParts::Type::Arm_L, MoleParts::Motion::Type::Move, 1.0f, 0.0f);
    Mole::Pause();
    EXPECT_TRUE(mole->pause);
    // Pause notes which parts were playing, and after Resume this arm plays again.
    EXPECT_TRUE(mole->PauseParts[static_cast<size_t>(MoleParts::Type::Arm_L)]);
    EXPECT_FALSE(mole->Parts(MoleParts::Type::Arm_L)->IsPlaying());
    Mole::Resume();
    EXPECT_TRUE(mole->Parts(MoleParts::Type::Arm_L)->IsPlaying());
    EXPECT_FALSE(mole->pause);
}
