#pragma once
// A flying acorn: made and pooled by its prize, it flies from the prize to the
// acorn counter and hands itself back on landing.
#include <array>

#include "core/Updater.h"
#include "engine/Components.h"
#include "engine/Handle.h"

class BonusView;

class UIAcornObject : public Updater {
public:
    enum class State { Stay = 0, Capture = 1 };

    static constexpr int PosMax = 3;  // rest zones
    static constexpr std::array<float, PosMax + 1> AcornPosX{-2.4f, -0.6f, 0.95f, 2.9f};
    static constexpr std::array<float, PosMax> AcornPosY{-6.3f, -6.9f, -6.3f};
    static constexpr float AcornYMin = -3.62f, AcornYMax = -1.74f;
    static constexpr float AcornPosYBottom = -7.65f;
    static constexpr int SortingOrderFront = 200;
    static constexpr float SpeedMin = 10.0f, SpeedMax = 40.0f;

    State state = State::Stay;
    engine::Handle<BonusView> view;
    engine::Handle<engine::SpriteRenderer> sr;
    engine::Vec2 stay_pos{}, target{};
    float speed = 0.0f;
    int count = 0;  // arrivals over all its uses

    float GetBaseSpeed() override { return speed; }
    void Init(BonusView* v);
    void SetSortingLayerOrder(int layer, int sorting_layer, int order);
    void Capture();
    void _Update() override;

private:
    void Arrive();
};
