#pragma once
// Fallen leaves on the ground nodes: they swing when the mole steps on their
// node, and a leaf placed in the scene can drop. Leaves are pooled.
#include <cstdint>

#include "core/Pool.h"
#include "core/Updater.h"
#include "engine/Components.h"
#include "engine/Handle.h"
#include "engine/Math.h"

class Manager;

class Leaf : public Updater {
public:
    enum class Location : int32_t { Ground = 0, Burrow = 1 };
    enum class Type : int32_t { Front = 0, Back = 1, Max = 2 };
    enum class State : int32_t { None = -1, Stay = 0, Move = 1, Max = 2 };

    static constexpr float AngleRange = 15.0f;
    static constexpr float PosRangeX = 0.6f;
    static constexpr float FrontPosY = -0.95f;
    static constexpr float BackPosY = -0.35f;
    static constexpr float BackColor = 0.685f;
    static constexpr float AngleZ = 10.0f;
    static constexpr float SwingSpeed = 30.0f;  // degrees a second
    static constexpr int SortingOrder = 1000;
    static constexpr int CopySortingOrder = 1004;

    // How one leaf looks, kept per ground node so the node's leaves look the
    // same each time it is shown.
    struct Meta {
        Location location = Location::Ground;
        Type type = Type::Front;
        engine::Vec2 pos{};  // relative to the ground node
        bool flipX = false, flipY = false;
        float default_angle_z = 0.0f;  // degrees, relative to the node
        int node_id = -1;

        Meta() = default;
        explicit Meta(Location l) : location(l) {}
        Meta(Location l, Type t, engine::Vec2 p, bool flip_x, float angle)
            : location(l), type(t), pos(p), flipX(flip_x), default_angle_z(angle) {}
        void Copy(const Meta& src) { *this = src; }
    };

    State state = State::None;
    float target_z = 0.0f;
    engine::Handle<engine::SpriteRenderer> sr;
    engine::Handle<engine::SpriteRenderer> copy;  // the front leaf's mask copy
    Meta meta;
    static Pool pool;

    // The shared pool, new with each map scene.
    static void Init(Manager* m);
    // A random description; the caller sets its node.
    static Meta CreateMeta(Location location);
    // A pooled leaf named "leaf" under `parent`, looking as `meta` says.
    static Leaf* Create(const Meta& meta, engine::Object* parent);
    // A new leaf object from "Prefab/leaf" (the pool's factory).
    static Leaf* Create();

    void Init();
    void SetCopy();
    // Tips the leaf 10 degrees to a random side and back.
    void SetMove();
    void _Update() override;
    // Back to the pool.
    void Destory();

    // For leaves placed in the scene.
    void InitBurrow();
    void Drop();
    void RestorePos();
    void SetState(State s) { state = s; }

private:
    bool burrow_initialized = false;
    engine::Routine DropRoutine();
};
