/*
 * Plays keyframe clips on object trees and runs simple particle bursts. Clips are read from JSON
 * once per name and shared through a cache. Animation keeps one state per clip and sends clip
 * events; Animator picks a clip through the named states of a controller file. Both move a time
 * forward and hand it to ApplyTracks, which writes positions, scales, rotations, alphas and
 * sprites. Each player enters a list for its kind when it awakes, and the StepAll functions walk
 * those lists with the frame's time.
 */
#include "engine/Animation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Components.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

namespace {
// Clips are shared as const, since many players may hold the same one. A player keeps its clip
// alive through its own pointer even after the cache is emptied.
std::map<std::string, std::shared_ptr<const AnimationClip>>& ClipCache() {
    static std::map<std::string, std::shared_ptr<const AnimationClip>> c;
    return c;
}
// Handles rather than pointers: the entry of a destroyed player tests as null and Prune drops it
// at the next StepAll, which is why the OnDestroy methods have nothing to do.
std::vector<Handle<Animation>>& Players() {
    static std::vector<Handle<Animation>> v;
    return v;
}
std::vector<Handle<Animator>>& Animators() {
    static std::vector<Handle<Animator>> v;
    return v;
}
std::vector<Handle<ParticleSystem>>& Particles() {
    static std::vector<Handle<ParticleSystem>> v;
    return v;
}

template <typename T>
void Prune(std::vector<Handle<T>>& v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](auto& h) { return !h; }), v.end());
}

// The objects the tracks of `clip` set, below `root`.
const std::vector<Object*>& Targets(const std::shared_ptr<const AnimationClip>& clip, Object* root,
                                    TrackTargets& cache) {
    // Looking up paths for each frame would be wasteful, so the result is kept until the clip, the
    // root or the path version changes. The list has one entry per track, null where the path
    // finds nothing, so that its indexes match `clip->tracks`.
    const uint64_t version = World::pathVersion();
    if (cache.clip != clip || cache.root != root || cache.version != version) {
        cache.clip = clip;
        cache.root = root;
        cache.version = version;
        cache.objects.clear();
        for (auto& tr : clip->tracks) cache.objects.push_back(tr.path.empty() ? root : root->Find(tr.path));
    }
    return cache.objects;
}

// Sets the tracked properties of `root` and its children to their values at `t`.
void ApplyTracks(const std::shared_ptr<const AnimationClip>& clip_ptr, Object* root, float t, TrackTargets& cache) {
    const AnimationClip& clip = *clip_ptr;
    const std::vector<Object*>& targets = Targets(clip_ptr, root, cache);
    for (size_t k = 0; k < clip.tracks.size(); ++k) {
        const AnimationTrack& tr = clip.tracks[k];
        Object* target = targets[k];
        if (!target || tr.times.empty()) continue;
        // Finds the last key at or before `t`; of two keys with the same time the later one wins.
        // The scan stops at the first later key, so it needs the times in ascending order.
        size_t i = 0;
        while (i + 1 < tr.times.size() && tr.times[i + 1] <= t) ++i;
        // Sprites switch at their key without blending. This has to come before the read of
        // `values`, which stays empty for a sprite track.
        if (tr.property == AnimationTrack::Sprite) {
            if (auto* sr = target->GetComponent<SpriteRenderer>()) sr->sprite = tr.sprites[i];
            continue;
        }
        Vec2 v = tr.values[i];
        // Blends linearly between two keys: with 10 at 0 s and 20 at 2 s, `t` 0.5 gives 12.5.
        // Before the first key and after the last, that key's value holds.
        if (i + 1 < tr.times.size() && t > tr.times[i]) {
            float span = tr.times[i + 1] - tr.times[i];
            float f = span > 0 ? (t - tr.times[i]) / span : 1.0f;
            v = tr.values[i] + (tr.values[i + 1] - tr.values[i]) * f;
        }
        switch (tr.property) {
            case AnimationTrack::Position: {
                // Tracks carry two values, so the object's own z is read back and kept; it often
                // decides depth.
                Vec3 p = target->localPosition();
                target->SetLocalPosition({v.x, v.y, p.z});
                break;
            }
            case AnimationTrack::Scale: {
                Vec3 sc = target->localScale();
                target->SetLocalScale({v.x, v.y, sc.z});
                break;
            }
            case AnimationTrack::Alpha:
                if (auto* sr = target->GetComponent<SpriteRenderer>()) sr->color.a = v.x;
                break;
            case AnimationTrack::Rotation:
                target->SetLocalEulerZ(v.x);
                break;
            default: break;
        }
    }
}

