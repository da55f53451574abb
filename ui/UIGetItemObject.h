#pragma once
// The small picture that flies from the item-found screen to the item-book
// button: it floats up a little, then speeds toward the button.
#include "core/Updater.h"
#include "engine/Math.h"

class UIGetItemObject : public Updater {
public:
    static constexpr float SpeedMin = 10.0f;  // starting speed and floor, units per second
    static constexpr float SpeedMax = 50.0f;  // no acceleration above it
    static constexpr float Margin = 0.01f;
    enum class State { Floating = 0, Go = 1 };

    State state = State::Floating;
    engine::Vec2 stay_pos{};
    engine::Vec2 target{};
    float speed = SpeedMin;

    // Copies "Prefab/ui_get_item_object" under the UI root and starts its flight.
    static UIGetItemObject* Create();
    void Init();
    float GetBaseSpeed() override { return speed; }
    void _Update() override;
    // The speed after one frame's rule, given the flight's length and what is left.
    static float NextSpeed(float speed, float flight, float left);

private:
    engine::Vec2 ButtonPos() const;
    void Arrived();
};
