#pragma once
// Clip animation: named clips with a length, a wrap mode, optional property
// tracks (position, scale, alpha, sprite) and events that call a named operation
// of the object with an int argument. The clip player plays one current clip
// with a speed and a normalised time; animators play states on layer 0 whose
// speed is scaled by the float parameter "Speed".
//
// Clip file content/clips/NAME.json:
//   {"length": 1.0, "wrap": "once"|"loop"|"pingpong"|"clamp",
//    "tracks": [{"path": "contents/head", "property": "position"|"scale"|"alpha"|"sprite"|"rotation",
//                "keys": [[time, x, y] | [time, value] | [time, "sprite_name"], ...]}],
//    "events": [{"time": 0.5, "function": "SetRotateClothes", "int": 1}]}
// Animator file content/animators/NAME.json:
//   {"default": "state", "states": [{"name": "walk", "clip": "mole_walk", "speed": 1.0}]}
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Content.h"
#include "engine/Object.h"

namespace engine {

enum class WrapMode { Once = 0, Loop = 1, PingPong = 2, ClampForever = 3 };

struct AnimationEvent {
    float time = 0;
    std::string function;
    int intParameter = 0;
};

struct AnimationTrack {
    std::string path;  // child path from the animated object; "" is the object itself
    enum Property { Position, Scale, Alpha, Sprite, Rotation } property = Position;
    std::vector<float> times;
    std::vector<Vec2> values;            // position/scale (x, y); alpha and rotation (degrees) in x
    std::vector<std::string> sprites;    // sprite track
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;
    WrapMode wrapMode = WrapMode::Once;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;

    // Loads content/clips/NAME.json (cached). A missing file gives a clip with
    // the default length and no tracks, with a warning.
    static std::shared_ptr<const AnimationClip> Get(const std::string& name);
    static void DropCache();
};

// Where a clip's tracks land below one animated object: found by path once
// and kept while paths lead to the same objects (World::pathVersion).
struct TrackTargets {
    std::shared_ptr<const AnimationClip> clip;
    const Object* root = nullptr;
    uint64_t version = 0;
    std::vector<Object*> objects;  // one a track; null where the path leads nowhere
};

struct AnimationState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1.0f;
    float time = 0.0f;  // seconds
    bool enabled = false;
    float length() const { return clip ? clip->length : 0.0f; }
    float normalizedTime() const { return length() > 0 ? time / length() : 0.0f; }
    void SetNormalizedTime(float t) { time = t * length(); }
    TrackTargets targets;
};

// The clip player.
class Animation : public Component {
public:
    std::vector<std::string> clips;  // clip names from the content
    std::string defaultClip;
    bool playAutomatically = false;

    void Fields(FieldVisitor& v) override {
        v("clips", clips);
        v("defaultClip", defaultClip);
        v("playAutomatically", playAutomatically);
    }
    void OnAwake() override;
    void OnDestroy() override;

    AnimationState* operator[](const std::string& name) { return GetState(name); }
    AnimationState* GetState(const std::string& name);
    AnimationState* current() { return current_.empty() ? nullptr : GetState(current_); }
    const std::string& currentName() const { return current_; }
    // Plays `name` (stops the others); false when there is no such clip.
    bool Play(const std::string& name);
    void Stop();
    void Stop(const std::string& name);
    bool isPlaying() const;
    bool IsPlaying(const std::string& name) const;
    // Applies the tracks at the current times without advancing.
    void Sample();

    // Advances every active clip player by the frame delta (the engine calls it).
    static void StepAll(float dt);
    void Advance(float dt);

private:
    void EnsureStates();
    void Apply(AnimationState& st);
    void FireEvents(AnimationState& st, float from, float to);
    std::map<std::string, AnimationState> states_;
    std::string current_;
    bool states_built_ = false;
};

// The state-machine animator.
class Animator : public Component {
public:
    std::string controller;  // content/animators/NAME.json
    float speed = 1.0f;

    void Fields(FieldVisitor& v) override {
        v("controller", controller);
        v("speed", speed);
    }
    void OnAwake() override;
    void OnDestroy() override;

    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    float GetFloat(const std::string& name) const {
        auto it = floats_.find(name);
        return it == floats_.end() ? 0.0f : it->second;
    }
    void Play(const std::string& state, int layer, float normalizedTime);
    void Rebind();
    const std::string& currentState() const { return state_; }
    float normalizedTime() const;

    static void StepAll(float dt);
    void Advance(float dt);

private:
    void Load();
    struct State {
        std::string name, clip;
        float speed = 1.0f;
    };
    std::vector<State> states_;
    std::string default_;
    std::map<std::string, float> floats_;
    std::string state_;
    std::shared_ptr<const AnimationClip> clip_;
    float time_ = 0.0f;
    bool loaded_ = false;
    TrackTargets targets_;
};

// Particle effects: play, stop, loop, is playing, stopped callback. A play
// (and each loop round) emits a burst of `count` particles from the object's
// origin, spread over `spread` degrees around straight up, that fall with
// `gravity` and live `startLifetime` seconds; a ParticleSystemRenderer on the same
// object draws them. The spread comes from the system's own `seed`, so the
// game's random sequence is untouched.
class ParticleSystem : public Component {
public:
    struct Particle {
        Vec2 pos{};
        Vec2 vel{};
        float age = 0.0f;
        float size = 0.1f;
        float spin = 0.0f;  // turns a second, for the look only
    };
    float duration = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    int count = 0;
    float startLifetime = 1.0f;
    float startSpeed = 3.0f;
    float spread = 90.0f;
    float gravity = 5.0f;
    float startSize = 0.15f;
    int seed = 1;
    std::vector<std::function<void()>> onStopped;

    void Fields(FieldVisitor& v) override {
        v("duration", duration);
        v("loop", loop);
        v("playOnAwake", playOnAwake);
        v("count", count);
        v("startLifetime", startLifetime);
        v("startSpeed", startSpeed);
        v("spread", spread);
        v("gravity", gravity);
        v("startSize", startSize);
        v("seed", seed);
    }
    const std::vector<Particle>& particles() const { return particles_; }
    void OnAwake() override;
    void OnDestroy() override;
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    float time() const { return time_; }

    static void StepAll(float dt);

private:
    bool playing_ = false;
    float time_ = 0.0f;
    uint32_t rng_ = 0;
    std::vector<Particle> particles_;
    void Emit();
    void StepParticles(float dt);
};

}  // namespace engine
