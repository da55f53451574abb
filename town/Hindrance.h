#pragma once
// Hindrances close parts of the world until enough different items have been found.
// A hindrance is a scene object: its kind, an optional obstacle shape that blocks
// digging while it stands and an optional trigger circle (child "circle") that
// shows its condition panel when the digging mole's beak arrives in it.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "core/Kinds.h"
#include "core/Updater.h"
#include "core/UtilsShapes.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"

class Data;
class Obstacles;
class TouchEvent;
namespace engine {
class SpriteRenderer;
class TextMesh;
}  // namespace engine

class CustomText;
class Number;

class Hindrance : public Updater {
public:
    using Type = HindranceType;

    static constexpr int Count = static_cast<int>(Type::Max);

    // Different found items that open each kind.
    static const std::array<int, Count> NeedItemCountT;
    // Condition panel offset, relative to the hindrance (world units).
    static const std::array<engine::Vec2, Count> CondPos;
    // Added to the hindrance's local position while its panel is open.
    static const std::array<engine::Vec2, Count> CameraOffset;
    // Map rectangles not yet released (Manager-local space); 8 at first.
    static std::map<Type, utils_shapes::Corner> MapHindrances;

    // Number of different items found so far: the found items of the game state
    // (tests put their own count here); empty counts as none found.
    static std::function<int()> found_item_count;
    // The state's own count again and no panel open (tests).
    static void ResetForTests();

    // True for None; else whether enough different items have been found.
    // False for a value outside the table.
    static bool ChkCond(Type type);

    // Items needed to open a kind; 0 for a value outside the table.
    static int GetNeedItemCount(Type type);

    // The condition panel: a copy of "Prefab/cond_hindrance" under its hindrance.
    class Cond {
    public:
        static constexpr std::array<float, 3> SizeHeight{3.4f, 4.0f, 4.6f};
        // The labels shrink to these widths, so no language runs past the panel.
        static constexpr float NameWidth = 5.8f;
        static constexpr float DescWidth = 3.3f;
        engine::Handle<engine::Object> obj;
        engine::Handle<Hindrance> hindrance;
        engine::Handle<CustomText> name, desc;
        engine::Handle<Number> num_0, num_1;
        engine::Handle<engine::SpriteRenderer> bg;
        engine::Handle<TouchEvent> touch;
        Cond(Hindrance* h, std::function<void()> on_tap);
        // Closes the panel through its hindrance.
        void RemoveCond();
    };

    struct Circle {
        engine::Vec2 center;
        float radius = 0.0f;
    };

    // ---- Scene fields ("hindrance_type", "obstacles") -----------------------
    Type type = Type::None;
    engine::Handle<Obstacles> obstacles;
    // The trigger circle in the Manager's local space; none without a child "circle".
    std::optional<Circle> circle;
    bool within = false;

    // The open panel, if any; at most one at a time.
    static std::optional<Cond> cond;
    // Kinds released by the last ReleaseMapHindrance pass.
    static std::vector<Type> removed_map_hindrances;

    void Fields(engine::FieldVisitor& v) override;
    void OnDestroy() override;

    // Drops from MapHindrances the rectangles the state flags released.
    static void Init(Data* data);
    // Set-up of a standing hindrance: the trigger circle from its child "circle"
    // (whose collider is switched off).
    void Init();
    // Drops the obstacle shape through the tunnel world and destroys the object.
    void Removed();
    bool IsOverlap(engine::Vec2 pos) const;
    void OutOfRange() { within = false; }
    // Opens the condition panel (a popup tap passes true).
    void ShowCond(bool touched_popup);
    // Closes the open condition panel; nothing when none is open.
    void RemoveCond();
    engine::Vec2 GetCameraPos() const;
    // Flags released every map rectangle that contains pos and whose kind is open.
    static void ReleaseMapHindrance(engine::Vec2 pos);

private:
    engine::RoutineId scale_in_{};
};
