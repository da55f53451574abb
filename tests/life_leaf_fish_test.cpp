// Leaves on the ground nodes and fish in the sea.
#include <cmath>

#include "core/Layer.h"
#include "core/Utils.h"
#include "engine/Components.h"
#include "mole_fixture.h"
#include "world/Fish.h"
#include "world/Leaf.h"

// Checks leaves and fish by putting them in a booted scene, stepping frames and reading their
// state. A leaf is described by a Meta and made by Create under a ground node; SetMove or Drop
// then sets it in motion and the frames carry it on. Created leaves come from a pool, so a leaf
// given back with Destory can return as the same object with another description. The fish test
// makes nothing itself: it watches the fish already in the scene and times their changes between
// Stay and Move.
class LifeTest : public MoleTest {
protected:
    // Takes the first ground node, as the tests only need some parent; grounds must not be empty
    // here.
    engine::Object* GroundObject() const { return topo->grounds.begin()->second->node->transform(); }
    // Measured from the leaf's own rest angle and not from zero, so a leaf resting at 4 degrees
    // reads 0 when it is still.
    static float Off(Leaf* l) { return Utils::DeltaAngle(l->transform()->eulerZ(), l->meta.default_angle_z); }
};

TEST_F(LifeTest, DescriptionsStayInTheirRanges) {
    BootMole();
    std::array<int, 2> types{};
    int flipped = 0;
    for (int i = 0; i < 300; ++i) {
        const Leaf::Meta m = Leaf::CreateMeta(Leaf::Location::Ground);
        // The enum value is the index, so the array counts how often each of the two types was
        // drawn.
        ++types[static_cast<size_t>(m.type)];
        flipped += m.flipY;
        EXPECT_LE(std::fabs(m.default_angle_z), Leaf::AngleRange);
        EXPECT_LE(std::fabs(m.pos.x), Leaf::PosRangeX);
        // Unlike x, which varies within a range, y is fixed by the type.
        EXPECT_EQ(m.pos.y, m.type == Leaf::Type::Front ? Leaf::FrontPosY : Leaf::BackPosY);
        EXPECT_EQ(m.node_id, -1);
    }
    EXPECT_GT(types[0], 100);
    EXPECT_GT(types[1], 100);
    // Of 300 leaves, 66 to 114 may be flipped. The margin of 0.08 is about three standard
    // deviations, sqrt(0.3 * 0.7 / 300) being roughly 0.026, so chance seldom breaks it.
    EXPECT_NEAR(flipped / 300.0, 0.3, 0.08);
}