// An unknown text counts as "once".
WrapMode ParseWrap(const std::string& s) {
    if (s == "loop") return WrapMode::Loop;
    if (s == "pingpong") return WrapMode::PingPong;
    if (s == "clamp") return WrapMode::ClampForever;
    return WrapMode::Once;
}

// A clip file read strictly: a value of the wrong type, a length that is not
// positive or a list that is not one is a load error (`why`), never a throw.
std::shared_ptr<AnimationClip> ParseClip(const std::string& name, const Json& j, std::string& why) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    // Lets each check report its reason and leave with a null clip in one statement.
    auto fail = [&why](std::string what) -> std::shared_ptr<AnimationClip> {
        why = std::move(what);
        return nullptr;
    };
    auto number = [](const Json& v, float& out) {
        if (!v.is_number()) return false;
        const double d = v.get<double>();
        // The bound lies below the largest float, so the cast cannot overflow to infinity.
        if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return false;
        out = static_cast<float>(d);
        return true;
    };
    // A missing key takes the fallback and succeeds; false means a value that is there but is not
    // a text.
    auto text = [](const Json& obj, const char* key, std::string fallback, std::string& out) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            out = std::move(fallback);
            return true;
        }
        if (!it->is_string()) return false;
        out = it->get<std::string>();
        return true;
    };
    if (auto it = j.find("length"); it != j.end()) {
        // Written as a negated "above 0" test. Without the key, the clip keeps its default length.
        if (!number(*it, clip->length) || !(clip->length > 0.0f)) return fail("length must be a number above 0");
    }
    std::string wrap;
    if (!text(j, "wrap", "once", wrap)) return fail("wrap must be a text");
    clip->wrapMode = ParseWrap(wrap);
    if (auto t = j.find("tracks"); t != j.end()) {
        if (!t->is_array()) return fail("tracks must be a list");
        for (auto& tj : *t) {
            if (!tj.is_object()) return fail("a track must be an object");
            AnimationTrack tr;
            std::string prop;
            if (!text(tj, "path", "", tr.path) || !text(tj, "property", "position", prop))
                return fail("a track's path and property must be texts");
            // An unknown property name is read as position.
            tr.property = prop == "scale"   ? AnimationTrack::Scale
                          : prop == "alpha" ? AnimationTrack::Alpha
                          : prop == "sprite" ? AnimationTrack::Sprite
                          : prop == "rotation" ? AnimationTrack::Rotation
                                             : AnimationTrack::Position;
            if (auto k = tj.find("keys"); k != tj.end()) {
                if (!k->is_array()) return fail("a track's keys must be a list");
                for (auto& key : *k) {
                    float at = 0.0f;
                    if (!key.is_array() || key.empty() || !number(key[0], at))
                        return fail("a key must be a list that starts with its time");
                    tr.times.push_back(at);
                    if (tr.property == AnimationTrack::Sprite) {
                        // A key without a text still adds an empty entry, because ApplyTracks uses
                        // one index for `times` and `sprites`.
                        tr.sprites.push_back(key.size() > 1 && key[1].is_string() ? key[1].get<std::string>() : "");
                    } else {
                        float x = 0.0f, y = 0.0f;
                        if (key.size() > 1 && !number(key[1], x)) return fail("a key's values must be numbers");
                        // A single number serves both axes: [0.5, 2] gives {2, 2}, [0.5, 2, 3]
                        // gives {2, 3}, and [0.5] alone gives {0, 0}.
                        y = x;
                        if (key.size() > 2 && !number(key[2], y)) return fail("a key's values must be numbers");
                        tr.values.push_back({x, y});
                    }
                }
            }
            clip->tracks.push_back(std::move(tr));
        }
    }
    if (auto e = j.find("events"); e != j.end()) {
        if (!e->is_array()) return fail("events must be a list");
        for (auto& ej : *e) {
            if (!ej.is_object()) return fail("an event must be an object");
            AnimationEvent ev;
            auto t = ej.find("time");
            auto n = ej.find("int");
            if ((t != ej.end() && !number(*t, ev.time)) || !text(ej, "function", "", ev.function) ||
                (n != ej.end() && !n->is_number_integer()))
                return fail("an event's time, function or int has the wrong type");
            if (n != ej.end()) {
                // Read as 64 bits first, so that 3000000000 is refused instead of being cut to fit
                // an int.
                const int64_t v = n->get<int64_t>();
                if (v < INT32_MIN || v > INT32_MAX) return fail("an event's int is out of range");
                ev.intParameter = static_cast<int>(v);
            }
            clip->events.push_back(ev);
        }
        // Events at the same time keep their order in the file, and FireEvents sends them in list
        // order.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](auto& a, auto& b) { return a.time < b.time; });
    }
    return clip;
}
}  // namespace

