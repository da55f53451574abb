#pragma once
// Every text the player reads, in eight languages. The tables are loaded once per
// process from content/texts/<language>.json; each lookup reads the current language
// from the game state at the moment of the call.
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/Data.h"
#include "core/Kinds.h"

class TextAsset {
public:
    static constexpr int LangCount = static_cast<int>(Data::Lang::Max);

    // The abilities, numbered as the game state numbers them.
    using AbilityType = Data::Ability::Type;

    enum class Word : int32_t {
        OK = 0,
        No,
        Close,
        NeedItem,
        Item,
        Settings,
        AttentionAcorn,
        WakeupVideo,
        Play,
        ConfirmSleepAds,
        FailureVideo,
        SpeedValue,
        MenuStatus,
        MenuItem,
        MenuMap,
        MenuClothes,
        MenuDailyBonus,
        Sleeping,
        GetItem,
        SkipItem,
        Wear,
        TakeOff,
        MoleSounds,
        Language,
        Developer,
        Data,
        Removed,
        Safe,
        Unsafe,
        HoleClear,
        CloudSave,
        CloudSaveSuccess,
        CloudLoad,
        CloudSaveError,
        CloudLoadError,
        NoData,
        PleaseWait,
        NetworkError,
        NeedUpdate,
        GetTotalLogin,
        NonLader,
        CompletionRate,
        BuyAcorn,
        Warp,
        Go,
        AreaItem,
        Max
    };

    // Messages: each a list of pages shown one after another.
    enum class Msg : int32_t {
        Start = 0,
        Operation,
        Acorn,
        Obstacles,
        Levelup,
        PostLevelup,
        GetItem,
        GetClothes,
        GetMap,
        PostGetMap,
        HelpParameter,
        RemoveHindrance,
        AttentionRoad,
        NearestNode,
        HelpSmell,
        LoginBonus,
        FindWarp,
        FirstCompleted,
        AllItemCompleted_0,
        MapCompleted_0,
        MoreAcorn,
        Max
    };

    enum class Desc : int32_t { DailyBonus = 0, TotalLogin, DescHoleClear, RewardAcornSet, FreeVideoLimit, Max };

    enum class Situation : int32_t { None = -1, SelectDigNode = 0, Max };

    // Colour spans: one of the two openers, the text, the closer. Never nested.
    static constexpr std::string_view TagS = "<color=\"#72C9FAFF\">";
    static constexpr std::string_view TagYellowS = "<color=\"#F2DA00FF\">";
    static constexpr std::string_view TagE = "</color>";
    static constexpr std::string_view ChkTag = "<color=\"#";
    // Markers the text label puts in while it wraps and takes out afterwards.
    static constexpr std::string_view TagStrikeOutS = "<COLOR=\"#FFFFFFFF\">";
    static constexpr std::string_view TagStrikeOutE = "</COLOR>";
    // Turned into a blank by the text label after wrapping.
    static constexpr std::string_view TagSpace = "@";
    static constexpr std::string_view Per = "%";
    static constexpr std::string_view Mph = " mph";
    static constexpr std::string_view Kmh = "km/h";
    // The tags are ASCII, so their byte length is their length in UTF-16 units.
    static constexpr int32_t TagSLength = static_cast<int32_t>(TagS.size());
    static constexpr int32_t TagELength = static_cast<int32_t>(TagE.size());
    static_assert(TagSLength == 19 && TagYellowS.size() == TagS.size() && TagELength == 8);

    // Read for the current language only; not owned.
    static Data* data;

    // A table of [language, key] cells.
    template <class T>
    class Grid {
    public:
        Grid() = default;
        explicit Grid(int keys) : keys_(keys), cells_(static_cast<size_t>(keys) * LangCount) {}
        int Keys() const { return keys_; }
        // std::out_of_range for a language or key outside the table.
        const T& At(int lang, int key) const { return cells_[Index(lang, key)]; }
        T& At(int lang, int key) { return cells_[Index(lang, key)]; }

