#pragma once
// The sprite registry: pictures by enumeration value instead of by name. The
// arrays are data of the template "PrefabData/SpriteAsset"; a lookup gives a
// sprite name, or an empty name for "nothing".
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "core/Data.h"
#include "core/Kinds.h"
#include "engine/Content.h"
#include "engine/Object.h"

// Pedestrian layers: field tail, getter tail, grown-up slots, child slots.
#define MOLE_PEDESTRIAN_LAYERS(X)                                                                       \
    X(hair, Hair, 6, 4)                                                                                 \
    X(head, Head, 3, 3) X(neck, Neck, 3, 3) X(hand_L, HandL, 3, 3) X(hand_R, HandR, 3, 3)               \
    X(body, Body, 3, 2) X(body_color, BodyColor, 3, 2) X(body_shadow, BodyShadow, 3, 2)                 \
    X(arm_L, ArmL, 3, 2) X(arm_L_color, ArmLColor, 3, 2) X(arm_L_shadow, ArmLShadow, 3, 2)              \
    X(arm_R, ArmR, 3, 2) X(arm_R_color, ArmRColor, 3, 2) X(arm_R_shadow, ArmRShadow, 3, 2)              \
    X(hip, Hip, 2, 1) X(hip_color, HipColor, 2, 1) X(hip_shadow_L, HipShadowL, 2, 1)                    \
    X(hip_shadow_R, HipShadowR, 2, 1) X(things_L, ThingsL, 2, 1) X(things_L_color, ThingsLColor, 2, 1)  \
    X(things_L_shadow, ThingsLShadow, 2, 1) X(things_R, ThingsR, 2, 1)                                  \
    X(things_R_color, ThingsRColor, 2, 1) X(things_R_shadow, ThingsRShadow, 2, 1)                       \
    X(legs_L, LegsL, 2, 1) X(legs_L_color, LegsLColor, 2, 1) X(legs_L_shadow, LegsLShadow, 2, 1)        \
    X(legs_R, LegsR, 2, 1) X(legs_R_color, LegsRColor, 2, 1) X(legs_R_shadow, LegsRShadow, 2, 1)        \
    X(shoes, Shoes, 5, 1)

class SpriteAsset : public engine::Component {
public:
    // The frames of one outfit slot's turning animation; any may be empty.
    struct RotateClothes {
        std::vector<std::string> sprites;
        explicit RotateClothes(size_t size = 0) : sprites(size) {}
    };
    using Sprites = std::vector<std::string>;
    using Turning = std::vector<RotateClothes>;

    static SpriteAsset* instance;

    Sprites ui_number = Sprites(10);
    Sprites items = Sprites(static_cast<int>(ItemType::Max));
    Sprites rare = Sprites(3);
    Sprites bonuses = Sprites(static_cast<size_t>(BonusType::Max));
    std::string ui_stomach, ui_lock, text_levelup, text_max;
    Sprites buttons = Sprites(2);
    Sprites button_onoff = Sprites(2);
    Sprites button_cry = Sprites(3);
    std::string button_red_press;
    Sprites message_pictures = Sprites(15);

    Sprites head_clothes, body_clothes, hip_clothes, stomach_clothes, foot_clothes, arm_upper_clothes, arm_clothes;
    Turning head_rotate_clothes, body_rotate_clothes, hip_rotate_clothes, stomach_rotate_clothes,
        foot_rotate_clothes, arm_upper_rotate_clothes, arm_rotate_clothes;

#define MOLE_PED_FIELD(f, G, n, k) Sprites human_##f = Sprites(n), kids_##f = Sprites(k);
    MOLE_PEDESTRIAN_LAYERS(MOLE_PED_FIELD)
#undef MOLE_PED_FIELD

    void Fields(engine::FieldVisitor& v) override;
    void OnAwake() override;

    // First call: makes the registry from "PrefabData/SpriteAsset", kept across scene loads.
    static void Init();
    // Forgets the registry and the names already warned about (tests).
    static void ResetForTests();

    // A name as the label of a placeholder box that holds about `max_glyphs`
    // characters: the whole name when it fits, else its longest word (the
    // first of equals) when the name has several.
    static std::string ShortLabel(const std::string& name, size_t max_glyphs);

    static std::string GetNumber(int digit);
    static std::string GetItem(ItemType type);
    static std::string GetRare(int rare);
    static std::string GetBonus(BonusType type);
    static std::string GetStomach();
    static std::string GetLock();
    static std::string GetLevelup();
    static std::string GetMax();
    static std::string GetButton(int id);
    static std::string GetOnOffButton(int on);
    static std::string GetMoleSoundsButton(Data::MoleSounds sounds);
    static std::string GetRedPressButton();
    // Nothing for None (-1).
    static std::string GetMessagePicture(int picture);
    template <typename E>
        requires std::is_enum_v<E>
    static std::string GetMessagePicture(E picture) {
        return GetMessagePicture(static_cast<int>(picture));
    }

    // Outfit layers: nothing for None; `rotate_index` -1 gives the front
    // sprite, otherwise that turning frame (frame 1 falls back to frame 0),
    // else the front sprite.
    static std::string GetHead(ItemType kind, int rotate_index);
    static std::string GetBody(ItemType kind, int rotate_index);
    static std::string GetHip(ItemType kind, int rotate_index);
    static std::string GetStomach(ItemType kind, int rotate_index);
    static std::string GetFoot(ItemType kind, int rotate_index);
    static std::string GetArmUpper(ItemType kind, int rotate_index);
    static std::string GetArm(ItemType kind, int rotate_index);
    // The body item has a first turning frame.
    static bool HasBodyRotate(ItemType kind);
    static std::string GetClothes(ItemType kind, const Sprites& front, const Turning& turning,
                                  const std::map<int, int>& slots, int rotate_index, const char* what);

    // The pedestrian getters take the layer group's look (Human::Hair,
    // Human::KidsBody, ...) or its value.
#define MOLE_PED_GETTER(f, G, n, k)                                                  \
    static std::string GetHuman##G(int value);                                      \
    static std::string GetKids##G(int value);                                       \
    template <typename E>                                                            \
        requires std::is_enum_v<E>                                                   \
    static std::string GetHuman##G(E value) { return GetHuman##G(static_cast<int>(value)); } \
    template <typename E>                                                            \
        requires std::is_enum_v<E>                                                   \
    static std::string GetKids##G(E value) { return GetKids##G(static_cast<int>(value)); }
    MOLE_PEDESTRIAN_LAYERS(MOLE_PED_GETTER)
#undef MOLE_PED_GETTER

    // Every sprite name the registry can hand out (the table test).
    std::vector<std::string> AllNames() const;
    // The slot `index` of `table`; outside it: nothing, and one warning
    // naming the table and the index.
    static std::string Slot(const Sprites& table, int index, const char* what);

private:
    engine::Json head_rotate_, body_rotate_, hip_rotate_, stomach_rotate_, foot_rotate_, arm_upper_rotate_,
        arm_rotate_;
};