// Does not return null: a clip that is missing or broken becomes an empty one with the name set.
// That one is cached too, so the file is tried and reported once per name until DropCache.
std::shared_ptr<const AnimationClip> AnimationClip::Get(const std::string& name) {
    auto& cache = ClipCache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<AnimationClip> clip;
    auto j = name.find("..") == std::string::npos ? Content::LoadJson("clips/" + name + ".json") : nullptr;
    std::string why = "not an object";
    // The body is empty because the condition does the work by filling `clip`. ParseClip changes
    // `why` when it fails, so "not an object" is what remains for a file of another kind.
    if (j && j->is_object() && (clip = ParseClip(name, *j, why))) {
    } else if (j) {
        Content::Error("clips/" + name + ".json", why);
        clip = std::make_shared<AnimationClip>();
        clip->name = name;
    } else {
        Log::Warning("animation: missing clip '" + name + "'");
        clip = std::make_shared<AnimationClip>();
        clip->name = name;
    }
    cache[name] = clip;
    return clip;
}

// States already built hold on to their old clips; the next Get reads the file again.
void AnimationClip::DropCache() { ClipCache().clear(); }

// ---- Animation ----

void Animation::OnAwake() {
    Players().emplace_back(this);
    // Play poses the object right here, before its first step.
    if (playAutomatically && !defaultClip.empty()) Play(defaultClip);
}

void Animation::OnDestroy() {}

// Runs at the first use of a state. Names added to `clips` afterwards get no state, and a name
// listed twice shares one.
void Animation::EnsureStates() {
    if (states_built_) return;
    states_built_ = true;
    for (auto& n : clips) {
        AnimationState st;
        st.name = n;
        st.clip = AnimationClip::Get(n);
        states_[n] = st;
    }
}

AnimationState* Animation::GetState(const std::string& name) {
    EnsureStates();
    auto it = states_.find(name);
    return it == states_.end() ? nullptr : &it->second;
}

// An unknown name returns false and leaves the running clip alone. Otherwise the other states are
// switched off, so one clip plays at a time.
bool Animation::Play(const std::string& name) {
    AnimationState* st = GetState(name);
    if (!st) return false;
    for (auto& [n, s] : states_)
        if (n != name) s.enabled = false;
    // A clip that is still enabled keeps its time: playing it again does not rewind it.
    if (!st->enabled) {
        // A clip that ended plays again from its start (or its end backwards).
        if (st->speed >= 0 && st->time >= st->length()) st->time = 0;
        if (st->speed < 0 && st->time <= 0) st->time = st->length();
    }
    st->enabled = true;
    current_ = name;
    // Shows the pose now instead of at the next step.
    Apply(*st);
    return true;
}

