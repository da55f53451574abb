/*
 * Declares the pedestrian component and the state that its two halves share. _Update advances the
 * figure frame by frame according to state, while SetPattern runs script steps in a burst until
 * one of them starts a walk, a stroll or a wait. When that ends, _Update calls SetPattern again.
 * The link between them is pattern_index, the next step to run, and current, the step in force,
 * which tells _Update what an arrival means. Nothing runs until patterns is set, because
 * SetPattern returns at once while it is null.
 */
#pragma once
// A pedestrian of the town: a figure of 32 sprite parts with a random look that
// lives by the script of its category (town/HumanPattern.h): it appears, walks,
// strolls, waits, changes layers and rides the subway.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Updater.h"
#include "engine/Components.h"
#include "engine/Handle.h"
#include "engine/Math.h"

class Data;
namespace engine {
class Animation;
class AudioSource;
}

class Human : public Updater {
public:
    // The values follow the order in which Build() in town/HumanPattern.cpp pushes the scripts:
    // Home is 0, SubwayL 8, Seaside 12. A new category needs its script at the same position
    // there.
    enum class Category : int32_t {
        None = -1, Home = 0, ShoppingL, ShoppingR, ShoppingDepthL, ShoppingDepthR, ShoppingB1FL, ShoppingB1F,
        ShoppingB1FR, SubwayL, SubwayR, ParkL, ParkR, Seaside, Max
    };
    enum class Type : int32_t { Random = -1, Adult = 0, Kids = 1, Max = 2 };
    enum class Gender : int32_t { Random = -1, Male = 0, Female = 1, Max = 2 };
    enum class State : int32_t { None = -1, Stay = 0, Walk = 1, Wait = 2, Max = 3 };
    // The values are array indices: HandR is 0 and ArmL is 31, so Max gives the 32 slots of parts
    // and default_order. Inserting a part shifts those after it.
    enum class Parts : int32_t {
        HandR = 0, ArmRColor, ArmRShadow, ArmR, FootR, FootL, HipColor, HipShadowL, HipShadowR, Hip, LegsRColor,
        LegsRShadow, LegsR, ThingsRColor, ThingsRShadow, ThingsR, LegsLColor, LegsLShadow, LegsL, ThingsLColor,
        ThingsLShadow, ThingsL, Neck, BodyColor, BodyShadow, Body, Head, Hair, HandL, ArmLColor, ArmLShadow, ArmL,
        Max
    };
    enum class Hair : int32_t { None = -1, MenMidium, MenShort, LongPerm, SoftCurls, ElegantBlack, Mustache, Max };
    enum class Skin : int32_t { None = -1, White, Black, Brown, Max };
    enum class Body : int32_t { None = -1, Shirt, YShirt, Turtle, Max };
    enum class Bottoms : int32_t { None = -1, Jeans, Skirt, Max };
    enum class Shoes : int32_t { None = -1, Brown, Sneakers, Boots, Loafers, Sports, Max };
    enum class KidsHair : int32_t { None = -1, MenMidium, MenCenter, Dango, Long, Max };
    enum class KidsBody : int32_t { None = -1, Shirt, PoloShirt, Max };
    enum class KidsBottoms : int32_t { None = -1, Jeans, Max };
    enum class KidsShoes : int32_t { None = -1, Sneakers, Max };
    // Nine colours, the same number as the entries of BodyColors() and BodyShadow(); a tenth needs
    // both arrays widened.
    enum class BodyColor : int32_t { None = -1, White, Yellow, Orange, Green, Blue, Purple, Black, Gray, Navy, Max };
    enum class BottomsColor : int32_t {
        None = -1, Blue, Black, Vermilion, Green, Purple, BluePurple, Brown, LightBrown, DarkPurple, Max
    };

    // A count-up timer: time grows by the frame time and the phase ends once time >= expire, so an
    // expire of 0 ends at the first check.
    struct TimeData {
        float time = 0.0f;
        float expire = 0.0f;
    };
    // Only declared here, because HumanPattern.h includes this header. Code that looks inside a
    // step must include HumanPattern.h itself.
    struct Pattern;  // one script step, town/HumanPattern.h

    // The look of the last SetVisual, kept for the summary and tests.
    struct Look {
        Gender gender = Gender::Random;
        // Plain ints, since adults and kids have separate enums: hair 2 is LongPerm for an adult
        // but Dango for a kid. Read them together with type; -1 means none.
        int hair = -1, skin = -1, body = -1, body_color = -1, bottoms = -1, bottoms_color = -1, shoes = -1;
    };

