#pragma once
// The whole persistent game state, its rules, and the key layer between the
// state and the save store (key texts, encrypted entries, number texts,
// deferred writes, the JSON copy of the whole store).
//
// Item kinds are held as their integer values (Item::Type); the operations that
// take one also accept the enumeration itself.
#include <array>
#include <concepts>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Kinds.h"
#include "engine/Math.h"

class Mole;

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

    // One second and one tenth of a second in clock ticks.
    static constexpr int64_t _1000msec = 10'000'000;
    static constexpr int64_t _100msec = 1'000'000;

    static constexpr int ItemCount = 137;  // Item::Type::Max
    static constexpr int KeyCount = static_cast<int>(Key::Max);
    static constexpr int HindranceCount = static_cast<int>(HindranceType::Max);
    static constexpr int GroupCount = static_cast<int>(TerritoryGroup::Max);
    // Columns and rows of the map grid.
    static constexpr int MapHashX = 145;
    static constexpr int MapHashY = 35;

    // An integer kept in memory only XOR-ed with a mask drawn per instance.
    class ObfuscationInt {
    public:
        // A random positive mask.
        static int Enc();
        ObfuscationInt() : ObfuscationInt(Enc(), 0) {}
        explicit ObfuscationInt(int value) : ObfuscationInt(Enc(), value) {}
        ObfuscationInt(int enc, int value) : enc(enc), _val(value ^ enc) {}

        int val() const { return enc ^ _val; }
        void val(int value) { _val = value ^ enc; }

        int enc;
        int _val;
    };

    // The record of one tunnel-graph node, stored under NODE_a_id.
    struct NodeData {
        static constexpr int Max = 1000;  // dug nodes take the ids 0 to 999
        static constexpr int GroundBaseId = 10000;
        static constexpr int InnerBaseId = 20000;
        static constexpr int Limit = 100;  // cap on dug nodes
        static constexpr int OpeningMin = 10088;
        static constexpr int OpeningMax = 10093;
        static constexpr int AttentionRoadId = 10147;
        // Node::Type runs from Passage 0 to Indoor 5.
        static constexpr int TypeCount = 6;

        // Places of the fields in the record text.
        enum class Index {
            Type = 0, PosX, PoxY, FreeStop, Angle, Branch, Cardinal, Stable, EdgeCount, EdgeBase
        };

        int id = 0;
        int type = 0;  // Node::Type
        BonusType bonus = BonusType::None;  // memory only
        std::vector<int> edges;
        engine::Vec2 pos;
        bool can_free_stop = false;
        int angle = 0;
        Data::Branch branch = Data::Branch::Original;
        int cardinal_node = 0;
        bool stable = false;

        // The record text: fields in Index order, single blanks, none at the end.
        std::string ToText() const;
    };

    // The warps found in an area.
    struct WarpData {
        enum class Type {
            None = -1, Home = 0, Neighbor, Forest, UndergroundParking, Park, Store, Sea, Sewer,
            SubwayHome, Subway, SubwayLower, Max
        };
        static constexpr int Count = static_cast<int>(Type::Max);
        // Indoor::Area and indoor node of the arrival, -1 for a warp above ground.
        static const std::array<int, Count> IndoorAreaT;
        static const std::array<int, Count> IndoorNodeIdT;

        std::array<int, Count> achieved{};

        static int GetArea(Type type);
        static int GetNodeId(Type type);
    };

    struct MapData;

    // The saved state of one map area.
    struct Area {
        enum class Type { None = -1, SeasideTown = 0, Max };
        static constexpr int Count = static_cast<int>(Type::Max);

        std::deque<int> unused;            // free ids for dug nodes
        std::map<int, NodeData> nodes;     // node table; records stay put while others come and go
        std::vector<MapData> map_data;     // MapHashY rows
        WarpData warp;
        std::array<int, GroupCount> invasion{};  // districts entered
        std::set<int> damaged;             // ids whose stored records do not read
    };

    // One row of the map grid, and the reveal tables.
    struct MapData {
        struct Run {
            int from = 0;
            int to = 0;
            bool operator==(const Run&) const = default;
        };
        // Key cell (column, row) to the run it reveals, one table per area.
        using Table = std::map<std::pair<int, int>, Run>;

        std::array<int, MapHashX> completed{};

        // Seeing a cell also reveals columns from..to of its row (X) or rows from..to of its
        // column (Y). Read from content/settings/map_reveal.json on first use.
        static std::vector<Table> SubproductX;
        static std::vector<Table> SubproductY;
        static std::optional<Run> GetSubproductX(Area::Type a, int x, int y);
        static std::optional<Run> GetSubproductY(Area::Type a, int x, int y);
        // (Re)reads the tables; entries outside the grid are skipped with a warning.
        static bool LoadReveal(const std::string& relative = "settings/map_reveal.json");

    private:
        static bool reveal_loaded;
    };

    struct KeyData {
        std::array<int, KeyCount> achieved{};
    };

    struct Ability {
        enum class Type { None = -1, Speed = 0, Nail, Power, Smell, Acorn, Max };
        static constexpr int Count = static_cast<int>(Type::Max);

        static constexpr int LevelMax = 30;
        static constexpr float NailMax = 4.0f;
        static constexpr float NailResolution = 0.15f;
        static constexpr float MphCoef = 0.62f;
        static constexpr float SpeedMax = 5.0f;
        static constexpr float SpeedBase = 2.0f;
        static constexpr float SpeedResolution = 0.1f;
        static constexpr float PowerTimeMax = 4.0f;
        static constexpr float PowerTimeBase = 1.0f;
        static constexpr float PowerResolution = 0.1f;
        static constexpr float SmellMoleRange = 4.0f;
        static constexpr float SmellMax = 260.0f;
        static constexpr float SmellBase = 12.0f;
        // Base digging speed by depth level 0..5.
        static const std::array<float, 6> NailBase;
        // Price of going from a level to the next, by ability and level 0..29.
        static const std::array<std::array<int, LevelMax>, Count> Exp;

        int nail = 0;
        int speed = 0;
        int power = 0;
        int smell = 0;
        int acorn = 0;

        int GetLevel(Type type) const;
        static int GetNextExp(Type type, int value);
        float GetSpeed() const;
        float GetDigSpeed(int depth) const;
        float GetPowerTime() const;
        float GetSmell() const;
        int GetMoleRange() const;
        int GetAcornPer() const;
        int GetSilverAcornPer() const;
        int GetGoldAcornPer() const;
        // As the status screen shows them.
        float GetSpeedValue(const Data& data) const;
        float GetDiggingSpeedValue(const Data& data) const;
    };

    struct Status {
        static constexpr int StomachMax = 100;
        static constexpr float StomachThreshold = 5.0f;
        static constexpr int DecStomachVal = 1;
        static constexpr int AcornMax = 9'999'999;
        static constexpr int TotalAcornMax = 9'999'999;
        static constexpr float SleepingTime = 6.0f;
        static constexpr float BonusTime = 30.0f;

        int stomach = StomachMax;
        float stomach_time = 0.0f;
        int angle = 0;
        engine::Vec2 scale{1.0f, 1.0f};
        ObfuscationInt acorn;
        ObfuscationInt total_acorn;
        int bonus_count = 0;
        BonusType bonus = BonusType::None;
        float bonus_time = 0.0f;
        int64_t sleeping_time = 0;  // sleep start in clock ticks; 0 while awake
        ObfuscationInt daily_acorn;
        int confirmed_total_login = 0;
        ObfuscationInt total_login;
    };

    struct Settings {
        static constexpr int BgmTime = 300;
        static constexpr int VideoLimit = 5;

        Lang lang = Lang::Ja;
        float bgm_volume = 1.0f;
        float se_volume = 1.0f;
        MoleSounds mole_sounds = MoleSounds::Many;
        int review = 0;
        int play_time = 0;
        int64_t play_date = 0;  // clock ticks of the day last played; 0 for none
        ObfuscationInt acorn_video_count;
        int64_t acorn_video_time = 0;
        ObfuscationInt wakeup_video_count;
        int bgm_type = 0;  // SoundManager::BgmType
        int bgm_time = 0;
    };

    struct Clothes {
        int head = -1;  // Item::Type, -1 for nothing
        int body = -1;
        int arm = -1;
    };

    struct ItemData {
        static constexpr int FirstCompleted = 119;
        static constexpr int SecondCompleted = 15;

        int type = -1;  // Item::Type
        TerritoryType territory_type = TerritoryType::None;
        int achieved = 0;
        int exist = 0;
        engine::Vec2 pos;
        int attention = 0;

        ItemData() = default;
        ItemData(int type, TerritoryType territory_type, int achieved, int exist, engine::Vec2 pos,
                 int attention)
            : type(type), territory_type(territory_type), achieved(achieved), exist(exist), pos(pos),
              attention(attention) {}
        // The six fields joined by single blanks.
        std::string ToText() const;
    };

    // ---- Records -----------------------------------------------------------
    KeyData keydata;
    Ability ability;
    int current_area = -1;  // Area::Type; None until loaded
    int current_id = -1;
    int prev_id = -1;
    int next_id = -1;
    int after_next_id = -1;
    int after_next_next_id = -1;
    int before_prev_id = -1;
    std::vector<Area> areas;
    std::array<ItemData, ItemCount> items = MakeItems();
    std::set<int> achieved_items;  // Item::Type values of the found kinds
    Status status;
    Clothes clothes;
    Settings settings;
    std::array<int, HindranceCount> chk_hindrances{};
    std::array<int, HindranceCount> map_hindrances{};
    std::array<int, HindranceCount> checked_map_hindrances{};
    std::array<int, 4> acorn_patterns{};  // Acorn::Type counts of this process; memory only

    // Loads every record from the store; `debug` grants test progress.
    void Init(bool debug);
    // current_area, the node history and every area's records.
    void InitArea();
    // The stored language, or on a first start the system's.
    void InitLang();

    // ---- Tunnel nodes ------------------------------------------------------
    static void InitUnused(Area& area_data);
    // The first free id, or -1 (with a warning) when none is left.
    int UseId(Area::Type a);
    int UseId(Area::Type a, int id);
    void ReleaseId(Area::Type a, int id);
    bool ExistId(Area::Type a) const;
    static bool ExistNode(Area::Type a, int node_id);
    // The stored record (only `id` set when absent or damaged; `ok` tells which).
    static NodeData ReadNode(Area::Type a, int node_id, bool* ok = nullptr);
    // Parses a record text split at its blanks; none, with the reason, when it is damaged.
    static std::optional<NodeData> ParseNode(int node_id, const std::vector<std::string>& fields,
                                             std::string* why = nullptr);
    // Adds a copy of `src` under `node_id` and returns the table's record; nothing is saved.
    NodeData* AddNode(Area::Type a, int node_id, const NodeData& src);
    // Refreshes the table's record of `src.id`, saves it and the count.
    void SetNode(Area::Type a, const NodeData& src);
    static void SetNodeData(Area::Type a, const NodeData& node_data);
    void RemoveNode(Area::Type a, int node_id);
    void SetNodeFreeStop(Area::Type a, int node_id, bool can_free_stop);
    static void RemoveNodeEdge(Area::Type a, NodeData& node_data, int remove_node_id);
    static std::string GetDebugNodeStr(const std::string& record);
    static std::string GetDebugNodeStr(std::span<const std::string> fields);

    // ---- Map rows, warps, districts ----------------------------------------
    void SetMap(Area::Type a, int x, int y, bool force);
    void SetWarp(Area::Type a, WarpData::Type type);
    bool HasWarp(Area::Type a) const;
    void SetInvation(Area::Type a, TerritoryGroup group);

    // ---- Acorns, stomach, sleep, pose --------------------------------------
    int GetAcorn() const;
    void AddAcorn(int value);
    void AddTotalAcorn(int value);
    // 0 when the balance covered the value, else the shortfall (negative).
    int DelAcorn(int value);
    int GetRewardAcorn() const;
    void SetBonus(BonusType bonus, float reminder_time);
    void AddStomach(int value);
    void DelStomach(int value);
    void SetStomachTime(float time);
    void SetSleepingTime(int offset_sec);
    void ClearSleepingTime();
    bool IsSleeping() const;
    // The mole's rotation and the scale of its body container "contents".
    void SetMole(const Mole& mole);
    void SetMole(float angle, engine::Vec2 scale);
    void SetCurrentNode(int id);
    void SetPrevNode(int id);
    void SetNextNode(int id);
    void SetAfterNextNode(int id);
    void SetAfterNextNextNode(int id);
    void SetBeforePrevNode(int id);

    // ---- Abilities ---------------------------------------------------------
    void Levelup(Ability::Type type);

    // ---- Items, clothes, progress and hindrance flags ----------------------
    bool HasItem(int type) const;
    void AddItem(int type);
    bool IsFirstCompleted() const;
    void SetItemTerritory(int type, TerritoryType territory_type);
    void AppearItem(int type, engine::Vec2 pos);
    void RemoveItem(int type);
    void SetHead(int type);
    void SetBody(int type);
    void SetArm(int type);
    bool IsWearing(int type) const;
    template <typename E>
        requires std::is_enum_v<E>
    bool HasItem(E type) const { return HasItem(static_cast<int>(type)); }
    template <typename E>
        requires std::is_enum_v<E>
    void AddItem(E type) { AddItem(static_cast<int>(type)); }
    template <typename E>
        requires std::is_enum_v<E>
    void SetItemTerritory(E type, TerritoryType territory_type) {
        SetItemTerritory(static_cast<int>(type), territory_type);
    }
    template <typename E>
        requires std::is_enum_v<E>
    void AppearItem(E type, engine::Vec2 pos) { AppearItem(static_cast<int>(type), pos); }
    template <typename E>
        requires std::is_enum_v<E>
    void RemoveItem(E type) { RemoveItem(static_cast<int>(type)); }
    template <typename E>
        requires std::is_enum_v<E>
    void SetHead(E type) { SetHead(static_cast<int>(type)); }
    template <typename E>
        requires std::is_enum_v<E>
    void SetBody(E type) { SetBody(static_cast<int>(type)); }
    template <typename E>
        requires std::is_enum_v<E>
    void SetArm(E type) { SetArm(static_cast<int>(type)); }
    template <typename E>
        requires std::is_enum_v<E>
    bool IsWearing(E type) const { return IsWearing(static_cast<int>(type)); }

    bool IsAcheved(Key key) const;
    void SetAchieved(Key key);
    void ChkHindrance(HindranceType type);
    void SetMapHindrance(HindranceType type);
    void CheckedMapHindrance(HindranceType type, int onoff);

    // ---- Settings, play date, daily counters -------------------------------
    void SetLang(Lang lang);
    void SetBgmVolume(float vol);
    void SetSeVolume(float vol);
    void SetMoleSounds(MoleSounds mole_sounds);
    void AddReview();
    void SetPlayTime(int seconds);
    void SetBgmTime(int t);
    void SetBgmType(int type);
    template <typename E>
        requires std::is_enum_v<E>
    void SetBgmType(E type) { SetBgmType(static_cast<int>(type)); }
    static void SetBuildVersion();
    void SetPlayDate();
    // The day check: true (after resetting the daily counters and counting the
    // login) when `date` is set and falls on another calendar day than today.
    bool SetDate(int64_t date);
    bool SetDate() { return SetDate(settings.play_date); }
    void Login();
    void ConfirmedLogin();
    void SetDailyAcorn(int onoff);
    void SetAcornVideoCount(int count);
    void SetAcornVideoTime();
    void SetWakeupVideoCount(int count);
    // "2024_1_5": year, month, day without leading zeros.
    static std::string DateText(int64_t ticks);
    // The day of such a text, or none when it is not a valid date.
    static std::optional<int64_t> ParseDate(const std::string& text);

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
    // False when several encrypted entries are stored and none of their keys
    // decrypts with this build's key tables: the save was written with other
    // tables. The store is then held (warned once), so nothing overwrites it.
    static bool CheckKeyTables();

    static std::string ExportToJson();
    // Replaces the store's entries with the document's. A text that is not a
    // valid document, or one without entries, leaves the store and its file
    // as they were; false then, with the reason in the log.
    static bool ImportFromJson(const std::string& json);
    // Checks and reads a document without touching the store.
    static bool ParseCloudSaveData(const std::string& json, CloudSaveData& out,
                                   std::string* why = nullptr);
    // Whether an entry, key and value as stored, reads as the start-up reads
    // it (decrypted, and parsed as its prefix's number, row or record); false
    // with the reason when the game could not use it. Keys the game never
    // reads pass.
    static bool CheckEntry(const std::string& key, const std::string& value, std::string* why = nullptr);
    // The fields of an item record (at least five) into `item`; the names of
    // the fields that do not read go to `damaged`, and those keep their defaults.
    static void ParseItem(const std::vector<std::string>& fields, ItemData& item, std::vector<std::string>& damaged);

private:
    static std::array<ItemData, ItemCount> MakeItems();
    Area* AreaOf(Area::Type a, const char* op);
    const Area* AreaOf(Area::Type a, const char* op) const;
    void LoadArea(Area::Type a, Area& area);
    void LoadItems();
    void LoadStatus();
    void LoadSettings();
    void InitDate();
    void NewDay();
    void SaveItem(int type);
    void GrantTestProgress();
    void SetAbilityLevel(Ability::Type type, int level);
    void SetMapCell(Area& area, Area::Type a, int x, int y);

    static std::string& BuildKey(Prefix prefix, Parts keys);
    static const std::string* EncryptedKey(const std::string& plain_key);

    static std::string sb;
    static std::string split_sb;
    static bool deter_save;
    static std::vector<std::pair<std::string, Deter>> deter_queue;
    static std::unordered_map<std::string, size_t> deter_index;
    static std::unordered_map<std::string, std::string> encrypted_keys;
};
