#pragma once
// A road car: one per lane. It waits with its lamp turning from green to red,
// then crosses in two seconds, growing toward the viewer (front lane) or
// shrinking away (back lane); at its largest it hits a mole standing on one of
// its lane's road nodes, brakes, honks and stands until the mole has gone.
#include <array>
#include <cstdint>
#include <vector>

#include "core/Updater.h"
#include "engine/Components.h"
#include "engine/Handle.h"
#include "engine/Math.h"

class Data;
class Hole;
class Mole;
namespace engine {
class AudioSource;
}

class Car : public Updater {
public:
    enum class Type : int32_t { Front = 0, Back = 1, Max = 2 };

    static constexpr float SizeMax = 1.3f;
    static constexpr float PosUpper = 0.8f;
    static constexpr float PosLower = -0.5f;
    static constexpr int Max = 8;
    static constexpr float UnsafePerThreshold = 0.76f;
    static constexpr int WaitMin = 5, WaitMax = 20;  // whole seconds, the upper bound excluded
    static constexpr engine::Color SignalSafe{0.5f, 0.9f, 0.0f, 1.0f};
    static constexpr engine::Color SignalUnsafe{0.96f, 0.0f, 0.0f, 1.0f};
    static const std::array<engine::Color, Max> BodyColor, ShadowColor, ShadowPartsColor;

    Data* data = nullptr;
    Type type = Type::Front;  // scene field "car_type"
    engine::Handle<engine::Object> contents;
    std::vector<engine::Handle<engine::SpriteRenderer>> bodies, body_colors, shadow_colors;
    std::vector<engine::Handle<engine::SpriteRenderer>> shadow_parts_colors_0, shadow_parts_colors_1;
    engine::Handle<engine::SpriteRenderer> color_parts;
    float per = 0.0f;
    float elapsed_time = 0.0f, expire_time = 0.0f;
    engine::Handle<Car> neighbor_car;
    engine::Handle<engine::SpriteRenderer> signal;
    engine::Handle<Mole> mole;
    std::vector<engine::Handle<Hole>> unsafe_nodes;
    bool crash = false;
    engine::Handle<engine::AudioSource> sound;
    int color_row = -1;  // the row of the last crossing's colours

    // Scene fields: "car_type", "bodies", "body_colors", "shadow_colors",
    // "shadow_parts_colors_0", "shadow_parts_colors_1", "color_parts",
    // "neighbor_car", "signal", "unsafe_nodes".
    void Fields(engine::FieldVisitor& v) override;

    // Takes the state and the mole, finds "contents" and the engine sound, draws
    // the first wait and registers for the per-frame pass.
    void Init();
    // On the road (its picture shown).
    bool Exist() const;
    void _Update() override;
    void SetInterval();
    void SetSignal();
    // Colours the picture with a random row of the tables.
    void Appear();
    void SetSortingLayer(int layer);
    // Hits the mole at progress `p` when it stands on this lane's road.
    void SetCrash(float p);
    // The size of the picture for the current progress.
    float Size() const;

private:
    bool MoleOnRoad() const;
    float SeVolume() const;
    void SetSignal(engine::Color c);
};
