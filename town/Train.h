#pragma once
// The subway train: waits out of sight at the end of the line, runs in, slows
// into the station, opens its doors, closes them and pulls out to the other end.
// Pedestrians board through the open doors and ride as its children.
#include <array>
#include <cstdint>
#include <vector>

#include "core/Updater.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/Routine.h"

class Data;
namespace engine {
class AudioSource;
}

class Train : public Updater {
public:
    enum class State : int32_t { Standby = 0, Runnihng = 1, Stop = 2 };

    static constexpr float FromX = 500.0f, HomeX = 300.0f, ToX = -476.0f;
    static constexpr float Speed = 80.0f;
    static constexpr float StopTime = 5.0f;
    static constexpr float CloseTime = 4.0f;  // in the station, the doors close after this
    static constexpr float LeaveX = 299.985f;  // just off the station, where the speed is not 0
    static constexpr float Margin = 0.01f;
    static constexpr int WaitMin = 10, WaitMax = 30;  // whole seconds, the upper bound excluded
    static constexpr float PitchMax = 1.5f;
    static constexpr int DoorSteps = 100;
    static constexpr float DoorStepTime = 0.01f;
    static constexpr std::array<float, 2> OpenX{10.2f, 20.4f};

    static engine::Handle<Train> instance;

    Data* data = nullptr;
    State state = State::Standby;
    float elapsed_time = 0.0f, expire_time = 0.0f;
    std::vector<engine::Handle<engine::Object>> door_0, door_1;  // two leaves each
    std::array<float, 2> default_door_x{0.0f, 0.0f};
    bool closed_door = false;
    engine::Handle<engine::AudioSource> audio_run, audio_door;

    // Scene fields: "door_0", "door_1", "audio_run", "audio_door".
    void Fields(engine::FieldVisitor& v) override;
    void OnDestroy() override;

    void Init();
    void _Update() override;
    float GetBaseSpeed() override;
    // Starts the doors' slide from `from` to `to` (leaf 0, leaf 1); a slide
    // still running is stopped first.
    void MoveDoor(std::array<float, 2> from, std::array<float, 2> to);
    // No pedestrian is walking in.
    bool CanClosedDoor() const;

    // The doors stand open and have not begun to close.
    static bool IsValidRide();
    static bool IsStandby();
    // Makes `t` a child of the train, keeping its place in the world.
    static void RideOn(engine::Object* t);
    // How many pedestrians ride now.
    static int Riders();
    static const char* StateName(State s);

private:
    engine::RoutineId door_routine;
    engine::Routine DoorRoutine(std::array<float, 2> from, std::array<float, 2> to);
    void SetDoors(float x0, float x1);
    void Depart();
    float SeVolume() const;
};
