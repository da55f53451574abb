/*
 * Plays music and effects through one persistent manager object and fades between music tracks.
 * Init loads that object, binds its audio sources and sets the static instance pointer; until then
 * the play, fade and volume-setting calls do nothing. Playing turns an enum value into a clip name
 * through the caches and hands it to a source. A cross-fade is a small state machine:
 * StartCrossFade stores which source rises and which falls, and OnUpdate moves both volumes until
 * the rising one reaches the saved volume. A field track asked for meanwhile waits in waiting_bgm.
 */
#include "media/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/Time.h"
#include "engine/World.h"

SoundManager* SoundManager::instance = nullptr;
std::array<std::optional<std::string>, static_cast<size_t>(SoundManager::BgmType::Max)> SoundManager::bgm;
std::array<std::optional<std::string>, static_cast<size_t>(SoundManager::SeType::Max)> SoundManager::se;
std::vector<SoundManager::SeType> SoundManager::played_se;

namespace {
// Indexed directly by the SeType value, so a name must stand at the same position as its
// enumerator: Digging_2 is 19 in both. SeClip also builds the clip path from the name, so renaming
// an entry changes which clip is loaded.
const char* kSe[] = {"Mole_0", "Mole_1", "Digging_0", "Digging_1", "Collapse_0", "Sleep_0", "Msg_0",
                     "Exchange_0", "Exchange_1", "Notify_0", "Click_0", "Acorn_0", "Acorn_1", "Acorn_2",
                     "Complete_0", "Cracker", "Click_1", "Beep_0", "Deside_0", "Digging_2", "Leaf_0",
                     "Open_0", "Open_1", "Move_0", "Car_0", "Horn_0", "Brake_0", "Train_0", "Train_1",
                     "Walk_0", "Click_2", "Gull"};
// Same order as BgmType, where Sleep_0 is 1 and sits between the field tracks.
const char* kBgm[] = {"Field_0", "Sleep_0", "Field_1", "Field_2", "Field_3"};
const char* kState[] = {"Stop", "Play", "FadeOut", "FadeIn", "Small", "CrossFade", "CrossFadeBgm"};
const char* kType[] = {"Bgm", "Se", "SleepBgm"};

// Changes ASCII letters only, so the clip paths do not depend on the locale.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A NaN passes through std::clamp unchanged, so non-finite values are caught first and become full
// volume.
float Volume01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }

// True for both fades that OnUpdate has to step. CrossFade ends with the new track on the source
// that rose; CrossFadeBgm has one more step, moving the track back to the music source.
bool Fading(SoundManager::BgmState s) {
    return s == SoundManager::BgmState::CrossFade || s == SoundManager::BgmState::CrossFadeBgm;
}

// Rounding in double keeps the summary short: a float 0.1 would otherwise print with its
// conversion error, and 0.126 becomes 0.13.
double Round2(float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; }
}  // namespace

SoundManager::VolumeChangeEvent& SoundManager::volume_change_callback() {
    static auto* e = new VolumeChangeEvent;  // outlives every Sound that removes itself
    return *e;
}
// Created on first use and not destroyed, like the volume event, so listeners can be added before
// Init has made the manager.
SoundManager::InitEvent& SoundManager::sound_init_callback() {
    static auto* e = new InitEvent;
    return *e;
}

std::string SoundManager::SeName(SeType type) {
    int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(SeType::Max) ? kSe[i] : "";
}
std::string SoundManager::BgmName(BgmType type) {
    int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(BgmType::Max) ? kBgm[i] : "";
}
// BgmState has no Max enumerator, so the range check is inclusive of its last value, unlike the
// checks in the other name functions.
std::string SoundManager::StateName(BgmState state) {
    int i = static_cast<int>(state);
    return i >= 0 && i <= static_cast<int>(BgmState::CrossFadeBgm) ? kState[i] : "";
}
std::string SoundManager::TypeName(Type type) {
    int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(Type::Max) ? kType[i] : "";
}

// An out-of-range type gives the bare prefix "Sound/se_", not an empty string, which is why GetSe
// checks the range before calling this.
std::string SoundManager::SeClip(SeType type) { return "Sound/se_" + Lower(SeName(type)); }
std::string SoundManager::BgmClip(BgmType type) { return "Sound/bgm_" + Lower(BgmName(type)); }