    private:
        size_t Index(int lang, int key) const;

        int keys_ = 0;
        std::vector<T> cells_;
    };
    using List = std::array<std::string, LangCount>;

    struct Tables {
        Grid<std::string> WordT;
        List LangT;
        Grid<std::string> ItemName;
        List MapNameCaveT;
        List MapNameRoadT;
        Grid<std::string> MapNameT;
        Grid<std::vector<std::string>> MsgT;
        Grid<std::string> DescT;
        List FindItemMsgT;
        List FindClothesMsgT;
        List GetItemMsgT;
        // Only the two Chinese languages have one.
        std::array<std::optional<std::string>, LangCount> GetItemMsgPostT;
        Grid<std::string> SituationT;
        List AbilityTitle;
        Grid<std::string> AbilityName;
        Grid<std::string> AbilityDesc;
        List NeedAcorn;
        List ErrorLevelup;
        Grid<std::string> SleepMsgT;
        List HindranceNameRock;
        List HindranceNamePipe;
        List HindranceNameB1F;
        Grid<std::string> HindranceNameT;
        List ReviewText;
        List ReviewThanksText;
    };

    // The tables, loaded on the first call (any lookup makes it). Throws
    // std::runtime_error naming the file and the key when a table file is wrong.
    static const Tables& GetTables();
    // Loads the tables once; false, with the file and the fault in `error`,
    // when a table file is missing or damaged.
    static bool Verify(std::string& error);
    // Loads the tables from the files of a directory (one file per language).
    static Tables Load(const std::string& dir);
    // The file name of a language's table, e.g. "zh_tw.json".
    static std::string FileName(Data::Lang lang);

    // Lookups in the current language. A language or key outside its table
    // (None and Max included) throws std::out_of_range; a lookup while `data`
    // is not set throws std::logic_error.
    static const std::string& GetWord(Word word);
    static const std::vector<std::string>& GetMsg(Msg msg);
    static const std::string& GetDesc(Desc desc);
    static const std::string& GetSituation(Situation situation);
    static const std::string& GetSleepMsg(int32_t index);
    static int32_t GetSleepMsgLength();
    static const std::string& GetItem(ItemType type);
    static const std::string& GetMapName(MapPlaceType type);
    static const std::string& GetAbilityName(AbilityType type);
    static const std::string& GetAbilityDesc(AbilityType type);
    // The heading of the ability list.
    static const std::string& GetAbilityDesc();
    static const std::string& GetHindranceName(HindranceType type);
    // The name of the given language, whatever the current one is.
    static const std::string& GetLang(Data::Lang lang);
    static const std::string& GetFindItem();
    static const std::string& GetFindClothes();
    static const std::string& GetNeedAcorn();
    static const std::string& GetErrorLevelup();
    static const std::string& GetReviewText();
    static const std::string& GetReviewThanksText();

    // "Found <item>!" in the current language, the item name in a light-blue span.
    static std::string GetItemMsg(ItemType type);
    // The stamina caption: one stomach point every `value` seconds. Empty for a
    // language outside the eight.
    static std::string GetPowerSpeed(float value);
    // The smell caption: the radar range in mole lengths. Empty for a language
    // outside the eight.
    static std::string GetSmellRange(int32_t mole);

private:
    static int CurrentLang();
};

template <class T>
size_t TextAsset::Grid<T>::Index(int lang, int key) const {
    // Unsigned, so that None (-1) fails like any other value outside.
    if (static_cast<unsigned>(lang) >= static_cast<unsigned>(LangCount))
        throw std::out_of_range("text table: language " + std::to_string(lang) + " out of range");
    if (static_cast<unsigned>(key) >= static_cast<unsigned>(keys_))
        throw std::out_of_range("text table: key " + std::to_string(key) + " out of range");
    return static_cast<size_t>(lang) * static_cast<size_t>(keys_) + static_cast<size_t>(key);
}
