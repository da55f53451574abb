/*
 * Plays effects, music and sleep music through three audio sources on an object kept across scene
 * loads. Callers use static functions that turn an enum value into a clip path and hand it to the
 * matching source. Requests are logged before the instance is checked, so the logs also fill when
 * Init has not run or its prefab failed to load.
 */
#include "ui/SoundManager.h"

#include "engine/Content.h"

#include "core/Data.h"
#include "core/Utils.h"
#include "engine/World.h"

SoundManager* SoundManager::instance = nullptr;
std::vector<SoundManager::SeType> SoundManager::played_se;
std::vector<std::string> SoundManager::played_bgm;

namespace {
// Indexed by the SeType value, so a new effect needs its name at the same position here as in the
// enum, before Max.
const char* kSe[] = {"Mole_0", "Mole_1", "Digging_0", "Digging_1", "Collapse_0", "Sleep_0", "Msg_0",
                     "Exchange_0", "Exchange_1", "Notify_0", "Click_0", "Acorn_0", "Acorn_1", "Acorn_2",
                     "Complete_0", "Cracker", "Click_1", "Beep_0", "Deside_0", "Digging_2", "Leaf_0",
                     "Open_0", "Open_1", "Move_0", "Car_0", "Horn_0", "Brake_0", "Train_0", "Train_1",
                     "Walk_0", "Click_2", "Gull"};
// Indexed by BgmType in the same way: value 2 is Field_1.
const char* kBgm[] = {"Field_0", "Sleep_0", "Field_1", "Field_2", "Field_3"};
}  // namespace

// Max and values outside the enum give an empty name instead of reading past the table.
std::string SoundManager::SeName(SeType type) {
    int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(SeType::Max) ? kSe[i] : "";
}
std::string SoundManager::BgmName(BgmType type) {
    int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(BgmType::Max) ? kBgm[i] : "";
}

namespace {
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}
}  // namespace

// For example, Acorn_1 becomes "Sound/se_acorn_1".
std::string SoundManager::SeClip(SeType type) { return "Sound/se_" + Lower(SeName(type)); }
std::string SoundManager::BgmClip(BgmType type) { return "Sound/bgm_" + Lower(BgmName(type)); }

void SoundManager::Init(Data* data) {
    if (instance) return;
    engine::Object* obj = Utils::Load("PrefabData/SoundManager", nullptr);
    if (!obj) return;
    engine::World::DontDestroyOnLoad(obj);
    instance = obj->GetComponent<SoundManager>();
    if (!instance) return;
    instance->data = data;
    instance->bgm = obj->AddComponent<engine::AudioSource>();
    instance->se = obj->AddComponent<engine::AudioSource>();
    instance->sleep = obj->AddComponent<engine::AudioSource>();
    float bv = data ? data->settings.bgm_volume : 1.0f;
    float sv = data ? data->settings.se_volume : 1.0f;
    // The sleep source shares the music volume; effects have their own setting.
    instance->bgm->volume = bv;
    instance->sleep->volume = bv;
    instance->se->volume = sv;
}

void SoundManager::PlaySe(SeType type) {
    played_se.push_back(type);
    if (!instance || !instance->se) return;
    float v = instance->data ? instance->data->settings.se_volume : 1.0f;
    // Read again for each effect, so a changed setting is heard from the next one on.
    instance->se->volume = v;
    instance->se->PlayOneShot(SeClip(type));
}

void SoundManager::PlayBgm(BgmType type, bool loop, bool force) {
    played_bgm.push_back(BgmName(type));
    if (!instance || !instance->bgm) return;
    engine::AudioSource* src = instance->bgm;
    std::string clip = BgmClip(type);
    // Asking for the track that is already playing leaves it running, unless force is set, which
    // starts it over.
    if (!force && src->clip == clip && src->clipPlaying()) return;
    src->clip = clip;
    src->loop = loop;
    src->Play();
}

void SoundManager::PlaySleepBgm() {
    played_bgm.push_back(BgmName(BgmType::Sleep_0));
    if (!instance || !instance->sleep) return;
    instance->sleep->clip = BgmClip(BgmType::Sleep_0);
    instance->sleep->loop = true;
    instance->sleep->Play();
}

void SoundManager::CrossFadeBgm(BgmType) {
    played_bgm.push_back("crossfade");
    // After the fade the track stored in the settings (by then the new one) takes over.
    if (!instance || !instance->bgm || !instance->data) return;
    // The settings are read when the delay ends, not when the fade is requested, and the instance
    // is checked again because it may be gone by then.
    instance->StartCoroutine(Utils::Delay(1.0f, [] {
        if (instance && instance->data)
            PlayBgm(static_cast<BgmType>(instance->data->settings.bgm_type), true, true);
    }));
}

void SoundManager::ResetForTests() {
    instance = nullptr;
    played_se.clear();
    played_bgm.clear();
}

MOLE_COMPONENT(SoundManager);
