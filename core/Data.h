#pragma once
// The whole persistent game state and its rules.
// (Skeleton: the records, the key layer and the rules are filled in with the store.)
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class Data {
public:
    enum class Lang { None = -1, En = 0, Ja, Zh_cn, Zh_tw, Ko, De, Fr, Es, Max };

    enum class Key {
        None = -1,
        Opening = 0,
        HelpOper,
        HelpObstacles,
        HelpAcorn,
        GetOpeningAcorn,
        GetFirstItem,
        HelpItem,
        GetClothes,
        GetMap,
        HelpDailyBonus,
        FirstSleep,
        HelpParameter,
        AttentionRoad,
        NearestNode,
        HelpSmell,
        MoreAcorn,
        FirstCompleted,
        AllItemCompleted_0,
        MapCompleted_0,
        Max
    };

    enum class MoleSounds { Off = 0, Few = 1, Many = 2 };
    enum class Branch { None = -1, Original = 0, Deived = 1 };

    struct Area {
        enum class Type { None = -1, SeasideTown = 0, Max };
    };

    struct Settings {
        Lang lang = Lang::Ja;
        float bgm_volume = 1.0f;
        float se_volume = 1.0f;
        int bgm_type = 0;  // SoundManager::BgmType
        int bgm_time = 0;
        MoleSounds mole_sounds = MoleSounds::Many;
        int review = 0;
        int play_time = 0;
        std::string play_date;
    };

    struct Status {
        int stomach = 100;
        int64_t sleeping_time = 0;
    };

    int current_area = 0;
    Settings settings;
    Status status;
    std::array<bool, static_cast<int>(Key::Max)> keys{};

    // Loads every record from the store.
    void Init(bool debug);

    bool IsAcheved(Key key) const;
    bool IsSleeping() const;
    bool IsFirstCompleted() const;
    void SetAchieved(Key key);

    void SetPlayTime(int seconds);
    // Compares the local date with the stored play date; true on a new day.
    bool SetDate();
    void SetBgmTime(int t);
    void SetBgmType(int type);

    static void Flush();
    static void SetDeter(bool on);
    static void DeleteAll();
};
