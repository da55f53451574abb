#pragma once
// The whole persistent game state, its rules, and the key layer between the
// state and the save store (key texts, encrypted entries, number texts,
// deferred writes, the JSON copy of the whole store).
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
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

    // Store prefixes; the key text of an entry is the name followed by "_"
    // and each integer key part.
    enum class Prefix {
        LANG, BGM, SE, MOLE_SOUNDS, REVIEW,
        ABILITY_NAIL, ABILITY_SPEED, ABILITY_POWER, ABILITY_SMELL, ABILITY_ACORN,
        CURRENT_AREA, CURRENT_NODE, PREV_NODE, NEXT_NODE, AFTER_NEXT_NODE,
        AFTER_NEXT_NEXT_NODE, BEFORE_PREV_NODE,
        STOMACH, STOMACH_TIME, SLEEPING, ACORN, TOTAL_ACORN, ANGLE, SCALE_X, SCALE_Y,
        BONUS, BONUS_TIME, KEY, NODE_COUNT, NODE, MAP, WARP, INVASION, ITEM,
        CLOTHES_HEAD, CLOTHES_BODY, CLOTHES_ARM,
        VIDEO_ACORN, VIDEO_ACORN_TIME, VIDEO_WAKEUP, BUILD_VERSION,
        CLOUD_SAVE_TIME, CLOUD_SAVE_ITEMS, CLOUD_SAVE_MAPS,
        PLAY_DATE, PLAY_TIME, BGM_TYPE, BGM_TIME, DAILY_ACORN, TOTAL_LOGIN,
        CONFIRMED_TOTAL_LOGIN, CHK_HINDRANCE, MAP_HINDRANCE, CHECKED_MAP_HINDRANCE,
        Max
    };

    // One queued operation of the deferred writes.
    struct Deter {
        std::string value;
        bool is_delete = false;
    };

    // The JSON copy of the whole store.
    struct Entry {
        std::string key;
        std::string value;
    };
    struct CloudSaveData {
        std::vector<Entry> entries;
    };

    static constexpr const char* StrIgnore = "Ignore";
    static constexpr const char* StrUnderBar = "_";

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

    void SetLang(Lang lang);
    void SetPlayTime(int seconds);
    // Compares the local date with the stored play date; true on a new day.
    bool SetDate();
    void SetBgmTime(int t);
    void SetBgmType(int type);

    // ---- Key layer -------------------------------------------------------
    using Parts = std::initializer_list<int>;

    static std::string GetKey(Prefix prefix, const std::string& defaultValue, Parts keys = {});
    static const std::string& PrefixName(Prefix prefix);
    static bool IsEncrypt(Prefix prefix);

    static void SetString(Prefix prefix, const std::string& value, Parts key_parts = {});
    static void SetInt(Prefix prefix, int value, Parts key_parts = {});
    static void SetLong(Prefix prefix, int64_t value, Parts key_parts = {});
    static void SetFloat(Prefix prefix, float value, Parts key_parts = {});
    template <typename T>
    static void SetEnum(Prefix prefix, T value, Parts key_parts = {}) {
        SetInt(prefix, static_cast<int>(value), key_parts);
    }

    static std::string GetString(Prefix prefix, const std::string& defaultValue,
                                 Parts key_parts = {});
    static int GetInt(Prefix prefix, int defaultValue, Parts key_parts = {});
    static int64_t GetLong(Prefix prefix, int64_t defaultValue, Parts key_parts = {});
    static float GetFloat(Prefix prefix, float defaultValue, Parts key_parts = {});
    template <typename T>
    static T GetEnum(Prefix prefix, T defaultValue, Parts key_parts = {}) {
        return static_cast<T>(GetInt(prefix, static_cast<int>(defaultValue), key_parts));
    }

    static void RemoveString(Prefix prefix, Parts key_parts = {});
    // None when the record is absent; otherwise the text split at every blank.
    static std::optional<std::vector<std::string>> GetSplitData(Prefix prefix,
                                                                Parts key_parts = {});
    // Every value followed by one blank.
    static std::string SetSplitData(std::span<const int> values);
    static std::string SetSplitData(std::initializer_list<int> values) {
        return SetSplitData(std::span<const int>(values.begin(), values.size()));
    }

    // Raw level: store keys as the store sees them.
    static void SetString(const std::string& key, const std::string& value);
    static void RemoveString(const std::string& key);
    static std::string GetString(const std::string& key, const std::string& defaultValue);

    // ---- Whole store -----------------------------------------------------
    static void SetDeter(bool value);
    static bool IsDeter();
    static void CleanDeterQueue();
    // The queued operations in replay order.
    static std::vector<std::pair<std::string, Deter>> DeterQueue();
    // Writes the file if anything changed; false when the write failed.
    static bool Flush();
    static void DeleteAll();
    static bool IsSigned();

    static std::string ExportToJson();
    // Replaces the store's entries with the document's. A text that is not a
    // valid document, or one without entries, leaves the store and its file
    // as they were; false then, with the reason in the log.
    static bool ImportFromJson(const std::string& json);
    // Checks and reads a document without touching the store.
    static bool ParseCloudSaveData(const std::string& json, CloudSaveData& out,
                                   std::string* why = nullptr);

private:
    static std::string& BuildKey(Prefix prefix, Parts keys);
    static const std::string* EncryptedKey(const std::string& plain_key);

    static std::string sb;
    static std::string split_sb;
    static bool deter_save;
    static std::vector<std::pair<std::string, Deter>> deter_queue;
    static std::unordered_map<std::string, size_t> deter_index;
    static std::unordered_map<std::string, std::string> encrypted_keys;
};
