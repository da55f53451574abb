// The sprite, font and material registries: every name they hand out exists,
// lookups by enumeration, the outfit rule, and bad indexes.
#include "TestSupport.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/TextMeasure.h"
#include "engine/World.h"
#include "media/FontAsset.h"
#include "media/MaterialAsset.h"
#include "media/SpriteAsset.h"
#include "town/Bonus.h"
#include "town/Human.h"
#include "town/Item.h"

namespace {

// Checks the registries against a booted game, since their instances and the loaded scenes are
// needed before lookups mean anything. Names are followed through to the sprite table and to font
// faces, so a filled slot with a misspelt name is caught as well as an empty one. Other tests pin
// down what a lookup returns when an index, an outfit frame or a whole item has no picture. One
// test edits the live registry and has to put it back.
class RegistryTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Boot();
        ASSERT_NE(SpriteAsset::instance, nullptr);
    }
};

TEST_F(RegistryTest, EveryNameTheRegistriesHandOutExists) {
    const SpriteAsset& r = *SpriteAsset::instance;
    const std::vector<std::string> names = r.AllNames();
    // A floor on the count keeps the loop below from passing on an empty or mostly empty list.
    EXPECT_GE(names.size(), 400u);
    for (const std::string& n : names) EXPECT_NE(engine::Sprites::Find(n), nullptr) << n;

    // Every slot a lookup can reach is filled.
    for (int d = 0; d < 10; ++d) EXPECT_FALSE(SpriteAsset::GetNumber(d).empty()) << d;
    // Numbers without a MetaMap entry are passed over, as the range up to Count may have gaps.
    for (int i = 0; i < Item::Count; ++i)
        if (Item::MetaMap.count(static_cast<Item::Type>(i))) {
            EXPECT_FALSE(SpriteAsset::GetItem(static_cast<Item::Type>(i)).empty()) << i;
        }
    for (int b = 0; b < static_cast<int>(Bonus::Type::Max); ++b)
        EXPECT_FALSE(SpriteAsset::GetBonus(static_cast<Bonus::Type>(b)).empty()) << b;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(SpriteAsset::GetRare(i).empty());
    for (int i = 0; i < 15; ++i) EXPECT_FALSE(SpriteAsset::GetMessagePicture(i).empty());
    // The head is asked for with -1, the plain front, while body and arm are asked for turning
    // frames 2 and 0. Frames may fall back to the front, so these lines prove that some picture
    // comes back, not that the frame itself exists.
    for (auto [kind, slot] : Item::HeadClothes) EXPECT_FALSE(SpriteAsset::GetHead(static_cast<Item::Type>(kind), -1).empty());
    for (auto [kind, slot] : Item::BodyClothes) EXPECT_FALSE(SpriteAsset::GetBody(static_cast<Item::Type>(kind), 2).empty());
    for (auto [kind, slot] : Item::ArmClothes) EXPECT_FALSE(SpriteAsset::GetArm(static_cast<Item::Type>(kind), 0).empty());
    for (const std::string& s : {SpriteAsset::GetStomach(), SpriteAsset::GetLock(), SpriteAsset::GetLevelup(),
                                 SpriteAsset::GetMax(), SpriteAsset::GetRedPressButton(), SpriteAsset::GetButton(1),
                                 SpriteAsset::GetOnOffButton(1), SpriteAsset::GetMoleSoundsButton(Data::MoleSounds::Many),
                                 SpriteAsset::GetHumanArmL(2), SpriteAsset::GetKidsLegsRColor(0),
                                 SpriteAsset::GetHumanHair(5), SpriteAsset::GetHumanShoes(4)})
        EXPECT_FALSE(s.empty());
    // Ties enumeration values to table positions: YShirt must reach entry 1 and Turtle entry 2.
    // Reordering either the enumeration or the table alone would still give non-empty names, but
    // the wrong pictures.
    EXPECT_EQ(SpriteAsset::GetHumanArmL(Human::Body::YShirt), r.human_arm_L[1]);
    EXPECT_EQ(SpriteAsset::GetHumanArmL(Human::Body::Turtle), r.human_arm_L[2]);
    EXPECT_EQ(SpriteAsset::GetKidsLegsRColor(Human::KidsBottoms::Jeans), r.kids_legs_R_color[0]);
    EXPECT_EQ(SpriteAsset::GetMoleSoundsButton(Data::MoleSounds::Many), r.button_cry[2]);

    // Every language's font resolves to a face, and the materials are there.
    for (int l = 0; l < static_cast<int>(Data::Lang::Max); ++l) {
        const std::string font = FontAsset::GetFont(static_cast<Data::Lang>(l));
        engine::FontFile f;
        // A font name that isn't empty is not enough; it must also resolve to a face that text can
        // be measured with.
        EXPECT_TRUE(engine::TextMeasure::Resolve(font, f)) << font;
        EXPECT_FALSE(FontAsset::GetMaterial(static_cast<Data::Lang>(l)).empty());
        EXPECT_FALSE(FontAsset::GetMask(static_cast<Data::Lang>(l)).empty());
        EXPECT_FALSE(FontAsset::GetUnMask(static_cast<Data::Lang>(l)).empty());
    }
    for (auto t : {MaterialAsset::Type::Character, MaterialAsset::Type::UI, MaterialAsset::Type::HideUI})
        EXPECT_FALSE(MaterialAsset::Get(t).empty());
}