TEST_F(LifeTest, BackLeafIsGreyBehindFrontLeafWhiteWithAMaskCopyAlsoFromThePool) {
    BootMole();
    engine::Object* ground = GroundObject();
    Leaf* back = Leaf::Create(Leaf::Meta(Leaf::Location::Ground, Leaf::Type::Back, {0.2f, Leaf::BackPosY}, false, 5.0f),
                              ground);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->gameObject()->name, "leaf");
    EXPECT_EQ(back->transform()->parent(), ground);
    EXPECT_EQ(back->transform()->localPosition().xy(), (engine::Vec2{0.2f, Leaf::BackPosY}));
    EXPECT_NEAR(back->transform()->localEulerZ(), 5.0f, 1e-4f);
    engine::SpriteRenderer* sr = back->sr.get();
    EXPECT_EQ(sr->sortingLayerId(), Layer::SL_GroundBack);
    EXPECT_EQ(sr->color, (engine::Color{Leaf::BackColor, Leaf::BackColor, Leaf::BackColor, 1.0f}));
    EXPECT_EQ(sr->sortingOrder, Leaf::SortingOrder);
    // A copy that was never made and one that is switched off both pass.
    EXPECT_FALSE(back->copy && back->copy->gameObject()->activeSelf());
    EXPECT_EQ(back->state, Leaf::State::Stay);

    // Back to the pool and out again as a front leaf flipped in y.
    back->Destory();
    // The object is only switched off, which is why back and sr can still be used below.
    EXPECT_FALSE(back->gameObject()->activeSelf());
    Leaf::Meta front(Leaf::Location::Ground, Leaf::Type::Front, {-0.3f, Leaf::FrontPosY}, true, -8.0f);
    // The flag in the constructor ends up as flipX; flipY is set separately.
    front.flipY = true;
    Leaf* again = Leaf::Create(front, ground);
    // This has to hold before going on, because sr was taken from back and stands for the renderer
    // of again from here.
    ASSERT_EQ(again, back);
    EXPECT_TRUE(again->gameObject()->activeSelf());
    EXPECT_TRUE(sr->flipX);
    EXPECT_TRUE(sr->flipY);
    EXPECT_EQ(sr->sortingLayerId(), Layer::SL_GroundFront);
    EXPECT_EQ(sr->color, (engine::Color{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(sr->maskInteraction, engine::MaskInteraction::None);
    engine::SpriteRenderer* copy = again->copy.get();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->gameObject()->activeSelf());
    EXPECT_EQ(copy->sprite, sr->sprite);
    EXPECT_TRUE(copy->flipY);
    // The leaf itself ignores masks while its copy shows only inside one, with the same sprite and
    // no offset, so the two line up.
    EXPECT_EQ(copy->maskInteraction, engine::MaskInteraction::VisibleInsideMask);
    EXPECT_EQ(copy->sortingLayerId(), Layer::SL_Front);
    EXPECT_EQ(copy->sortingOrder, Leaf::CopySortingOrder);
    EXPECT_EQ(copy->transform()->localPosition(), (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(copy->transform()->localEulerZ(), 0.0f);
    // A second showing does not stack copies.
    again->Destory();
    Leaf::Create(front, ground);
    EXPECT_EQ(again->transform()->childCount(), 1);
}

TEST_F(LifeTest, StepTipsTheLeafTenDegreesAndBackAtThirtyPerSecond) {
    BootMole();
    Leaf* leaf = Leaf::Create(Leaf::Meta(Leaf::Location::Ground, Leaf::Type::Front, {0, Leaf::FrontPosY}, false, 4.0f),
                              GroundObject());
    Frames(2);
    leaf->SetMove();
    EXPECT_EQ(leaf->state, Leaf::State::Move);
    // SetMove only changes the state; the tilt starts with the next frame.
    EXPECT_LT(Off(leaf), 1e-3f);
    const float dt = 1.0f / 70.0f;
    float peak = 0.0f, prev = leaf->transform()->eulerZ();
    int frames = 0;
    // The cap of 200 frames ends the loop for a leaf that never settles, and the Stay check below
    // then fails.
    while (leaf->state == Leaf::State::Move && frames < 200) {
        Frames(1, dt);
        ++frames;
        const float z = leaf->transform()->eulerZ();
        // At 30 degrees per second one frame of 1/70 s allows about 0.43 degrees.
        EXPECT_LE(Utils::DeltaAngle(z, prev), 30.0f * dt + 1e-3f);
        prev = z;
        peak = std::max(peak, Off(leaf));
    }
    EXPECT_EQ(leaf->state, Leaf::State::Stay);
    EXPECT_NEAR(peak, Leaf::AngleZ, 1e-3f);
    // Ten degrees out and ten back at 30 per second take about 0.67 s, or 47 frames; three frames
    // of slack cover the turning point and the end.
    EXPECT_NEAR(frames * dt, 2.0f * Leaf::AngleZ / 30.0f, 3 * dt);
    EXPECT_LT(Off(leaf), 1e-3f);

    // Hit again mid-swing: it goes on from where it is toward a new side.
    leaf->SetMove();
    // Ten frames tip the leaf about 4.3 degrees, so the second hit comes before the peak of ten.
    Frames(10, dt);
    const float mid = leaf->transform()->eulerZ();
    leaf->SetMove();
    Frames(1, dt);
    EXPECT_LE(Utils::DeltaAngle(leaf->transform()->eulerZ(), mid), 30.0f * dt + 1e-3f);
    EXPECT_TRUE(RunUntil([&] { return leaf->state == Leaf::State::Stay; }, 200));
}

TEST_F(LifeTest, DroppedLeafFallsBackFromOneUnitUp) {
    BootMole();
    engine::Object* o = Utils::Load("Prefab/leaf", GroundObject());
    Leaf* leaf = o->GetComponent<Leaf>();
    // The position must be set before InitBurrow, which takes meta.pos from it; this leaf was
    // loaded directly and got no description from Create.
    Utils::SetPosition(o, engine::Vec2{0.5f, -0.5f});
    leaf->InitBurrow();
    EXPECT_EQ(leaf->meta.pos, (engine::Vec2{0.5f, -0.5f}));
    leaf->Drop();
    // Drop lifts the leaf at once, from -0.5 to 0.5, before a frame has passed.
    EXPECT_FLOAT_EQ(o->localPosition().y, 0.5f);
    EXPECT_EQ(leaf->state, Leaf::State::Move);
    EXPECT_TRUE(RunUntil([&] { return o->localPosition().y <= -0.5f; }, 60));
    // The last step may carry the leaf a little below its place; RestorePos then puts it back on
    // meta.pos exactly.
    EXPECT_GT(o->localPosition().y, -0.55f);
    leaf->RestorePos();
    EXPECT_EQ(o->localPosition().xy(), (engine::Vec2{0.5f, -0.5f}));
}

TEST_F(LifeTest, FishSwimInsideTheirWaterAndFaceWhereTheyGo) {
    BootMole();
    std::vector<Fish*> fish;
    Manager::instance->transform()->GetComponentsInChildren<Fish>(fish);
    ASSERT_FALSE(fish.empty());
    std::vector<Fish::State> last;
    // Zero means that no swim of this fish has been seen to end yet, so its first wait is not
    // measured.
    std::vector<float> stay_since(fish.size(), 0.0f);
    // Starting from the present states keeps the first frame from counting as a change.
    for (Fish* f : fish) last.push_back(f->state);
    const float dt = 0.05f;
    int swims = 0;
    // 1200 frames of 0.05 s make one minute.
    for (int i = 0; i < 1200; ++i) {
        Frames(1, dt);
        const float now = (i + 1) * dt;
        for (size_t k = 0; k < fish.size(); ++k) {
            Fish* f = fish[k];
            const engine::Vec2 p = f->transform()->localPosition().xy();
            // The y axis points up, so LT.y is the upper bound and RB.y the lower one.
            EXPECT_TRUE(p.x >= f->LT.x - 1e-3f && p.x <= f->RB.x + 1e-3f && p.y <= f->LT.y + 1e-3f &&
                        p.y >= f->RB.y - 1e-3f);
            if (f->state == Fish::State::Move && last[k] == Fish::State::Stay) {
                ++swims;
                // Unflipped the sprite faces left.
                EXPECT_EQ(f->sr->flipX, p.x < f->target.x);
                // Waits of 1 to 5 seconds between swims (the first one shorter).
                if (stay_since[k] > 0.0f) {
                    // Changes are noticed only at the end of a frame, so a measured wait can be
                    // off by one dt either way.
                    EXPECT_GE(now - stay_since[k], Fish::WaitMin - dt);
                    EXPECT_LE(now - stay_since[k], Fish::WaitMax + dt);
                }
            } else if (f->state == Fish::State::Stay && last[k] == Fish::State::Move) {
                stay_since[k] = now;
            }
            last[k] = f->state;
        }
    }
    // The bound is on the total, more than two swims per fish on average; a single fish may have
    // fewer.
    EXPECT_GT(swims, static_cast<int>(fish.size()) * 2);
}
