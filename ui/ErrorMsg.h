#pragma once
// The error bubbles in the world: digging too deep for the nail level, and an
// obstacle in the way; after a few of them, the one-time obstacle help.
#include "core/Updater.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Object.h"

class ErrorMsg : public Updater {
public:
    enum class Kind { Digging, Obstacle };
    static engine::Handle<ErrorMsg> instance;
    static engine::RoutineId delay;
    // Bubbles shown and removed during the process; the help comes once it is above 2.
    static int obstacles_count;
    Kind kind = Kind::Digging;
    // The obstacle bubble has frozen the mole's body and not yet given it back.
    bool holds_body = false;

    // `pos` in the Manager object's space; `level` the nail level the depth needs.
    static void ShowDigging(engine::Vec2 pos, int level);
    static void ShowObstacle(engine::Vec2 pos);
    // Removes the bubble shown (if any), offers the obstacle help and counts.
    static void Dispose();
    static bool Exist() { return static_cast<bool>(instance); }
    static void ResetForTests();
};
