#include "ui/SoundManager.h"

#include "engine/Content.h"

#include "core/Utils.h"
#include "engine/World.h"

SoundManager* SoundManager::instance = nullptr;
std::vector<SoundManager::SeType> SoundManager::played_se;
std::vector<std::string> SoundManager::played_bgm;

namespace {
const char* kSe[] = {"Mole_0", "Mole_1", "Digging_0", "Digging_1", "Collapse_0", "Sleep_0", "Msg_0",
                     "Exchange_0", "Exchange_1", "Notify_0", "Click_0", "Acorn_0", "Acorn_1", "Acorn_2",
                     "Complete_0", "Cracker", "Click_1", "Beep_0", "Deside_0", "Digging_2", "Leaf_0",
                     "Open_0", "Open_1", "Move_0", "Car_0", "Horn_0", "Brake_0", "Train_0", "Train_1",
                     "Walk_0", "Click_2", "Gull"};
const char* kBgm[] = {"Field_0", "Sleep_0", "Field_1", "Field_2", "Field_3"};
}  // namespace

std::string SoundManager::SeName(SeType type) {
    int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(SeType::Max) ? kSe[i] : "";
}
std::string SoundManager::BgmName(BgmType type) {
    int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(BgmType::Max) ? kBgm[i] : "";
}

void SoundManager::Init(Data* data) {
    if (instance) return;
    engine::Object* obj = Utils::Load("PrefabData/SoundManager", nullptr);
    if (!obj) return;
    engine::World::DontDestroyOnLoad(obj);
    instance = obj->GetComponent<SoundManager>();
    if (instance) instance->data = data;
}

void SoundManager::PlaySe(SeType type) { played_se.push_back(type); }

void SoundManager::PlayBgm(BgmType type, bool, bool) { played_bgm.push_back(BgmName(type)); }

void SoundManager::PlaySleepBgm() { played_bgm.push_back(BgmName(BgmType::Sleep_0)); }

void SoundManager::CrossFadeBgm(BgmType) { played_bgm.push_back("crossfade"); }

void SoundManager::ResetForTests() {
    instance = nullptr;
    played_se.clear();
    played_bgm.clear();
}

MOLE_COMPONENT(SoundManager);