// Rewinds without posing, so the object keeps the look it had when stopped.
void Animation::Stop() {
    EnsureStates();
    for (auto& [n, s] : states_) {
        s.enabled = false;
        s.time = 0;
    }
}

void Animation::Stop(const std::string& name) {
    if (AnimationState* st = GetState(name)) {
        st->enabled = false;
        st->time = 0;
    }
}

// A state paused at speed 0 counts as playing. Before the states are built the answer is false.
bool Animation::isPlaying() const {
    for (auto& [n, s] : states_)
        if (s.enabled) return true;
    return false;
}

bool Animation::IsPlaying(const std::string& name) const {
    auto it = states_.find(name);
    return it != states_.end() && it->second.enabled;
}

// Writes the current pose without moving time or sending events, for callers that have changed a
// state's time.
void Animation::Sample() {
    if (AnimationState* st = current()) Apply(*st);
}

// Sends the events passed between two times. The start is left out and the end included, so an
// event on the border of two steps fires once: with steps 0.1 to 0.2 to 0.3, one at 0.2 belongs to
// the first. Equal times, as when paused, send nothing.
void Animation::FireEvents(AnimationState& st, float from, float to) {
    if (!st.clip || st.clip->events.empty() || from == to) return;
    Handle<Object> self(gameObject());
    float lo = std::min(from, to), hi = std::max(from, to);
    for (auto& ev : st.clip->events) {
        bool crossed = from < to ? (ev.time > lo && ev.time <= hi) : (ev.time >= lo && ev.time < hi);
        // An event at 0 would fall outside the open start, so it is let in when playback runs
        // forward from 0, including after a loop.
        if (from == 0.0f && from < to && ev.time == 0.0f) crossed = true;
        if (!crossed) continue;
        // A handler may destroy this object or change its components, so the handle is tested
        // before each access and the size is read anew.
        for (size_t i = 0; self && i < gameObject()->components().size(); ++i)
        {
            Component* c = gameObject()->components()[i].get();
            World::Guarded(c, "clip event", [c, &ev] { c->OnClipEvent(ev.function, ev.intParameter); });
        }
    }
}

void Animation::Advance(float dt) {
    if (!isActiveAndEnabled()) return;
    for (auto& [n, st] : states_) {
        if (!st.enabled || !st.clip) continue;
        float len = st.length();
        float from = st.time;
        st.time += dt * st.speed;
        bool ended = false;
        // Without a length there is nothing to advance through: time stays 0, and a "once" clip
        // ends after this one pose.
        if (len <= 0) {
            st.time = 0;
            ended = st.clip->wrapMode == WrapMode::Once;
        } else {
            switch (st.clip->wrapMode) {
                case WrapMode::Loop:
                    if (st.time >= len || st.time < 0) {
                        // Splits the step at the border so that events on both sides are sent.
                        // With length 1, going from 0.9 to 1.1 sends those up to 1 here, then
                        // those from 0 to 0.1 below.
                        FireEvents(st, from, st.time >= len ? len : 0.0f);
                        from = st.time >= len ? 0.0f : len;
                        st.time = std::fmod(st.time, len);
                        // fmod keeps the sign, so a backward step to -0.2 in a clip of length 1
                        // becomes 0.8.
                        if (st.time < 0) st.time += len;
                    }
                    break;
                case WrapMode::PingPong:
                    if (st.time >= len) {
                        // Mirrors the overshoot: 1.2 in a clip of length 1 becomes 0.8. The
                        // direction lives in the sign of `speed`, so writing a speed from outside
                        // also sets the direction.
                        st.time = 2 * len - st.time;
                        st.speed = -st.speed;
                    } else if (st.time < 0) {
                        st.time = -st.time;
                        st.speed = -st.speed;
                    }
                    break;
                case WrapMode::ClampForever:
                    // Stays enabled at the end, so the last pose is written again on each step and
                    // the clip still counts as playing.
                    st.time = std::clamp(st.time, 0.0f, len);
                    break;
                case WrapMode::Once:
                    if (st.time >= len || st.time < 0) {
                        st.time = std::clamp(st.time, 0.0f, len);
                        ended = true;
                    }
                    break;
            }
        }
        FireEvents(st, from, st.time);
        Apply(st);
        // Switched off last, after the final events and pose. The time stays at the end, which is
        // how Play knows to start over.
        if (ended) st.enabled = false;
    }
}

