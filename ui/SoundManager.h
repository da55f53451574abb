#pragma once
// Music and sound effects.
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Object.h"

class Data;

class SoundManager : public engine::Component {
public:
    enum class SeType {
        Mole_0 = 0, Mole_1, Digging_0, Digging_1, Collapse_0, Sleep_0, Msg_0, Exchange_0, Exchange_1,
        Notify_0, Click_0, Acorn_0, Acorn_1, Acorn_2, Complete_0, Cracker, Click_1, Beep_0, Deside_0,
        Digging_2, Leaf_0, Open_0, Open_1, Move_0, Car_0, Horn_0, Brake_0, Train_0, Train_1, Walk_0,
        Click_2, Gull, Max
    };
    enum class BgmType { Field_0 = 0, Sleep_0 = 1, Field_1 = 2, Field_2 = 3, Field_3 = 4, Max = 5 };

    static SoundManager* instance;
    Data* data = nullptr;
    // The three sources: music, effects, sleep music.
    engine::AudioSource* bgm = nullptr;
    engine::AudioSource* se = nullptr;
    engine::AudioSource* sleep = nullptr;
    // "Sound/se_" or "Sound/bgm_" and the lower-cased name.
    static std::string SeClip(SeType type);
    static std::string BgmClip(BgmType type);

    static void Init(Data* data);
    static void PlaySe(SeType type);
    static void PlayBgm(BgmType type, bool loop, bool force);
    static void PlaySleepBgm();
    static void CrossFadeBgm(BgmType bgm);

    // What has played, for tests and the run summary.
    static std::vector<SeType> played_se;
    static std::vector<std::string> played_bgm;
    static std::string SeName(SeType type);
    static std::string BgmName(BgmType type);
    static void ResetForTests();
};
