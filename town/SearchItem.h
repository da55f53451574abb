#pragma once
// The smell radar: holding a finger still on the field opens it, and up to four
// arrows around the mole point at the nearest items, with bars for how near
// each is. Open, it costs the stomach one point per second of holding.
#include <array>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Updater.h"
#include "engine/Components.h"
#include "engine/Handle.h"
#include "engine/Math.h"

class CustomText;
class Data;
class Item;
class Mole;

class SearchItem : public Updater {
public:
    static constexpr float HoldTime = 0.2f;       // seconds of still holding that open it
    static constexpr float HoldDistance = 20.0f;  // screen pixels counted as still
    static constexpr float ChargeTime = 1.0f;     // seconds per stomach point
    static constexpr float ArrowDistance = 3.0f;  // from the mole
    static constexpr float SameDirection = 40.0f; // degrees within which one arrow serves
    static constexpr int EffectCount = 4;
    static constexpr int BarCount = 3;

    // One arrow: its object with its clip player and its three bars.
    class Effect {
    public:
        engine::Handle<engine::Object> anim;
        std::array<engine::Handle<engine::SpriteRenderer>, BarCount> renderers;
        // Strength 0 hides the arrow; otherwise `strength` bars show and the
        // arrow stands 3 units from `from` (the Manager's space) toward `angle`.
        void Play(int strength, engine::Vec2 from, float angle);
        void Stop();
        bool Shown() const { return anim && anim->activeSelf(); }
    };

    static SearchItem* instance;

    Data* data = nullptr;
    engine::Handle<Mole> mole;
    engine::Vec2 touch_pos{};
    float touch_time = 0.0f;
    engine::Handle<engine::Object> contents;
    float elapse_time = 0.0f;
    std::array<Effect, EffectCount> effects;
    engine::Handle<engine::Object> info, info_icon;
    engine::Handle<engine::SpriteRenderer> info_bg;
    engine::Handle<CustomText> info_text;
    bool show_effect = false;
    bool use_stamina = false;
    std::vector<Item*> items;

    void Init();
    // The check of each field frame; true while the radar shows, and in the
    // frame whose release closed it (that release is no tap on the field).
    bool Monitor();
    // Closes the radar without the first-use hint (the sleeping screen).
    static void ForceHide();
    void SetEffect();
    void SetNonLader();
    void Hide(bool from_sleep);
    bool IsOpen() const { return contents && contents->activeSelf(); }
    // Strength of an item at `distance`: 3 below 30 units, 2 below 60, 1 below 90, else 0.
    static int Strength(float distance);
    void OnDestroy() override;
    // For the runner's summary: open or not, the arrows shown (direction and
    // bars) and whether the no-items panel shows.
    static nlohmann::json Summary();
};