// Rebuilds each track's clip name and compares it exactly: "Sound/bgm_field_1" matches at index 2
// and gives Field_1. An empty clip, as on a source that has nothing to play, gives Max.
SoundManager::BgmType SoundManager::BgmOfClip(const std::string& clip) {
    for (int i = 0; i < static_cast<int>(BgmType::Max); ++i)
        if (!clip.empty() && BgmClip(static_cast<BgmType>(i)) == clip) return static_cast<BgmType>(i);
    return BgmType::Max;
}

// ---- Making ------------------------------------------------------------------

void SoundManager::Init(Data* d) {
    // Repeated calls keep the first manager and its data pointer; the new argument is ignored.
    if (instance) return;
    engine::Object* obj = Utils::Load("PrefabData/SoundManager", nullptr);
    if (!obj) {
        Utils::Warning("SoundManager::Init: no template PrefabData/SoundManager; no sound");
        return;
    }
    // The instance pointer is set only after this check, so a failed Init leaves it null and a
    // later call can try again.
    SoundManager* sm = obj->GetComponent<SoundManager>();
    if (!sm) {
        Utils::Warning("SoundManager::Init: PrefabData/SoundManager has no SoundManager; no sound");
        engine::World::Destroy(obj);
        return;
    }
    instance = sm;
    sm->data = d;
    std::vector<engine::AudioSource*> sources;
    obj->GetComponents(sources);
    if (sources.size() < sm->audio_source.size())
        Utils::Warning("SoundManager::Init: PrefabData/SoundManager has " + std::to_string(sources.size()) +
                       " audio sources, not 3; the missing ones are added");
    while (sources.size() < sm->audio_source.size()) sources.push_back(obj->AddComponent<engine::AudioSource>());
    // Sources are bound by their order on the object, matching Type: 0 is music, 1 effects, 2
    // sleep music.
    for (size_t i = 0; i < sm->audio_source.size(); ++i) {
        sources[i]->playOnAwake = false;
        sm->audio_source[i] = sources[i];
    }
    // The volumes go straight to the sources, without a volume-change event; listeners learn of
    // the new manager from the init event below.
    const float bv = sm->SavedBgmVolume(), sv = sm->SavedSeVolume();
    sm->Source(Type::Bgm)->volume = bv;
    sm->Source(Type::SleepBgm)->volume = bv;
    sm->Source(Type::Se)->volume = sv;
    sm->state = BgmState::Stop;
    sm->fade_in = Type::Bgm;
    sm->fade_out = Type::SleepBgm;
    // Comes after the instance, sources and volumes are set, because the init handlers may call
    // back into the static functions.
    sm->NotificatonInit();
    engine::World::DontDestroyOnLoad(obj);
}

// Gives null for a type out of range, so callers test the result before using it.
engine::AudioSource* SoundManager::Source(Type type) const {
    int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(Type::Max) ? audio_source[static_cast<size_t>(i)].get() : nullptr;
}

float SoundManager::SavedBgmVolume() const { return data ? Volume01(data->settings.bgm_volume) : 1.0f; }
float SoundManager::SavedSeVolume() const { return data ? Volume01(data->settings.se_volume) : 1.0f; }

// ---- Clips -------------------------------------------------------------------

std::string SoundManager::GetSe(SeType type) {
    int i = static_cast<int>(type);
    if (i < 0 || i >= static_cast<int>(SeType::Max)) {
        Utils::Warning("SoundManager: no effect " + std::to_string(i));
        return {};
    }
    // A filled slot skips the length query on later calls. A clip of zero length counts as
    // missing: the slot stays empty and the caller gets an empty name.
    auto& slot = se[static_cast<size_t>(i)];
    if (!slot) {
        std::string name = SeClip(type);
        if (engine::Audio::ClipLength(name) > 0.0f) slot = name;  // a missing clip warns once and is tried again
    }
    return slot.value_or(std::string());
}

std::string SoundManager::GetBgm(BgmType type) {
    int i = static_cast<int>(type);
    if (i < 0 || i >= static_cast<int>(BgmType::Max)) {
        Utils::Warning("SoundManager: no track " + std::to_string(i));
        return {};
    }
    auto& slot = bgm[static_cast<size_t>(i)];
    if (!slot) {
        std::string name = BgmClip(type);
        if (engine::Audio::ClipLength(name) > 0.0f) slot = name;
    }
    return slot.value_or(std::string());
}

// ---- Effects -----------------------------------------------------------------