// Each state has its own target cache, so switching between clips does not throw away the other's
// lookups.
void Animation::Apply(AnimationState& st) {
    if (st.clip) ApplyTracks(st.clip, gameObject(), st.time, st.targets);
}

// The players added while stepping wait for the next frame.
void Animation::StepAll(float dt) {
    auto& v = Players();
    Prune(v);
    // Event handlers can add players and make the vector move its storage, so the loop uses
    // indexes up to a fixed count, not iterators.
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i)
        if (Animation* a = v[i].get()) a->Advance(dt);
}

// ---- Animator ----

void Animator::OnAwake() {
    Animators().emplace_back(this);
    Load();
    if (!default_.empty()) Play(default_, 0, 0.0f);
}

void Animator::OnDestroy() {}

void Animator::Load() {
    if (loaded_ || controller.empty()) return;
    // Set before reading, so a missing file is warned about once. An empty `controller` returns
    // earlier and leaves the flag unset, so a name given later still loads at the next Play.
    loaded_ = true;
    auto j = controller.find("..") == std::string::npos ? Content::LoadJson("animators/" + controller + ".json") : nullptr;
    if (!j || !j->is_object()) {
        Log::Warning("animator: missing controller '" + controller + "'");
        return;
    }
    // `value` throws when a key holds another type. Both members are then cleared, so no half-read
    // controller stays behind.
    try {
        default_ = j->value("default", std::string());
        if (auto s = j->find("states"); s != j->end() && s->is_array())
            for (auto& sj : *s)
                states_.push_back({sj.value("name", std::string()), sj.value("clip", std::string()), sj.value("speed", 1.0f)});
    } catch (const Json::exception& e) {
        Content::Error("animators/" + controller + ".json", std::string("a value has the wrong type: ") + e.what());
        default_.clear();
        states_.clear();
    }
}

void Animator::Rebind() {
    // Back to the bind pose: the default state from its start.
    time_ = 0.0f;
}

// Unlike Animation::Play this writes no pose; the next Advance does. A start of 0.5 in a clip of 2
// s sets the time to 1. An unknown state, or one without a clip, leaves `clip_` null, and the
// object then holds its last pose.
void Animator::Play(const std::string& state, int, float normalizedTime) {
    Load();
    for (auto& s : states_) {
        if (s.name != state) continue;
        state_ = state;
        clip_ = s.clip.empty() ? nullptr : AnimationClip::Get(s.clip);
        time_ = clip_ ? normalizedTime * clip_->length : 0.0f;
        return;
    }
    state_ = state;
    clip_ = nullptr;
    time_ = 0.0f;
}

float Animator::normalizedTime() const {
    return clip_ && clip_->length > 0 ? time_ / clip_->length : 0.0f;
}

