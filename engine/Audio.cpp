/*
 * Synthesises clips from note recipes and tracks what each source is playing; it produces sample
 * buffers and voice lists but sends nothing to a sound device. The first lookup reads sounds.json
 * and works out clip lengths, while samples are rendered when first requested and then cached.
 * Sources register in a shared state on construction and advance their own clocks in OnUpdate, and
 * Voices() gathers them into a flat list whose ids and seek counts reveal restarts and jumps. The
 * shared state has no lock, so these calls belong on one thread.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/Number.h"
#include "engine/Time.h"

namespace engine {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr size_t kRecordCap = 4096;

struct ClipEntry {
    Json recipe;
    float length = 0.0f;
    // Null until Audio::Samples renders the clip; the length is known from loading on.
    std::shared_ptr<const std::vector<float>> samples;
};

struct AudioState {
    bool loaded = false;
    std::map<std::string, ClipEntry> clips;
    // Holds unknown clip names and "clip:error" keys, so each such warning is logged once until
    // Reset.
    std::set<std::string> warned;
    std::vector<AudioSource*> sources;
    std::vector<SoundRecord> played;
    float listener = 1.0f;
    // Shared by clips and one-shots of all sources. Reset leaves it running so that an id is not
    // handed out twice.
    uint64_t next_id = 1;
};
// Never destroyed: a source outliving the statics must still find it.
AudioState& A() {
    static AudioState* s = new AudioState;
    return *s;
}

// "A4" = 440 Hz; "C#5", "Bb3"; or a plain number of hertz.
bool Pitch(std::string_view s, double& hz) {
    // A plain number is tried first; zero and negative numbers fall through and fail as note
    // names.
    float f = 0;
    if (num::ParseFloat(std::string(s), f) && f > 0) {
        hz = f;
        return true;
    }
    if (s.size() < 2) return false;
    static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    char n = s[0];
    if (n < 'A' || n > 'G') return false;
    int semi = semis[n - 'A'];
    size_t i = 1;
    // The shift may leave the octave: B#4 gives 5 * 12 + 12 = 72, the same as C5.
    if (s[i] == '#') ++semi, ++i;
    else if (s[i] == 'b') --semi, ++i;
    int64_t octave = 0;
    if (i >= s.size() || !num::ParseInt64(std::string(s.substr(i)), octave) || octave < 0 || octave > 9) return false;
    // MIDI numbering, where A4 is (4 + 1) * 12 + 9 = 69 and so exactly 440 Hz; C#5 is 73, about
    // 554.4 Hz.
    int midi = static_cast<int>(octave + 1) * 12 + semi;
    hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

// A steady note has f0 equal to f1; a glide runs from f0 to f1.
struct Note {
    bool rest = true;
    double f0 = 0, f1 = 0;
    double beats = 0;
};

// Reads tokens of the form pitch, pitch>pitch or "-" for a rest, each with an optional :beats that
// defaults to 1. "A4>A5:0.5" glides up an octave in half a beat. On an error, `out` keeps the
// notes before the bad token.
bool ParseNotes(const std::string& text, std::vector<Note>& out, std::string& error) {
    std::istringstream in(text);
    std::string tok;
    while (in >> tok) {
        size_t colon = tok.rfind(':');
        Note n;
        float beats = 1;
        std::string pitch = tok;
        if (colon != std::string::npos) {
            pitch = tok.substr(0, colon);
            // Written as !(beats > 0) so that NaN is refused as well.
            if (!num::ParseFloat(tok.substr(colon + 1), beats) || !(beats > 0)) {
                error = "bad length in '" + tok + "'";
                return false;
            }
        }
        n.beats = beats;
        if (pitch != "-") {
            n.rest = false;
            size_t arrow = pitch.find('>');
            std::string a = pitch.substr(0, arrow);
            std::string b = arrow == std::string::npos ? a : pitch.substr(arrow + 1);
            if (!Pitch(a, n.f0) || !Pitch(b, n.f1)) {
                error = "bad pitch in '" + tok + "'";
                return false;
            }
        }
        out.push_back(n);
    }
    return true;
}

// sin(k w) for k = 1, 2, ... by the two-term recurrence (steady pitches).
struct Osc {
    // Uses sin((k+1)w) = 2cos(w)sin(kw) - sin((k-1)w). Seeding with sin(0) and sin(-w) makes the
    // first Next() return sin(w). The step w is fixed, so glides can't use it.
    double c2, s1 = 0, s0;
    explicit Osc(double w) : c2(2 * std::cos(w)), s0(-std::sin(w)) {}
    double Next() {
        double s = c2 * s1 - s0;
        s0 = s1;
        s1 = s;
        return s;
    }
};

// A value that isn't a number counts as missing.
float Num(const Json& j, const char* key, float def) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : def;
}

// Renders one voice of a recipe into `out` (grown as needed); returns the
// length in samples of its notes, tails excluded.
size_t RenderVoice(const Json& v, double beat, float clip_gain, bool loop, std::vector<float>& out, size_t loop_len,
                   std::string& error) {
    // All errors are found before any sample is written, so a failed voice leaves `out` untouched.
    std::vector<Note> notes;
    if (!v.is_object() || !v.contains("notes") || !v["notes"].is_string()) {
        error = "a voice needs \"notes\"";
        return 0;
    }
    if (!ParseNotes(v["notes"].get<std::string>(), notes, error)) return 0;
    std::string wave_name = v.value("wave", std::string("sine"));
    static const char* kWaves[] = {"sine", "triangle", "square", "bell", "noise"};
    int wave = -1;
    for (int i = 0; i < 5; ++i)
        if (wave_name == kWaves[i]) wave = i;
    if (wave < 0) {
        error = "unknown wave '" + wave_name + "'";
        return 0;
    }
    float gain = Num(v, "gain", 0.2f) * clip_gain;
    // The floor keeps the division x / attack defined. The floor and default of release are
    // repeated in LoadRecipes for the clip length and must match there.
    double attack = std::max(0.001f, Num(v, "attack", 0.005f));
    double decay = Num(v, "decay", 0.0f);
    double release = std::max(0.002f, Num(v, "release", 0.04f));
    double octave = std::pow(2.0, Num(v, "octave", 0.0f));
    const double sr = Audio::SampleRate;
    // A fixed start value makes a noise voice render identically each time.
    uint32_t noise = 0x1234567u;
    size_t t = 0;
    for (const Note& n : notes) {
        size_t len = static_cast<size_t>(std::llround(n.beats * beat * sr));
        if (!n.rest) {
            size_t tail = static_cast<size_t>(release * sr);
            double phase = 0, low = 0;
            bool glide = n.f1 != n.f0;
            // Gliding on the logarithm covers equal musical intervals in equal times: halfway from
            // 440 to 880 Hz it is at about 622 Hz, not 660.
            double ratio = glide ? std::log(n.f1 / n.f0) : 0.0;
            // Per-sample factor that brings the level to 1/e after `decay` seconds; without a
            // decay the level stays at 1.
            double fall = decay > 0 ? std::exp(-1.0 / (decay * sr)) : 1.0, level = 1.0;
            const double fall9 = std::exp(-9.0 / sr), fall16 = std::exp(-16.0 / sr);
            double over9 = 1.0, over16 = 1.0;  // the bell's overtones die away faster
            double w = 2 * kPi * n.f0 * octave / sr;
            Osc fund(w), part2(w * 2.76), part5(w * 5.4);
            // Runs past the note's length by the release tail, which therefore overlaps the next
            // note.
            for (size_t i = 0; i < len + tail; ++i, level *= fall, over9 *= fall9, over16 *= fall16) {
                double x = static_cast<double>(i) / sr;
                double f = n.f0 * octave;
                // The min holds the final pitch through the tail.
                if (glide) f *= std::exp(ratio * std::min(1.0, static_cast<double>(i) / static_cast<double>(std::max<size_t>(len, 1))));
                // Phase is summed step by step, because computing it from the current frequency
                // and time would make it jump while f changes.
                phase += f / sr;
                double env = std::min(1.0, x / attack) * level;
                if (i >= len) env *= 1.0 - static_cast<double>(i - len) / static_cast<double>(tail);
                double p = phase - std::floor(phase);
                double s = 0;
                if (!glide && (wave == 0 || wave == 3)) {
                    s = fund.Next();
                    // 1.5 is the sum of the weights 1, 0.35 and 0.15, which keeps the mix within
                    // -1 to 1.
                    if (wave == 3) s = (s + 0.35 * over9 * part2.Next() + 0.15 * over16 * part5.Next()) / 1.5;
                } else if (wave == 0) {
                    s = std::sin(2 * kPi * p);
                } else if (wave == 1) {
                    // Triangle: p = 0 gives 1, 0.25 gives 0 and 0.5 gives -1.
                    s = 4.0 * std::abs(p - 0.5) - 1.0;
                } else if (wave == 2) {
                    // A sine squashed into a square with rounded edges; dividing by tanh(2.5)
                    // brings the peak back to 1.
                    s = std::tanh(2.5 * std::sin(2 * kPi * p)) / std::tanh(2.5);
                } else if (wave == 3) {
                    // The overtones need the unwrapped phase: their factors aren't whole numbers,
                    // so p would make them jump at each wrap.
                    s = (std::sin(2 * kPi * p) + 0.35 * over9 * std::sin(2 * kPi * phase * 2.76) +
                         0.15 * over16 * std::sin(2 * kPi * phase * 5.4)) /
                        1.5;
                } else {  // noise through a one-pole low-pass at the note's pitch
                    noise = noise * 1664525u + 1013904223u;
                    // The upper 24 bits are mapped to the range from -1 up to just below 1.
                    double white = static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
                    // A higher note gives a larger coefficient, so more of the high frequencies
                    // pass.
                    double a = 1.0 - std::exp(-2 * kPi * f / sr);
                    low += a * (white - low);
                    s = low * 1.8;
                }
                size_t at = t + i;
                // In a loop, a tail running past the end is folded onto the start, so the release
                // carries on across the seam.
                if (loop && loop_len) at %= loop_len;
                if (at >= out.size()) out.resize(at + 1, 0.0f);
                // Adds to what is there, which mixes voices and overlapping tails.
                out[at] += static_cast<float>(s * env * gain);
            }
        }
        // Advances by the note alone, not its tail, to keep the beat.
        t += len;
    }
    return t;
}

void LoadRecipes() {
    auto& s = A();
    if (s.loaded) return;
    // Set before reading so that a missing file is warned about once, not at each lookup.
    s.loaded = true;
    auto j = Content::LoadJson("sounds.json");
    if (!j || !j->contains("clips") || !(*j)["clips"].is_object()) {
        Log::Warning("audio: sounds.json missing or without \"clips\"; nothing will sound");
        return;
    }
    for (const auto& [name, recipe] : (*j)["clips"].items()) {
        if (!recipe.is_object() || !recipe.contains("voices") || !recipe["voices"].is_array()) {
            Log::Warning("audio: sounds.json: clip '" + name + "' needs \"voices\"; skipped");
            continue;
        }
        // Seconds per beat; a tempo of 120 gives 0.5.
        double beat = 60.0 / std::max(1.0f, Num(recipe, "tempo", 60.0f));
        double longest = 0;
        bool ok = true;
        for (const auto& v : recipe["voices"]) {
            std::vector<Note> notes;
            std::string err;
            if (!v.is_object() || !v.contains("notes") || !v["notes"].is_string() ||
                !ParseNotes(v["notes"].get<std::string>(), notes, err)) {
                Log::Warning("audio: sounds.json: clip '" + name + "': " + (err.empty() ? "a voice needs \"notes\"" : err) +
                             "; skipped");
                ok = false;
                break;
            }
            double beats = 0;
            for (auto& n : notes) beats += n.beats;
            // A loop counts no tail, since it is folded back. Three beats at tempo 120 with the
            // default release last 1.54 s, or 1.5 s as a loop.
            double tail = recipe.value("loop", false) ? 0.0 : std::max(0.002f, Num(v, "release", 0.04f));
            longest = std::max(longest, beats * beat + tail);
        }
        // One unreadable voice drops the whole clip.
        if (!ok) continue;
        ClipEntry e;
        e.recipe = recipe;
        e.length = static_cast<float>(longest);
        s.clips[name] = std::move(e);
    }
}

// The pointer stays valid until Reset clears the map. An empty name gives null without a warning.
ClipEntry* Entry(const std::string& name) {
    LoadRecipes();
    auto& s = A();
    if (auto it = s.clips.find(name); it != s.clips.end()) return &it->second;
    if (!name.empty() && s.warned.insert(name).second) Log::Warning("audio: no clip named '" + name + "'");
    return nullptr;
}

void Record(const AudioSource& src, const std::string& clip, float volume, bool loop, bool one_shot) {
    auto& p = A().played;
    // Drops the older half at once, so the costly shift happens rarely.
    if (p.size() >= kRecordCap) p.erase(p.begin(), p.begin() + kRecordCap / 2);
    SoundRecord r;
    r.frame = Time::frameCount();
    r.object = src.gameObject() ? src.gameObject()->name : std::string();
    r.clip = clip;
    r.volume = volume;
    r.pitch = src.pitch;
    r.loop = loop;
    r.oneShot = one_shot;
    p.push_back(std::move(r));
}
}  // namespace

AudioSource::AudioSource() { A().sources.push_back(this); }
// The list holds raw pointers, so a source has to leave it before its memory goes.
AudioSource::~AudioSource() { std::erase(A().sources, this); }

void AudioSource::Fields(FieldVisitor& v) {
    v("clip", clip);
    v("volume", volume);
    v("pitch", pitch);
    v("loop", loop);
    v("playOnAwake", playOnAwake);
}

void AudioSource::OnAwake() {
    if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::Play() {
    // Recorded before the length check, so requests for unknown clips show up in played() too.
    Record(*this, clip, volume, loop, false);
    float len = Audio::ClipLength(clip);
    if (len <= 0.0f) {
        playing_ = false;
        time_ = 0.0f;
        return;
    }
    // Playing again restarts from 0, while a stopped source keeps a position given by SetTime
    // unless it is at the end.
    if (playing_ || time_ >= len) time_ = 0.0f;
    playing_ = true;
    id_ = A().next_id++;
}

void AudioSource::PlayOneShot(const std::string& clip_name, float volumeScale) {
    Record(*this, clip_name, volume * volumeScale, false, true);
    if (Audio::ClipLength(clip_name) <= 0.0f) return;
    // Only the scale is stored; Voices() reads the source's volume and pitch afresh, so later
    // changes affect a running shot.
    shots_.push_back({A().next_id++, clip_name, 0.0f, volumeScale});
}

void AudioSource::Stop() {
    playing_ = false;
    time_ = 0.0f;
    shots_.clear();
}

void AudioSource::SetTime(float seconds) {
    float len = Audio::ClipLength(clip);
    // An unknown clip has length 0, which clamps the position to 0.
    time_ = std::clamp(std::isfinite(seconds) ? seconds : 0.0f, 0.0f, len);
    // Lets a reader of Voices() tell a jump from normal progress under the same id.
    ++seeks_;
}

void AudioSource::OnUpdate() {
    // Uses unscaled time, so the game's time scale doesn't matter. A negative pitch holds the
    // position instead of running backwards.
    float step = Time::unscaledDeltaTime() * std::max(0.0f, pitch);
    if (playing_) {
        float len = Audio::ClipLength(clip);
        time_ += step;
        if (time_ >= len) {
            if (loop && len > 0.0f) {
                // Keeps the overshoot: 1.6 s in a 1.5 s loop continues at 0.1 s, even when one
                // frame spans several rounds.
                time_ = std::fmod(time_, len);
            } else {
                playing_ = false;
                time_ = 0.0f;
            }
        }
    }
    for (auto& s : shots_) s.time += step;
    std::erase_if(shots_, [](const Shot& s) { return s.time >= Audio::ClipLength(s.clip); });
}

float AudioListener::volume() { return A().listener; }
void AudioListener::SetVolume(float v) { A().listener = std::clamp(std::isfinite(v) ? v : 1.0f, 0.0f, 1.0f); }

bool Audio::HasClip(const std::string& name) {
    LoadRecipes();
    return A().clips.count(name) > 0;
}

float Audio::ClipLength(const std::string& name) {
    ClipEntry* e = Entry(name);
    return e ? e->length : 0.0f;
}

std::shared_ptr<const std::vector<float>> Audio::Samples(const std::string& name) {
    ClipEntry* e = Entry(name);
    if (!e) return nullptr;
    if (e->samples) return e->samples;
    const Json& r = e->recipe;
    double beat = 60.0 / std::max(1.0f, Num(r, "tempo", 60.0f));
    bool loop = r.value("loop", false);
    // Derived from the stored length so that buffer and playback clock agree; it is also the wrap
    // length for loops.
    size_t len = static_cast<size_t>(std::llround(e->length * SampleRate));
    auto out = std::make_shared<std::vector<float>>(len, 0.0f);
    float gain = Num(r, "gain", 1.0f);
    for (const auto& v : r["voices"]) {
        std::string err;
        RenderVoice(v, beat, gain, loop, *out, loop ? len : 0, err);
        // A voice that fails here, for example with an unknown wave, is left out while the others
        // still sound.
        if (!err.empty() && A().warned.insert(name + ":" + err).second)
            Log::Warning("audio: sounds.json: clip '" + name + "': " + err);
    }
    // Trims what RenderVoice may have added past the clip's length.
    out->resize(len);
    // Ownership is shared, so a buffer already handed out outlives Reset.
    e->samples = std::move(out);
    return e->samples;
}

std::vector<std::string> Audio::ClipNames() {
    LoadRecipes();
    std::vector<std::string> out;
    for (auto& [n, e] : A().clips) out.push_back(n);
    return out;
}

const std::vector<SoundRecord>& Audio::played() { return A().played; }
void Audio::ClearPlayed() { A().played.clear(); }

void Audio::Voices(std::vector<Voice>& out) {
    out.clear();
    auto& s = A();
    for (AudioSource* src : s.sources) {
        // Skipped sources keep their state and are listed again once they qualify.
        if (!src->gameObject() || !src->isActiveAndEnabled() || src->gameObject()->destroyPending()) continue;
        float gain = std::clamp(src->volume, 0.0f, 1.0f) * s.listener;
        if (src->clipPlaying()) {
            Voice v;
            v.id = src->voiceId();
            v.samples = Samples(src->clip);
            v.time = src->time();
            v.seek = src->seekCount();
            v.gain = gain;
            v.pitch = src->pitch;
            v.loop = src->loop;
            if (v.samples) out.push_back(std::move(v));
        }
        // Shots leave loop and seek at their defaults, as they play once and can't be
        // repositioned.
        for (const auto& shot : src->shots()) {
            Voice v;
            v.id = shot.id;
            v.samples = Samples(shot.clip);
            v.time = shot.time;
            v.gain = gain * shot.scale;
            v.pitch = src->pitch;
            if (v.samples) out.push_back(std::move(v));
        }
    }
}

void Audio::Reset() {
    // Live sources stay registered, and the recipes are read again at the next lookup.
    auto& s = A();
    s.loaded = false;
    s.clips.clear();
    s.warned.clear();
    s.played.clear();
    s.listener = 1.0f;
}

MOLE_COMPONENT(AudioSource);

}  // namespace engine
