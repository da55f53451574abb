#pragma once
// The pedestrians' part pictures by look: sprite names of the town-life sprite
// table ("human_adult_body_color_shirt", "human_kids_head_brown", ...).
#include <string>

#include "town/Human.h"

class HumanSprites {
public:
    static std::string GetHumanHair(Human::Hair hair);
    static std::string GetKidsHair(Human::KidsHair hair);
    // Head, Neck, HandL or HandR of a skin.
    static std::string GetSkinPart(bool kids, Human::Parts part, Human::Skin skin);
    // One of the nine parts of a top (Body, BodyColor, ..., ArmRColor).
    static std::string GetTopPart(bool kids, Human::Parts part, int body);
    // One of the sixteen parts of the bottoms (Hip, HipColor, ..., LegsRShadow).
    static std::string GetBottomsPart(bool kids, Human::Parts part, int bottoms);
    static std::string GetShoes(bool kids, int shoes);

    static const char* HairName(Human::Hair h);
    static const char* KidsHairName(Human::KidsHair h);
    static const char* SkinName(Human::Skin s);
    static const char* BodyName(bool kids, int body);
    static const char* BottomsName(bool kids, int bottoms);
    static const char* ShoesName(bool kids, int shoes);
};
