/*
 * Runs a train through a repeating cycle: wait at ToX, jump to FromX, run to HomeX, stop and work
 * the doors, then run on to ToX. _Update drives the three states, Depart begins both runs, and
 * DoorRoutine slides the leaves alongside as a coroutine. Pedestrians and train meet through
 * shared state: a getting_on flag holds the doors open, IsValidRide tells when boarding is
 * possible, and RideOn makes the pedestrian a child so that it moves along.
 */
#include "town/Train.h"

#include <algorithm>
#include <cmath>

#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/Utils.h"
#include "engine/Audio.h"
#include "engine/Content.h"
#include "town/Human.h"
#include "world/Topology.h"

engine::Handle<Train> Train::instance;

void Train::Fields(engine::FieldVisitor& v) {
    v("door_0", door_0);
    v("door_1", door_1);
    v("audio_run", audio_run);
    v("audio_door", audio_door);
}

void Train::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void Train::Init() {
    instance = this;
    data = DataHolder::Get();
    Utils::SetLocalPositionX(transform(), ToX);
    expire_time = static_cast<float>(Utils::Random(WaitMin, WaitMax));
    elapsed_time = 0.0f;
    if (door_0.size() < 2 || door_1.size() < 2 || !door_0[0] || !door_0[1])
        Utils::Warning("Train: it needs two groups of two door leaves; missing leaves stay where they are");
    // The shut places are taken from door_0 alone and used for door_1 as well, so both groups need
    // the same local x.
    for (size_t k = 0; k < 2; ++k)
        if (k < door_0.size() && door_0[k]) default_door_x[k] = door_0[k]->localPosition().x;
    closed_door = false;
    state = State::Standby;
    Manager::AddUpdate(this);
}

float Train::SeVolume() const { return data ? data->settings.se_volume : 1.0f; }

float Train::GetBaseSpeed() {
    // Speed equals the distance to HomeX up to the cap: 80 at 200 units away, 40 at 40, almost
    // nothing at the stop. The same curve makes the train gather speed on leaving. The pitch of
    // the running sound follows the distance too, but is capped at 1.5, so it changes only within
    // 1.5 units of HomeX.
    const float d = std::fabs(transform()->localPosition().x - HomeX);
    if (engine::AudioSource* a = audio_run.get()) a->pitch = std::min(d, PitchMax);
    return std::min(d, Speed);
}

void Train::_Update() {
    Manager* m = Manager::instance;
    // While ui_mode is on, the train's position and state timers stand still, except during sleep.
    if (m && m->ui_mode && !(data && data->IsSleeping())) return;
    const float dt = Manager::DeltaTime();
    switch (state) {
        case State::Standby:
            elapsed_time += dt;
            if (elapsed_time > expire_time) {
                Utils::SetLocalPositionX(transform(), FromX);
                Depart();
            }
            break;
        case State::Runnihng: {
            const float y = transform()->localPosition().y;
            if (MoveTowards({ToX, y}, Margin)) {
                state = State::Standby;
                elapsed_time = 0.0f;
                expire_time = static_cast<float>(Utils::Random(WaitMin, WaitMax));
            } else if (std::fabs(transform()->localPosition().x - HomeX) < Margin) {
                state = State::Stop;
                elapsed_time = 0.0f;
                MoveDoor(default_door_x, OpenX);
                if (engine::AudioSource* a = audio_run.get()) a->Stop();
            }
            break;
        }
        case State::Stop:
            elapsed_time += dt;
            if (elapsed_time > CloseTime && !closed_door) {
                // A pedestrian still boarding puts the closing off; elapsed_time keeps growing, so
                // it is tried again on the next update.
                if (!CanClosedDoor()) return;
                // Raised before the slide starts: its first step still has the leaves at OpenX,
                // where IsValidRide would otherwise allow boarding.
                closed_door = true;
                MoveDoor(OpenX, default_door_x);
            } else if (elapsed_time > StopTime) {
                closed_door = false;
                // Starting from HomeX itself would give speed 0 and meet the arrival test again.
                // At 299.985 the distance is 0.015, above the Margin of 0.01, so the train gets
                // away.
                Utils::SetLocalPositionX(transform(), LeaveX);
                Depart();
            }
            break;
    }
}

void Train::Depart() {
    elapsed_time = 0.0f;
    state = State::Runnihng;
    if (engine::AudioSource* a = audio_run.get()) {
        a->volume = SeVolume();
        a->Play();
    }
}

bool Train::CanClosedDoor() const {
    const Topology* t = Topology::Instance();
    if (!t) return true;
    for (const auto& h : t->humans)
        if (h && h->getting_on) return false;
    return true;
}

void Train::SetDoors(float x0, float x1) {
    for (auto* group : {&door_0, &door_1}) {
        if (group->size() > 0)
            if (engine::Object* leaf = (*group)[0].get()) Utils::SetLocalPositionX(leaf, x0);
        if (group->size() > 1)
            if (engine::Object* leaf = (*group)[1].get()) Utils::SetLocalPositionX(leaf, x1);
    }
}

void Train::MoveDoor(std::array<float, 2> from, std::array<float, 2> to) {
    // Two slides at once would both write the same leaves and make them jump.
    Utils::StopCoroutine(this, door_routine);
    door_routine = StartCoroutine(DoorRoutine(from, to));
}

engine::Routine Train::DoorRoutine(std::array<float, 2> from, std::array<float, 2> to) {
    if (engine::AudioSource* a = audio_door.get()) {
        a->volume = SeVolume();
        a->Play();
    }
    // Whole steps, so the last one lands on the target itself.
    for (int i = 0; i <= DoorSteps; ++i) {
        // The 100 waits of 0.01 s come to a nominal one second; on a slide from 0 to 10.2, step 50
        // puts leaf 0 at 5.1.
        const float p = static_cast<float>(i) / static_cast<float>(DoorSteps);
        SetDoors(i == DoorSteps ? to[0] : from[0] + (to[0] - from[0]) * p,
                 i == DoorSteps ? to[1] : from[1] + (to[1] - from[1]) * p);
        if (i < DoorSteps) co_await engine::WaitForSeconds(DoorStepTime);
    }
}

bool Train::IsValidRide() {
    const Train* t = instance.get();
    if (!t || t->state != State::Stop || t->closed_door || t->door_0.empty()) return false;
    const engine::Object* leaf = t->door_0[0].get();
    return leaf && std::fabs(leaf->localPosition().x - OpenX[0]) <= Margin;
}

bool Train::IsStandby() {
    const Train* t = instance.get();
    return t && t->state == State::Standby;
}

void Train::RideOn(engine::Object* t) {
    Train* train = instance.get();
    if (!t) return;
    if (!train) {
        Utils::Warning("Train::RideOn: there is no train; the pedestrian stays where it is");
        return;
    }
    t->SetParent(train->transform(), true);
}

int Train::Riders() {
    const Train* t = instance.get();
    if (!t) return 0;
    int n = 0;
    // Only direct children are looked at, which is where RideOn puts them.
    for (const auto& c : t->transform()->children())
        if (c->GetComponent<Human>()) ++n;
    return n;
}

const char* Train::StateName(State s) {
    switch (s) {
        case State::Standby: return "Standby";
        case State::Runnihng: return "Runnihng";
        case State::Stop: return "Stop";
    }
    return "";
}

MOLE_COMPONENT(Train);
