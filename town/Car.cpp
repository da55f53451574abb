/*
 * Drives one lane's car through a small state machine in _Update: waiting, crossing, or standing
 * after a hit. Waiting is told by the inactive "contents" object, standing by the crash flag, and
 * crossing is what remains. During a crossing, per is the single source of progress: size, height,
 * sorting layer, engine volume and the hit test all derive from it. The two lanes are linked
 * through neighbor_car, whose presence on the road halts this lane's wait.
 */
#include "town/Car.h"

#include <algorithm>

#include "core/DataHolder.h"
#include "core/Layer.h"
#include "core/Manager.h"
#include "core/Utils.h"
#include "engine/Audio.h"
#include "engine/Content.h"
#include "media/SoundManager.h"
#include "world/Mole.h"

// Row i of the three tables forms one paint job, since Appear uses a single row number for all of
// them. Adding or moving a colour means the same change in each table, and Max must match.
const std::array<engine::Color, Car::Max> Car::BodyColor{{{0.0f, 0.63f, 0.97f, 1.0f},
                                                          {0.45f, 0.71f, 0.0f, 1.0f},
                                                          {0.56f, 0.15f, 0.81f, 1.0f},
                                                          {0.3f, 0.3f, 0.3f, 1.0f},
                                                          {0.87f, 0.36f, 0.36f, 1.0f},
                                                          {0.96f, 0.95f, 0.89f, 1.0f},
                                                          {0.77f, 0.9f, 0.97f, 1.0f},
                                                          {0.84f, 0.43f, 0.0f, 1.0f}}};
const std::array<engine::Color, Car::Max> Car::ShadowColor{{{0.0f, 0.47f, 0.73f, 1.0f},
                                                            {0.41f, 0.64f, 0.0f, 1.0f},
                                                            {0.5f, 0.12f, 0.75f, 1.0f},
                                                            {0.23f, 0.23f, 0.23f, 1.0f},
                                                            {0.76f, 0.26f, 0.26f, 1.0f},
                                                            {0.84f, 0.83f, 0.77f, 1.0f},
                                                            {0.56f, 0.69f, 0.75f, 1.0f},
                                                            {0.77f, 0.4f, 0.0f, 1.0f}}};
const std::array<engine::Color, Car::Max> Car::ShadowPartsColor{{{0.0f, 0.417f, 0.64f, 1.0f},
                                                                 {0.34f, 0.54f, 0.0f, 1.0f},
                                                                 {0.42f, 0.108f, 0.62f, 1.0f},
                                                                 {0.11f, 0.11f, 0.11f, 1.0f},
                                                                 {0.64f, 0.23f, 0.23f, 1.0f},
                                                                 {0.69f, 0.68f, 0.64f, 1.0f},
                                                                 {0.47f, 0.6f, 0.67f, 1.0f},
                                                                 {0.68f, 0.36f, 0.0f, 1.0f}}};

namespace {
using Renderers = std::vector<engine::Handle<engine::SpriteRenderer>>;

constexpr float CrossPerSecond = 0.5f;  // progress per second: a crossing takes 2 s

// The count is an upper limit: a shorter list or an empty handle is passed over, so a partly wired
// car still gets painted.
void Paint(const Renderers& list, size_t count, engine::Color c) {
    for (size_t i = 0; i < list.size() && i < count; ++i)
        if (engine::SpriteRenderer* r = list[i].get()) r->color = c;
}

void SortAll(const Renderers& list, size_t count, int layer) {
    for (size_t i = 0; i < list.size() && i < count; ++i)
        if (engine::SpriteRenderer* r = list[i].get()) r->SetSortingLayerId(layer);
}
}  // namespace

void Car::Fields(engine::FieldVisitor& v) {
    v("car_type", type);
    v("bodies", bodies);
    v("body_colors", body_colors);
    v("shadow_colors", shadow_colors);
    v("shadow_parts_colors_0", shadow_parts_colors_0);
    v("shadow_parts_colors_1", shadow_parts_colors_1);
    v("color_parts", color_parts);
    v("neighbor_car", neighbor_car);
    v("signal", signal);
    v("unsafe_nodes", unsafe_nodes);
}

