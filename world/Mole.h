#pragma once
// The mole of the map scene.
#include "engine/Handle.h"
#include "world/Explore.h"
#include "world/Mobile.h"

class Hole;

class Mole : public Mobile {
public:
    enum class State { Stay = 0, Move = 1, Digging = 2, Sleeping = 3 };
    enum class Mode {
        Free = 0, Exploring, CreateEntranceUnderground, GoToUnderground,
        CreateEntranceGround, GoToGround, EnterIndoor, ExitIndoor
    };

    static Mole* instance;
    bool running = false;
    State state = State::Stay;
    Mode mode = Mode::Free;
    // The node the mole is at (or last left).
    engine::Handle<Hole> node;
    Explore explore;

    void Init(Manager* m) override;
    void OnDestroy() override;
    static void Pause();
    static void Resume();
};