    static constexpr int PartCount = static_cast<int>(Parts::Max);
    static constexpr float DefaultSpeed = 3.0f;
    static constexpr float ArriveMargin = 0.01f;
    // The longest built script, the subway one, has 41 steps, so a full pass fits well within the
    // limit.
    static constexpr int MaxStepsPerCall = 256;
    static constexpr const char* AnimSlide = "human_kids_slide";

    static engine::Handle<engine::Object> holder;
    // Clip names by type and state (Stay, Walk).
    static std::array<std::array<std::string, 2>, 2> AnimT;
    static const std::vector<Skin> SkinT;
    static const std::array<std::vector<Hair>, 2> HairT;
    static const std::array<std::vector<Body>, 2> BodyT;
    static const std::array<std::vector<Bottoms>, 2> BottomsT;
    static const std::array<std::vector<Shoes>, 2> ShoesT;
    static const std::array<engine::Color, 9>& BodyColors();
    static const std::array<engine::Color, 9>& BodyShadow();
    static const std::array<engine::Color, 9>& BottomsColors();
    static const std::array<engine::Color, 9>& BottomsShadow();
    static std::string PartName(Parts p);  // hand_r, arm_r_color, ...

    // ---- Fields ----------------------------------------------------------------
    Data* data = nullptr;
    Category category = Category::None;  // scene field "category"
    Type type = Type::Adult;             // scene field "human_type"
    Gender gender = Gender::Random;      // scene field "gender"
    State state = State::None;
    float speed = DefaultSpeed;  // scene field "speed"
    std::array<engine::Handle<engine::SpriteRenderer>, PartCount> parts;
    // This scale, the layer and the part orders are what the DefaultScale, DefaultLayer and
    // DefaultOrder steps put back after a script has changed them.
    float default_scale = 1.0f;
    int default_SL_Layer = 0;
    std::array<int, PartCount> default_order{};
    TimeData stay_time, stroll_time, interval;
    // target is where the current walk ends; scaling_pos is where a MoveScaling walk began, needed
    // to tell how much of the way is done.
    engine::Vec2 target{}, scaling_pos{};
    engine::Handle<engine::Animation> anim;
    engine::Handle<engine::AudioSource> sound;
    int pattern_index = 0;
    // Not owned: current points at an element of *patterns, so that vector must outlive the
    // pedestrian and must not be resized.
    const std::vector<Pattern>* patterns = nullptr;
    const Pattern* current = nullptr;
    float offset_y = 0.0f;  // scene field "offset_y"
    // True from the GetOnTrain step until SetTrain, which spans the walk into the train.
    bool getting_on = false;
    Look look;
    bool step_limit_warned = false;

    void Fields(engine::FieldVisitor& v) override;
    bool OnClipEvent(const std::string& name, int arg) override;

    // Start-up of the shared tables: the holder and the clip names.
    static void Init();
    // Sets up one pedestrian and registers it for per-frame updates.
    void Init(Data* data);
    void SetVisual();
    void Appear(const std::vector<engine::Vec2>& range);
    void Dispose();
    // On false the script stays on its Show step and tries again a second later.
    bool Show(bool out_frame);
    void SetVisibility(bool visible);
    void SetStay();
    void SetMove(float x, float y);
    void SetStroll(const std::vector<engine::Vec2>& range, const std::vector<float>& expire_time);
    void SetInterval(const std::vector<float>& expire_time);
    void SetDir(float x, float y);
    void SetSortingLayer(int layer);
    void SetSortingOrder(int order);
    void SetSortingOrder(const std::array<int, PartCount>& orders);
    void SetParts(Parts part, const std::string& sprite);
    void SetPartsColor(Parts part, engine::Color colour);
    void _Update() override;
    float GetBaseSpeed() override;
    // Static and without arguments so that its address fits Pattern::WaitFunc; the Home script
    // waits on it.
    static bool IsAchievedOpening();
    void PlaySound();

    // The script machine (town/HumanScript.cpp).
    void SetPattern();
    // Shown: active with its parts switched on.
    bool IsShown() const;

private:
    void OnStroll();
    void Rescale();
    void Retry();
    void SetKidsSkin(Skin skin);
    void SetHumanSkin(Skin skin);
    void SetTop(bool kids, int body, int colour);
    void SetBottoms(bool kids, int bottoms, int colour);
    void PlayClip(State s, float clip_speed);
    bool visible_ = false;
};