void SoundManager::RecordSe(SeType type) {
    // The empty name doubles as the range check, so the history holds valid types only.
    if (SeName(type).empty()) return;
    // At 64 entries the oldest is dropped before the new one is added, so the list does not grow
    // past the cap.
    if (played_se.size() >= PlayedCap) played_se.erase(played_se.begin());
    played_se.push_back(type);
}

void SoundManager::PlaySe(SeType type) {
    engine::AudioSource* src = instance ? instance->Source(Type::Se) : nullptr;
    if (!src) return;
    std::string clip = GetSe(type);
    // Recorded even when the clip is missing, so the history shows what was asked for rather than
    // what was heard.
    RecordSe(type);
    if (!clip.empty()) src->PlayOneShot(clip, instance->SavedSeVolume());
}

// ---- Music -------------------------------------------------------------------

void SoundManager::PlayBgm(const std::string& clip, bool loop, Type type, bool force) {
    if (engine::AudioSource* src = Source(type)) {
        src->loop = loop;
        // Without force, a source that already holds this clip is left alone and the track does
        // not start over. An empty clip differs from a loaded one, so asking for a missing track
        // stops the old music instead of letting it run on.
        if (force || src->clip != clip) {
            src->Stop();
            src->clip = clip;
            if (!clip.empty()) src->Play();
        }
    }
    // Set whatever the source does, which also ends a running cross-fade, since OnUpdate then has
    // nothing to step.
    state = BgmState::Play;
}

void SoundManager::PlayBgm(BgmType type, bool loop, bool force) {
    if (instance) instance->PlayBgm(GetBgm(type), loop, Type::Bgm, force);
}

void SoundManager::PlaySleepBgm() {
    // Forced, so the sleep music starts from the beginning each time. The music source is not
    // touched; CrossFadeBgmToSleep is the call that also fades it out.
    if (instance) instance->PlayBgm(GetBgm(BgmType::Sleep_0), true, Type::SleepBgm, true);
}

void SoundManager::StopSleepBgm() {
    if (engine::AudioSource* s = instance ? instance->Source(Type::SleepBgm) : nullptr) s->Stop();
}

void SoundManager::SetBgmTime(float time) {
    if (engine::AudioSource* s = Source(Type::Bgm)) s->SetTime(time);
}

// ---- Cross-fades -------------------------------------------------------------

void SoundManager::StartCrossFade(BgmType track, Type rising, Type falling, BgmState to) {
    // Must come before the state is written, because PlayBgm sets it to Play and would cancel the
    // fade. The volume is zeroed after the start, within the same call. The falling source keeps
    // its current volume and fades from there.
    PlayBgm(GetBgm(track), true, rising, true);
    if (engine::AudioSource* s = Source(rising)) s->volume = 0.0f;
    state = to;
    fade_in = rising;
    fade_out = falling;
    fade_bgm = track;
}

// Does not wait for a running fade as CrossFadeBgm does: the new source pair and state replace the
// old ones at once.
void SoundManager::CrossFadeBgmToSleep() {
    if (!instance) return;
    instance->waiting_bgm.reset();  // asleep, the field music waits for the wake-up
    instance->StartCrossFade(BgmType::Sleep_0, Type::SleepBgm, Type::Bgm, BgmState::CrossFade);
}

void SoundManager::CrossFadeSleepToBgm(BgmType track) {
    if (!instance) return;
    instance->waiting_bgm.reset();  // the track woken to is the stored one
    instance->StartCrossFade(track, Type::Bgm, Type::SleepBgm, BgmState::CrossFade);
}

// One request is kept while a fade runs: asking for Field_1 and then Field_2 leaves Field_2
// waiting. The new track rises on the sleep source because the music source is still busy with the
// old one.
void SoundManager::CrossFadeBgm(BgmType track) {
    if (!instance) return;
    if (Fading(instance->state)) {
        // Both music sources are busy: the next field track starts when this fade ends.
        instance->waiting_bgm = track;
        return;
    }
    instance->StartCrossFade(track, Type::SleepBgm, Type::Bgm, BgmState::CrossFadeBgm);
}