void Car::Init() {
    data = DataHolder::Get();
    mole = Manager::instance ? Manager::instance->mole.get() : nullptr;
    contents = transform()->Find("contents");
    sound = GetComponent<engine::AudioSource>();
    if (!contents) Utils::Warning("Car " + transform()->name + ": no child \"contents\"; the car is not drawn");
    if (!neighbor_car)
        Utils::Warning("Car " + transform()->name + ": no car on the other lane; this lane never waits for one");
    if (shadow_parts_colors_0.size() != shadow_parts_colors_1.size())
        Utils::Warning("Car " + transform()->name + ": the two shadow-part lists differ in length");
    // The wait has to be drawn before SetSignal() below, which divides by expire_time; with
    // elapsed_time at zero the lamp then starts at the safe colour.
    SetInterval();
    per = 0.0f;
    elapsed_time = 0.0f;
    if (engine::Object* c = contents.get()) c->SetActive(false);
    SetSignal();
    Manager::AddUpdate(this);
}

bool Car::Exist() const {
    const engine::Object* c = contents.get();
    return c && c->activeSelf();
}

// Full volume when there is no game state to read the setting from.
float Car::SeVolume() const { return data ? data->settings.se_volume : 1.0f; }

void Car::SetInterval() { expire_time = static_cast<float>(Utils::Random(WaitMin, WaitMax)); }

void Car::SetSignal(engine::Color c) {
    if (engine::SpriteRenderer* r = signal.get()) r->color = c;
}

void Car::SetSignal() {
    // The share of the wait already served, 0 to 1. After 5 of 10 seconds t is 0.5 and the lamp
    // shows red 0.73, green 0.45, halfway between the two signal colours.
    const float t = expire_time > 0.0f ? std::clamp(elapsed_time / expire_time, 0.0f, 1.0f) : 0.0f;
    SetSignal({SignalSafe.r + t * (SignalUnsafe.r - SignalSafe.r), SignalSafe.g + t * (SignalUnsafe.g - SignalSafe.g),
               SignalSafe.b + t * (SignalUnsafe.b - SignalSafe.b), SignalSafe.a + t * (SignalUnsafe.a - SignalSafe.a)});
}

void Car::Appear() {
    // The upper bound is excluded, so the row stays within 0 to 7.
    color_row = Utils::Random(0, Max);
    const auto r = static_cast<size_t>(color_row);
    Paint(body_colors, 2, BodyColor[r]);
    Paint(shadow_colors, 2, ShadowColor[r]);
    Paint(shadow_parts_colors_0, shadow_parts_colors_0.size(), ShadowPartsColor[r]);
    Paint(shadow_parts_colors_1, shadow_parts_colors_1.size(), ShadowPartsColor[r]);
}

void Car::SetSortingLayer(int layer) {
    SortAll(bodies, 2, layer);
    SortAll(body_colors, 2, layer);
    SortAll(shadow_colors, 2, layer);
    SortAll(shadow_parts_colors_0, shadow_parts_colors_0.size(), layer);
    SortAll(shadow_parts_colors_1, shadow_parts_colors_1.size(), layer);
    if (engine::SpriteRenderer* r = color_parts.get()) r->SetSortingLayerId(layer);
}

float Car::Size() const {
    // Capping per at 1 makes the last step land on exactly SizeMax for the front lane and 0 for
    // the back lane, which is what the end test in _Update compares with. At per 0.5 both lanes
    // measure 0.65.
    const float g = std::min(per, 1.0f) * SizeMax;
    return type == Type::Front ? g : SizeMax - g;
}

// Compares node identity, not distance: the mole counts as on the road only while its current node
// is one of unsafe_nodes. No mole or no node gives false.
bool Car::MoleOnRoad() const {
    const Mole* m = mole.get();
    const Hole* at = m ? m->node.get() : nullptr;
    if (!at) return false;
    for (const auto& n : unsafe_nodes)
        if (n.get() == at) return true;
    return false;
}