void Animator::Advance(float dt) {
    if (!isActiveAndEnabled() || !clip_) return;
    float state_speed = 1.0f;
    for (auto& s : states_)
        if (s.name == state_) state_speed = s.speed;
    auto it = floats_.find("Speed");
    float param = it == floats_.end() ? 1.0f : it->second;
    // Four factors multiply: 0.1 s at speed 1, state speed 2 and "Speed" 0.5 moves 0.1 s.
    time_ += dt * speed * state_speed * param;
    float len = clip_->length;
    if (len > 0) {
        // Only looping clips wrap; every other mode, ping-pong included, holds at the ends.
        if (clip_->wrapMode == WrapMode::Loop) {
            time_ = std::fmod(time_, len);
            if (time_ < 0) time_ += len;
        } else {
            time_ = std::clamp(time_, 0.0f, len);
        }
    }
    // Runs at speed 0 too, so a stopped animator still overwrites the properties its clip tracks.
    ApplyTracks(clip_, gameObject(), time_, targets_);
}

void Animator::StepAll(float dt) {
    auto& v = Animators();
    Prune(v);
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i)
        if (Animator* a = v[i].get()) a->Advance(dt);
}

// ---- ParticleSystem ----

void ParticleSystem::OnAwake() {
    Particles().emplace_back(this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDestroy() {}

void ParticleSystem::Play() {
    playing_ = true;
    time_ = 0.0f;
    // Restarting the generator from `seed` makes each Play show the same burst. Later bursts of a
    // loop continue the sequence and so differ from the first.
    rng_ = static_cast<uint32_t>(seed) * 2654435761u + 1u;
    particles_.clear();
    Emit();
}

void ParticleSystem::Emit() {
    auto next = [this] {
        rng_ = rng_ * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
        return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
    };
    // Limits a single burst; a negative count emits nothing.
    const int n = std::clamp(count, 0, 1000);
    for (int i = 0; i < n; ++i) {
        // Centred on straight up: a `spread` of 60 gives angles from 60 to 120 degrees. The four
        // draws per particle come in a fixed order, and reordering them changes the look of every
        // seed.
        float a = (90.0f + (next() - 0.5f) * spread) * 3.14159265f / 180.0f;
        float v = startSpeed * (0.5f + 0.5f * next());
        Particle p;
        p.vel = {std::cos(a) * v, std::sin(a) * v};
        p.size = startSize * (0.7f + 0.6f * next());
        p.spin = next() * 2.0f - 1.0f;
        particles_.push_back(p);
    }
}

void ParticleSystem::StepParticles(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position: with gravity 10, a step of 0.1 s and an upward speed
        // of 2, the speed drops to 1 and the particle rises 0.1.
        p.vel.y -= gravity * dt;
        p.pos.x += p.vel.x * dt;
        p.pos.y += p.vel.y * dt;
    }
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= startLifetime; });
}

// Particles are cleared in any case, but the callbacks run once per Play.
void ParticleSystem::Stop() {
    particles_.clear();
    if (!playing_) return;
    playing_ = false;
    // The flag is already off and the list copied, so a callback may call Play or change
    // `onStopped` while the loop runs.
    auto cbs = onStopped;
    for (auto& f : cbs)
        if (f) f();
}

void ParticleSystem::StepAll(float dt) {
    auto& v = Particles();
    Prune(v);
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
        ParticleSystem* p = v[i].get();
        if (!p || !p->playing_ || !p->isActiveAndEnabled()) continue;
        p->time_ += dt;
        p->StepParticles(dt);
        if (p->loop && p->duration > 0.0f && p->time_ >= p->duration) {
            // Subtracting keeps the remainder, so a loop of 1 s reached at 1.03 starts the next at
            // 0.03 and does not drift.
            p->time_ -= p->duration;
            p->Emit();
        }
        // Ends at `duration` even if particles are still alive. Stop runs callbacks that may
        // destroy the system, so it is the last use of `p`.
        if (!p->loop && p->time_ >= p->duration) p->Stop();
    }
}

MOLE_COMPONENT(Animation);
MOLE_COMPONENT(Animator);
MOLE_COMPONENT(ParticleSystem);

}  // namespace engine