bool SoundManager::StepCrossFade(float dt) {
    // Read again on each step, so a saved volume changed during the fade becomes its new goal.
    const float target = SavedBgmVolume();
    engine::AudioSource* out = Source(fade_out);
    if (out && out->clipPlaying()) {
        out->volume -= FallSpeed * dt;
        // Once silent, the source is stopped and its volume put back for its next use; being
        // stopped, it is skipped by later steps. With a saved volume of 1.0, falling at 0.15 per
        // second takes about 6.7 seconds and rising at 0.1 takes 10, so the old track is gone
        // before the fade ends.
        if (out->volume <= 0.0f) {
            out->Stop();
            out->volume = target;
        }
    }
    engine::AudioSource* in = Source(fade_in);
    // With no rising source the fade counts as finished, otherwise the state would stay in the
    // fade for good.
    if (!in) return true;
    in->volume += RiseSpeed * dt;
    if (in->volume < target) return false;
    // Removes the overshoot of the last step: 0.495 plus 0.01 would pass a target of 0.5.
    in->volume = target;
    return true;
}

void SoundManager::OnUpdate() {
    if (!Fading(state)) return;
    // Unscaled time keeps the fade at its normal pace when game time is slowed or paused.
    if (!StepCrossFade(engine::Time::unscaledDeltaTime())) return;
    const BgmState was = state;
    // Must change before the waiting track is started below, because CrossFadeBgm would still see
    // a fade and park the track again.
    state = BgmState::Play;
    // For example, from 1.0 towards a saved 0.5 the rise takes 5 seconds, in which the old track
    // falls by 0.75 and is still playing at 0.25.
    if (engine::AudioSource* out = Source(fade_out); out && out->clipPlaying()) {
        // Only when the falling source started above the music volume: it ends with the fade.
        out->Stop();
        out->volume = SavedBgmVolume();
    }
    if (was == BgmState::CrossFadeBgm) {
        // The new track goes on from the same moment on the music source.
        engine::AudioSource* sleep = Source(Type::SleepBgm);
        // The position is read while the sleep source still plays, and that source is stopped
        // last, after the music source has taken over the track.
        const float at = sleep ? sleep->time() : 0.0f;
        PlayBgm(GetBgm(fade_bgm), true, Type::Bgm, false);
        SetBgmVolume(SavedBgmVolume(), true);
        SetBgmTime(at);
        if (sleep) sleep->Stop();
    }
    if (waiting_bgm) {
        // Copied out before the reset, since the optional's value is gone afterwards.
        BgmType next = *waiting_bgm;
        waiting_bgm.reset();
        CrossFadeBgm(next);
    }
}

void SoundManager::OnDestroy() {
    // Another manager being destroyed must not clear the pointer to the active one.
    if (instance == this) instance = nullptr;
}

SoundManager::BgmState SoundManager::GetState() { return instance ? instance->state : BgmState::Stop; }

// ---- Volumes -----------------------------------------------------------------

float SoundManager::GetBgmVolume() {
    engine::AudioSource* s = instance ? instance->Source(Type::Bgm) : nullptr;
    return s ? s->volume : 0.0f;
}

float SoundManager::GetSeVolume() {
    engine::AudioSource* s = instance ? instance->Source(Type::Se) : nullptr;
    return s ? s->volume : 0.0f;
}

void SoundManager::SetBgmVolume(float volume, bool save) {
    if (!instance) return;
    if (!std::isfinite(volume)) {
        Utils::Warning("SoundManager::SetBgmVolume: not a volume; ignored");
        return;
    }
    // Both music sources get the volume, so the next swap between them does not jump. During a
    // cross-fade this lifts the rising source at once and so cuts the fade short. Handlers run
    // before the value is stored in the data.
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (auto* s = instance->Source(Type::Bgm)) s->volume = volume;
    if (auto* s = instance->Source(Type::SleepBgm)) s->volume = volume;
    instance->NotificatonVolume();
    if (save && instance->data) instance->data->SetBgmVolume(volume);
}

void SoundManager::SetSeVolume(float volume, bool save) {
    if (!instance) return;
    if (!std::isfinite(volume)) {
        Utils::Warning("SoundManager::SetSeVolume: not a volume; ignored");
        return;
    }
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (auto* s = instance->Source(Type::Se)) s->volume = volume;
    instance->NotificatonVolume();
    if (save && instance->data) instance->data->SetSeVolume(volume);
}

void SoundManager::Resume() {
    if (!instance) return;
    // A running cross-fade already brings the music to the saved volume.
    if (!Fading(instance->state)) SetBgmVolume(instance->SavedBgmVolume(), false);
    SetSeVolume(instance->SavedSeVolume(), false);
}