TEST_F(RegistryTest, PedestriansWearTheRegistrysPictures) {
    std::vector<Human*> people;
    for (engine::Scene* sc : engine::World::loadedScenes())
        for (auto& root : sc->roots()) root->GetComponentsInChildren<Human>(people, true);
    ASSERT_FALSE(people.empty());
    int dressed = 0;
    for (Human* h : people) {
        // People of the Home category are left out of the check and out of the count.
        if (h->category == Human::Category::Home) continue;
        for (auto& part : h->parts)
            if (part) {
                EXPECT_NE(engine::Sprites::Find(part->sprite), nullptr) << h->gameObject()->name << " " << part->sprite;
            }
        ++dressed;
    }
    // Without this the test would also pass if everybody had been skipped.
    EXPECT_GT(dressed, 0);
}

// The lambdas capture nothing, so they convert to plain function pointers and fit in one table.
// Most cases sit just past a table's end, such as digit 10 after 0 to 9, where an off-by-one in
// the range check would show.
TEST_F(RegistryTest, OutsideATableGivesNothingAndOneWarning) {
    struct Case {
        const char* what;
        std::string (*lookup)();
    } cases[] = {
        {"digit 10", [] { return SpriteAsset::GetNumber(10); }},
        {"digit -1", [] { return SpriteAsset::GetNumber(-1); }},
        {"rarity 3", [] { return SpriteAsset::GetRare(3); }},
        {"bonus Max", [] { return SpriteAsset::GetBonus(Bonus::Type::Max); }},
        {"picture 15", [] { return SpriteAsset::GetMessagePicture(15); }},
        {"button 2", [] { return SpriteAsset::GetButton(2); }},
        {"kids hair 4", [] { return SpriteAsset::GetKidsHair(4); }},
        {"item not worn on the head", [] { return SpriteAsset::GetHead(Item::Type::Candy_0, -1); }},
        {"font of Max", [] { return FontAsset::GetFont(Data::Lang::Max); }},
    };
    for (const Case& c : cases) {
        // Taken anew for each case, so that warnings from earlier cases don't count.
        const int before = engine::Log::WarningCount();
        EXPECT_EQ(c.lookup(), "") << c.what;
        // The same lookup is made twice on purpose: both must return nothing, yet the count may
        // rise by one only, so a bad index asked for again doesn't fill the log.
        EXPECT_EQ(c.lookup(), "") << c.what;
        EXPECT_EQ(engine::Log::WarningCount(), before + 1) << c.what;
    }
    // None is no fault: nothing, quietly.
    const int before = engine::Log::WarningCount();
    // None and picture -1 are ordinary ways of asking for no picture, so the warning count must
    // stay as it was.
    EXPECT_EQ(SpriteAsset::GetHead(Item::Type::None, 3), "");
    EXPECT_EQ(SpriteAsset::GetMessagePicture(-1), "");
    EXPECT_FALSE(SpriteAsset::HasBodyRotate(Item::Type::None));
    EXPECT_EQ(engine::Log::WarningCount(), before);
}

