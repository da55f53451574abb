#pragma once
// A fish that swims to and fro inside its rectangle of water.
#include <cstdint>

#include "core/Updater.h"
#include "engine/Components.h"
#include "engine/Handle.h"
#include "engine/Math.h"

class Fish : public Updater {
public:
    enum class State : int32_t { Stay = 0, Move = 1 };
    static constexpr float WaitMin = 1.0f, WaitMax = 5.0f;
    static constexpr float FirstWaitMax = 5.0f;
    static constexpr float ArriveMargin = 0.01f;

    // Corners of the water, in the parent's space (set in the scene).
    engine::Vec2 LT{}, RB{};
    engine::Vec2 target{};
    State state = State::Stay;
    float elapsed_time = 0.0f, expire_time = 0.0f;
    engine::Handle<engine::SpriteRenderer> sr;

    // Scene fields: "LT", "RB".
    void Fields(engine::FieldVisitor& v) override;

    // At a random point of the water, waiting, registered for the frame pass.
    void Init();
    // Every fish below `parent`.
    static void InitAll(engine::Object* parent);
    // A random point of the water.
    engine::Vec2 GetTarget() const;
    // A new target; the sprite faces it (unflipped it faces left).
    void SetTarget();
    void _Update() override;
};