// ---- Events ------------------------------------------------------------------

void SoundManager::NotificatonVolume() { volume_change_callback().Invoke(GetBgmVolume(), GetSeVolume()); }

void SoundManager::NotificatonInit() {
    sound_init_callback().Invoke();
    // Each init handler runs once at most. One added after Init has finished is not called for
    // that manager.
    sound_init_callback().RemoveAllListeners();
}

bool SoundManager::SetVolumeChangeEvent(std::function<void(float, float)> handler, int& id) {
    id = volume_change_callback().AddListener(std::move(handler));
    // The handler is not called on adding. The result tells the caller whether volumes can be read
    // now or the init event has to be awaited.
    return instance != nullptr;
}

void SoundManager::RemoveVolumeChangeEvent(int id) { volume_change_callback().RemoveListener(id); }

int SoundManager::SetNotificationInitEvent(std::function<void()> handler) {
    return sound_init_callback().AddListener(std::move(handler));
}

void SoundManager::RemoveNotificationInitEvent(int id) { sound_init_callback().RemoveListener(id); }

// ---- Summary -----------------------------------------------------------------

nlohmann::json SoundManager::Summary() {
    nlohmann::json j;
    nlohmann::json se_names = nlohmann::json::array();
    // Lists the last ten at most: with 64 recorded, it starts at index 54.
    const size_t from = played_se.size() > 10 ? played_se.size() - 10 : 0;
    for (size_t i = from; i < played_se.size(); ++i) se_names.push_back(SeName(played_se[i]));
    j["se"] = se_names;
    j["store"] = {{"BGM_TYPE", Data::GetInt(Data::Prefix::BGM_TYPE, 0)},
                  {"BGM_TIME", Data::GetInt(Data::Prefix::BGM_TIME, 0)}};
    // Without a manager these keys are still written, as null; "sources" and "waiting" are left
    // out.
    if (!instance) {
        j["bgm"] = nullptr;
        j["bgm_time"] = nullptr;
        j["volume"] = nullptr;
        j["state"] = nullptr;
        j["crossfade"] = nullptr;
        return j;
    }
    auto track = [](engine::AudioSource* s) -> nlohmann::json {
        BgmType t = s ? BgmOfClip(s->clip) : BgmType::Max;
        return t == BgmType::Max ? nlohmann::json() : nlohmann::json(BgmName(t));
    };
    engine::AudioSource* music = instance->Source(Type::Bgm);
    engine::AudioSource* sleep = instance->Source(Type::SleepBgm);
    // Music wins when both sources play. In a field cross-fade this therefore reports the old
    // track until it has fallen silent, then the new one on the sleep source; "sources" below
    // shows both.
    engine::AudioSource* now = music && music->clipPlaying() ? music : sleep && sleep->clipPlaying() ? sleep : nullptr;
    j["bgm"] = track(now);
    j["bgm_time"] = now ? nlohmann::json(Round2(now->time())) : nlohmann::json();
    j["volume"] = {{"bgm", Round2(GetBgmVolume())}, {"se", Round2(GetSeVolume())},
                   {"sleep", Round2(sleep ? sleep->volume : 0.0f)}};
    j["state"] = StateName(instance->state);
    auto source = [&](engine::AudioSource* s) -> nlohmann::json {
        if (!s) return nullptr;
        return {{"track", track(s)}, {"playing", s->clipPlaying()}, {"time", Round2(s->time())},
                {"volume", Round2(s->volume)}};
    };
    j["sources"] = {{"bgm", source(music)}, {"sleep", source(sleep)}};
    if (Fading(instance->state)) {
        j["crossfade"] = {{"in", TypeName(instance->fade_in)},
                          {"out", TypeName(instance->fade_out)},
                          {"track", BgmName(instance->fade_bgm)}};
    } else {
        j["crossfade"] = nullptr;
    }
    j["waiting"] = instance->waiting_bgm ? nlohmann::json(BgmName(*instance->waiting_bgm)) : nlohmann::json();
    return j;
}

void SoundManager::ResetForTests() {
    // Drops the pointer without destroying the object. Clearing the caches makes the next lookup
    // query the clips again.
    instance = nullptr;
    bgm.fill(std::nullopt);
    se.fill(std::nullopt);
    volume_change_callback().RemoveAllListeners();
    sound_init_callback().RemoveAllListeners();
    played_se.clear();
}

MOLE_COMPONENT(SoundManager);