void Car::_Update() {
    const float dt = Manager::DeltaTime();
    engine::Object* c = contents.get();
    engine::AudioSource* engine_sound = sound.get();

    if (!Exist()) {
        const Car* other = neighbor_car.get();
        // The clock stands still while the other lane's car is out, including one halted by a hit.
        // As a waiting car's time is still below its target, it can't set off until the other has
        // gone.
        if (!other || !other->Exist()) elapsed_time += dt;
        SetSignal();
        if (elapsed_time < expire_time || !c) return;
        crash = false;
        per = 0.0f;
        elapsed_time = 0.0f;
        c->SetActive(true);
        Appear();
        if (engine_sound) {
            engine_sound->volume = SeVolume();
            engine_sound->Play();
            engine_sound->volume = 0.0f;
        }
        const bool front = type == Type::Front;
        c->SetLocalScale(front ? engine::Vec3{0.0f, 0.0f, 1.0f} : engine::Vec3{SizeMax, SizeMax, 1.0f});
        SetSortingLayer(front ? Layer::SL_SceneryFront : Layer::SL_Front);
        Utils::SetLocalPositionY(c, PosLower);
        // The pass that brings the car out only sets its starting pose; progress begins with the
        // next one.
        return;
    }

    // per is left untouched while the car stands, so it later drives on from the very spot where
    // it stopped. The pass that finds the road free restarts the engine sound, and movement
    // resumes on the following pass.
    if (crash) {
        crash = MoleOnRoad();
        if (!crash && engine_sound) {
            engine_sound->volume = SeVolume();
            engine_sound->Play();
        }
        return;
    }

    SetSignal(SignalUnsafe);
    per += dt * CrossPerSecond;
    const float s = Size();
    c->SetLocalScale({s, s, 1.0f});
    const bool front = type == Type::Front;
    if ((front && s >= SizeMax) || (!front && s <= 0.0f)) {
        c->SetActive(false);
        SetInterval();
        SetSignal(SignalSafe);
        // The engine sound loops; it ends with the crossing.
        if (engine_sound) engine_sound->Stop();
    } else {
        // Height follows an arc over size: it climbs until size 1, then drops back by size 1.3.
        // Sizes 0.5 and 1.15 both give t = 0.5 and y = -0.5 + 0.5 * 1.3 = 0.15; size 1 gives the
        // peak, 0.8.
        const float t = s < 1.0f ? std::max(s, 0.0f) : std::clamp((SizeMax - s) / (SizeMax - 1.0f), 0.0f, 1.0f);
        Utils::SetLocalPositionY(c, PosLower + t * (PosUpper - PosLower));
        // The layer changes at the top of the arc: the front car moves from SL_SceneryFront to
        // SL_Front there, and the back car goes the opposite way.
        if (front && s >= 1.0f) SetSortingLayer(Layer::SL_Front);
        if (!front && s <= 1.0f) SetSortingLayer(Layer::SL_SceneryFront);
    }
    // Nearness to the viewer, rising for the front lane and falling for the back lane. With the
    // threshold at 0.76, the front car can hit during about its last 0.48 s and the back car
    // during about its first 0.48 s. The same value scales the engine volume.
    const float p = front ? per : 1.0f - per;
    SetCrash(p);
    if (engine_sound) engine_sound->volume = SeVolume() * p;
}

void Car::SetCrash(float p) {
    if (p < UnsafePerThreshold) return;
    Mole* m = mole.get();
    // A mole already marked as crashed is not hit again, so the brake and horn sounds don't
    // restart on every pass.
    if (!m || m->crash) return;
    if (!MoleOnRoad()) return;
    m->CrashCar();
    SoundManager::PlaySe(SoundManager::SeType::Brake_0);
    SoundManager::PlaySe(SoundManager::SeType::Horn_0);
    // The engine stays silent while the car stands; the crash branch of _Update plays it again
    // once the road is free.
    if (engine::AudioSource* s = sound.get()) s->Stop();
    crash = true;
}

MOLE_COMPONENT(Car);