// Works on small local tables, so the fallback order can be checked apart from the real pictures.
// Kind 7 maps to slot 0, the single entry in both the front list and the turning list.
TEST_F(RegistryTest, OutfitTurningFramesFallBack) {
    const std::map<int, int> slots{{7, 0}};
    const auto kind = static_cast<Item::Type>(7);
    SpriteAsset::Sprites front{"front"};
    SpriteAsset::Turning turning(1, SpriteAsset::RotateClothes(3));
    turning[0].sprites = {"f0", "", ""};
    // Captures by reference, so the frames assigned further down are seen by the later calls.
    auto get = [&](int i) { return SpriteAsset::GetClothes(kind, front, turning, slots, i, "test"); };
    EXPECT_EQ(get(-1), "front");  // not turning: always the front
    EXPECT_EQ(get(0), "f0");
    EXPECT_EQ(get(1), "f0");     // frame 1 missing: frame 0
    EXPECT_EQ(get(2), "front");  // any other missing frame: the front
    EXPECT_EQ(get(9), "front");  // past the frames
    // Now frame 0 is the missing one. Frame 1 has its own picture and uses it, while frame 0 has
    // no other frame to borrow and goes to the front.
    turning[0].sprites = {"", "f1", "f2"};
    EXPECT_EQ(get(1), "f1");
    EXPECT_EQ(get(0), "front");

    // HasBodyRotate asks for frame 0 only.
    SpriteAsset& r = *SpriteAsset::instance;
    const auto band = Item::Type::BellyBand_0;
    const size_t slot = static_cast<size_t>(Item::BodyClothes.at(static_cast<int>(band)));
    EXPECT_TRUE(SpriteAsset::HasBodyRotate(band));
    // A copy, not a reference, because the entry in the live registry is overwritten next.
    const auto keep = r.body_rotate_clothes[slot];
    // Frame 1 is filled and frame 0 is not, so a check that accepted any frame would wrongly
    // answer true.
    r.body_rotate_clothes[slot].sprites = {"", "clothes_body_0_r1"};
    EXPECT_FALSE(SpriteAsset::HasBodyRotate(band));
    // The check above is an EXPECT, which carries on after a failure, so this restore is reached
    // even then. An ASSERT there would leave the registry changed.
    r.body_rotate_clothes[slot] = keep;
}

// Init may be called again without replacing anything: pointers taken before must still equal the
// instances. The null given to the font registry must not disturb the existing one either.
TEST_F(RegistryTest, ASecondInitKeepsTheSameRegistries) {
    SpriteAsset* s = SpriteAsset::instance;
    FontAsset* f = FontAsset::instance;
    MaterialAsset* m = MaterialAsset::instance;
    SpriteAsset::Init();
    FontAsset::Init(nullptr);
    MaterialAsset::Init();
    EXPECT_EQ(SpriteAsset::instance, s);
    EXPECT_EQ(FontAsset::instance, f);
    EXPECT_EQ(MaterialAsset::instance, m);
    // Reads through the pointer taken before the second Init, so it also checks that the old
    // registry still has its named object.
    EXPECT_EQ(s->gameObject()->name, "SpriteAsset");
}

}  // namespace
