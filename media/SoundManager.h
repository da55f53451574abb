#pragma once
// Music and sound effects: three sources (music, effects, sleep music), the
// saved volumes, and the music cross-fades run in the manager's own frame step.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Audio.h"
#include "engine/Event.h"
#include "engine/Handle.h"
#include "engine/Object.h"

class Data;

class SoundManager : public engine::Component {
public:
    enum class Type { Bgm = 0, Se = 1, SleepBgm = 2, Max = 3 };
    enum class SeType {
        Mole_0 = 0, Mole_1, Digging_0, Digging_1, Collapse_0, Sleep_0, Msg_0, Exchange_0, Exchange_1,
        Notify_0, Click_0, Acorn_0, Acorn_1, Acorn_2, Complete_0, Cracker, Click_1, Beep_0, Deside_0,
        Digging_2, Leaf_0, Open_0, Open_1, Move_0, Car_0, Horn_0, Brake_0, Train_0, Train_1, Walk_0,
        Click_2, Gull, Max
    };
    enum class BgmType { Field_0 = 0, Sleep_0 = 1, Field_1 = 2, Field_2 = 3, Field_3 = 4, Max = 5 };
    enum class BgmState { Stop = 0, Play = 1, FadeOut = 2, FadeIn = 3, Small = 4, CrossFade = 5, CrossFadeBgm = 6 };

    // Handlers take the music volume and the effect volume.
    using VolumeChangeEvent = engine::Event<float, float>;
    using InitEvent = engine::Event<>;

    // Volume change per second of the cross-fades.
    static constexpr float FallSpeed = 0.15f;
    static constexpr float RiseSpeed = 0.1f;

    static SoundManager* instance;
    // Clip caches: a slot holds the clip name once it loaded.
    static std::array<std::optional<std::string>, static_cast<size_t>(BgmType::Max)> bgm;
    static std::array<std::optional<std::string>, static_cast<size_t>(SeType::Max)> se;
    static VolumeChangeEvent& volume_change_callback();
    static InitEvent& sound_init_callback();

    Data* data = nullptr;
    std::array<engine::Handle<engine::AudioSource>, static_cast<size_t>(Type::Max)> audio_source;
    BgmState state = BgmState::Stop;
    Type fade_in = Type::Bgm;
    Type fade_out = Type::SleepBgm;
    // The track a field-music cross-fade raises, handed to the music source at its end.
    BgmType fade_bgm = BgmType::Field_0;
    // A rotation asked for while a cross-fade runs; it starts when that fade ends.
    std::optional<BgmType> waiting_bgm;

    static void Init(Data* data);
    static void PlaySe(SeType type);
    // The clip name from the cache, loading it on first use; empty when missing.
    static std::string GetSe(SeType type);
    static std::string GetBgm(BgmType type);
    static void PlayBgm(BgmType type, bool loop, bool force);
    static void PlaySleepBgm();
    static void StopSleepBgm();
    static void CrossFadeBgmToSleep();
    static void CrossFadeSleepToBgm(BgmType bgm);
    static void CrossFadeBgm(BgmType bgm);
    static BgmState GetState();
    static float GetBgmVolume();
    static float GetSeVolume();
    static void SetBgmVolume(float volume, bool save);
    static void SetSeVolume(float volume, bool save);
    static void Resume();
    // Adds a handler taking (music volume, effect volume); `id` is for removing
    // it. True when the sound manager already exists.
    static bool SetVolumeChangeEvent(std::function<void(float, float)> handler, int& id);
    static void RemoveVolumeChangeEvent(int id);
    // Returns an id for RemoveNotificationInitEvent.
    static int SetNotificationInitEvent(std::function<void()> handler);
    static void RemoveNotificationInitEvent(int id);

    void PlayBgm(const std::string& clip, bool loop, Type type, bool force);
    void SetBgmTime(float time);
    void NotificatonVolume();
    void NotificatonInit();
    engine::AudioSource* Source(Type type) const;

    void OnUpdate() override;
    void OnDestroy() override;

    // "Sound/se_" or "Sound/bgm_" and the lower-cased name.
    static std::string SeClip(SeType type);
    static std::string BgmClip(BgmType type);
    static std::string SeName(SeType type);
    static std::string BgmName(BgmType type);
    static std::string StateName(BgmState state);
    static std::string TypeName(Type type);
    // The track a clip name belongs to, Max when none.
    static BgmType BgmOfClip(const std::string& clip);

    // The effects played, oldest first (the last 64), for tests and the run summary.
    static std::vector<SeType> played_se;
    static constexpr size_t PlayedCap = 64;
    static void RecordSe(SeType type);
    // The run summary's "sound" block.
    static nlohmann::json Summary();
    static void ResetForTests();

private:
    void StartCrossFade(BgmType track, Type rising, Type falling, BgmState to);
    // One frame of a cross-fade; true when the rising source reached its volume.
    bool StepCrossFade(float dt);
    float SavedBgmVolume() const;
    float SavedSeVolume() const;
};
