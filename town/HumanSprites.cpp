/*
 * Turns the choices of a look into sprite names by joining a prefix for adults or kids, a part
 * name and the name of the choice. The enum values serve directly as indices into the name tables,
 * and the same number means different things for adults and kids, so the kids flag must match the
 * enum a value came from.
 */
#include "town/HumanSprites.h"

#include <array>

namespace {
// Any index outside the table, including the enums' None of -1, gives "none" instead of reading
// past the array.
const char* Pick(const char* const* names, int count, int i) { return i >= 0 && i < count ? names[i] : "none"; }
const char* Who(bool kids) { return kids ? "human_kids_" : "human_adult_"; }

// Each table follows its enum in Human, entry for entry. The texts become part of the sprite
// names, so their spelling must match the sprites.
constexpr const char* kHair[] = {"men_midium", "men_short", "long_perm", "soft_curls", "elegant_black", "mustache"};
constexpr const char* kKidsHair[] = {"men_midium", "men_center", "dango", "long"};
constexpr const char* kSkin[] = {"white", "black", "brown"};
constexpr const char* kBody[] = {"shirt", "y_shirt", "turtle"};
constexpr const char* kKidsBody[] = {"shirt", "polo_shirt"};
constexpr const char* kBottoms[] = {"jeans", "skirt"};
constexpr const char* kKidsBottoms[] = {"jeans"};
constexpr const char* kShoes[] = {"brown", "sneakers", "boots", "loafers", "sports"};
constexpr const char* kKidsShoes[] = {"sneakers"};
}  // namespace

// The counts are written by hand: a longer table needs its number raised here, or the new entry
// comes out as "none".
const char* HumanSprites::HairName(Human::Hair h) { return Pick(kHair, 6, static_cast<int>(h)); }
const char* HumanSprites::KidsHairName(Human::KidsHair h) { return Pick(kKidsHair, 4, static_cast<int>(h)); }
const char* HumanSprites::SkinName(Human::Skin s) { return Pick(kSkin, 3, static_cast<int>(s)); }
// Body 1 is "polo_shirt" for kids and "y_shirt" for adults, while 2 exists only for adults.
const char* HumanSprites::BodyName(bool kids, int body) { return kids ? Pick(kKidsBody, 2, body) : Pick(kBody, 3, body); }
const char* HumanSprites::BottomsName(bool kids, int bottoms) {
    return kids ? Pick(kKidsBottoms, 1, bottoms) : Pick(kBottoms, 2, bottoms);
}
const char* HumanSprites::ShoesName(bool kids, int shoes) {
    return kids ? Pick(kKidsShoes, 1, shoes) : Pick(kShoes, 5, shoes);
}

std::string HumanSprites::GetHumanHair(Human::Hair hair) { return std::string("human_adult_hair_") + HairName(hair); }
std::string HumanSprites::GetKidsHair(Human::KidsHair hair) {
    return std::string("human_kids_hair_") + KidsHairName(hair);
}
// For example, an adult's HandR with Skin::White gives "human_adult_hand_r_white".
std::string HumanSprites::GetSkinPart(bool kids, Human::Parts part, Human::Skin skin) {
    return Who(kids) + Human::PartName(part) + "_" + SkinName(skin);
}
std::string HumanSprites::GetTopPart(bool kids, Human::Parts part, int body) {
    return Who(kids) + Human::PartName(part) + "_" + BodyName(kids, body);
}
std::string HumanSprites::GetBottomsPart(bool kids, Human::Parts part, int bottoms) {
    return Who(kids) + Human::PartName(part) + "_" + BottomsName(kids, bottoms);
}
// The name holds no part, so it does not tell left from right: adult shoes 2 give
// "human_adult_shoes_boots". The explicit std::string is needed because two C strings cannot be
// joined with +.
std::string HumanSprites::GetShoes(bool kids, int shoes) {
    return std::string(Who(kids)) + "shoes_" + ShoesName(kids, shoes);
}
