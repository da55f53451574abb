/*
 * Declares the component behind one part of the mole's figure. The scene supplies its type and
 * motions, Init ties it to a mole and fills the remaining state, and Play then switches between
 * clips by motion type.
 */
#pragma once
// One body part of the mole's rig, with the motion clips it can play.
#include <map>
#include <string>
#include <vector>

#include "core/AnimationManager.h"
#include "engine/Components.h"
#include "engine/Content.h"
#include "engine/Handle.h"

class Mole;

class MoleParts : public engine::Component {
public:
    // PartNames follows these values and TypeCount comes from Max, so a new part goes before Max
    // with its name at the same place in that table.
    enum class Type : int32_t {
        None = -1,
        Head = 0, Face, Neck, Eye, Beak_Root, Beak,
        Arm_L, Arm_L_Upper, Arm_L_Lower, Arm_R, Arm_R_Upper, Arm_R_Lower,
        Head_Shadow, Body, Body_Shadow, Waist, Hip, Stomach,
        Leg_L, Leg_L_Foot, Leg_R, Leg_R_Foot, Waist_Shadow, Root,
        Max
    };
    static constexpr int TypeCount = static_cast<int>(Type::Max);
    static const char* TypeName(Type t);

    struct Motion {
        // The scene's motion entries use these numbers, so changing the order would change what
        // existing entries mean: 1 is Digging, 3 is Eating.
        enum class Type : int32_t { None = -1, Move = 0, Digging, Stay, Eating, Toilet, Sleeping };
        Type type = Type::None;
        std::string clip;
    };

    Type type = Type::None;
    engine::Handle<engine::Animation> anim;
    // Local resting position read in Init; SetOffsetY and Cleanup start from it.
    engine::Vec2 default_pos;
    // Added in Init and removed in OnDestroy; stays null for a part without an animation.
    AnimationManager::AnimationData* anim_data = nullptr;
    std::vector<Motion> motions;
    // The motion Play started last. Stop does not reset it, so Play also looks at isPlaying.
    Motion::Type motion = Motion::Type::None;
    // Holds positions in motions, so a change to that list needs the index rebuilt, as Init does.
    std::map<Motion::Type, size_t> MotionTypeToIndex;
    engine::Handle<engine::SpriteRenderer> sr;
    engine::Handle<Mole> mole;
    float default_angle = 0.0f;

    // Scene fields: "part" (the type) and "motions": [{"type": n, "clip": "name"}].
    void Fields(engine::FieldVisitor& v) override;
    void OnDestroy() override;
    bool OnClipEvent(const std::string& name, int arg) override;

    void Init(Mole* m);
    void Play(Motion::Type m, float speed, float normalized_time);
    void Pause();
    void Resume();
    void Stop();
    bool IsPlaying() const;
    // The anim handle can become empty while anim_data is still set, so both are checked.
    bool HasAnimation() const { return anim_data != nullptr && anim; }
    void SetOffsetY(float offset);
    void Cleanup();
    bool SetSortingOrder(int order);
    int GetSortingOrder() const;
    void PlayDiggingAudio();
    engine::Vec2 Mpos() const;

private:
    // Raw scene data, kept until Init turns it into motions.
    engine::Json motions_json;
    std::string DefaultClip() const;
};
