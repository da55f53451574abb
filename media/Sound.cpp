/*
 * Plays a clip through an audio source on the same object, at the volume of its kind. Init
 * prepares the source once and is called by the playing and stopping methods, so they work before
 * OnAwake too. Setting, which applies the volume and starts the sound or its timer, runs at once
 * when SoundManager accepts the volume listener, otherwise later from NotificationInit; until then
 * running is false and Play does nothing.
 */
#include "media/Sound.h"

#include <algorithm>
#include <cmath>

#include "core/Utils.h"
#include "engine/Content.h"
#include "media/SoundBehaviour.h"

Sound::~Sound() {
    if (volume_id_) SoundManager::RemoveVolumeChangeEvent(volume_id_);
    if (init_id_) SoundManager::RemoveNotificationInitEvent(init_id_);
}

void Sound::Fields(engine::FieldVisitor& v) {
    v("audio_type", audio_type);
    v("auto_start", auto_start);
    v("clip", clip);
    v("mode", mode);
    v("timer", timer);
    v("timer_max", timer_max);
}

void Sound::OnAwake() { Init(); }

Sound* Sound::Init() {
    if (prepared_) return this;
    prepared_ = true;
    engine::AudioSource* src = GetComponent<engine::AudioSource>();
    if (!src) src = gameObject()->AddComponent<engine::AudioSource>();
    src->playOnAwake = false;
    if (src->isPlaying()) src->Stop();  // an earlier awake of the source does not count
    src->loop = mode == Mode::Loop;
    src->clip = clip;
    audio = src;
    // The callbacks hold a handle instead of this, so one that fires after the sound is gone finds
    // null and does nothing.
    engine::Handle<Sound> self(this);
    running = SoundManager::SetVolumeChangeEvent(
        [self](float b, float s) {
            if (Sound* me = self.get()) me->VolumeChange(b, s);
        },
        volume_id_);
    if (running) {
        Setting();
    } else {
        init_id_ = SoundManager::SetNotificationInitEvent([self] {
            if (Sound* me = self.get()) me->NotificationInit();
        });
    }
    return this;
}

float Sound::SavedVolume() const {
    Data* d = SoundManager::instance ? SoundManager::instance->data : nullptr;
    if (!d) return 1.0f;
    float v = audio_type == SoundManager::Type::Bgm ? d->settings.bgm_volume : d->settings.se_volume;
    // clamp would let NaN through, so a value that is not finite becomes full volume; 1.5 is cut
    // to 1.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

void Sound::Play(SoundManager::SeType type, bool loop) {
    Init();
    if (!running) return;
    engine::AudioSource* src = audio.get();
    if (!src) return;
    // Loop and clip stay on the source, so a later Play() repeats this effect with the same
    // looping.
    src->loop = loop;
    src->clip = SoundManager::GetSe(type);
    SoundManager::RecordSe(type);
    Play();
}

void Sound::Play() {
    Init();
    engine::AudioSource* src = audio.get();
    if (!running || !src || src->clip.empty()) return;
    src->volume = SavedVolume();
    src->Stop();
    src->Play();
}

bool Sound::IsPlaying() {
    Init();
    engine::AudioSource* src = audio.get();
    return src && src->isPlaying();
}

void Sound::Stop() {
    Init();
    if (engine::AudioSource* src = audio.get()) src->Stop();
}

void Sound::VolumeChange(float bgm_vol, float se_vol) {
    if (engine::AudioSource* src = audio.get()) src->volume = audio_type == SoundManager::Type::Bgm ? bgm_vol : se_vol;
}

void Sound::NotificationInit() {
    // The notification has been used up, so the destructor has nothing left to remove.
    init_id_ = 0;
    running = true;
    Setting();
}

void Sound::Setting() {
    engine::AudioSource* src = audio.get();
    if (!src) return;
    src->volume = audio_type == SoundManager::Type::Bgm ? SoundManager::GetBgmVolume() : SoundManager::GetSeVolume();
    if (auto_start && (mode == Mode::OneShot || mode == Mode::Loop)) {
        if (src->clip.empty()) {
            Utils::Warning("Sound: " + gameObject()->name + " starts by itself but has no clip");
        } else {
            src->volume = SavedVolume();
            src->Play();
        }
    }
    // One timer component is enough however often Setting runs; its owner is set before Start,
    // which reads mode and timer through it.
    if ((mode == Mode::Timer || mode == Mode::Random) && !behaviour) {
        auto* b = gameObject()->AddComponent<Behaviour>();
        b->owner = this;
        b->Start();
        behaviour = b;
    }
}

MOLE_COMPONENT(Sound);
