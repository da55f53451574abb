/*
 * Loads the game's user-visible texts from JSON files, one per language, and hands out the text
 * for the language currently set. Key lists tie enumerators to JSON names, and Load uses them to
 * turn the parsed files into grids indexed by language and key, throwing on a missing, misplaced
 * or wrongly typed entry. GetTables runs Load on first use and keeps the result; Verify triggers
 * the same load but reports a failure as a message. Most getters take the language from the shared
 * data pointer, so it must be set before they are called. A few sentences with numbers are built
 * in code instead.
 */
#include "texts/TextAsset.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/Utils.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Number.h"

// Points to the game state, which is not owned or freed here. While it is null, getters that go
// through CurrentLang throw.
Data* TextAsset::data = nullptr;

namespace {

using json = nlohmann::json;
using Tables = TextAsset::Tables;
using List = TextAsset::List;
using Word = TextAsset::Word;
using Msg = TextAsset::Msg;
using Desc = TextAsset::Desc;
using Situation = TextAsset::Situation;
using AbilityType = TextAsset::AbilityType;
constexpr int LangCount = TextAsset::LangCount;
// SleepMsg must hold exactly this many lines in each language. The number is also spelled out in
// the error text in Load, so change both together.
constexpr int SleepLines = 3;
// Upper limit for the lines of one message. The error text in Load repeats it as a plain 7, so
// change both together.
constexpr size_t MaxMsgLines = 7;

// A key of a table and its name in the table files. The lists below are checked at
// compile time against the enumerations: a misspelt name does not compile and a
// name out of order fails the static_assert.
template <class E>
struct Key {
    E value;
    std::string_view name;
};

// Holds when the list covers the enumeration from 0 up to Max with no gap, repeat or swap.
// Swapping Nail and Power in AbilityKeys, for example, would put value 2 at position 1 and return
// false. Because positions equal values, an enumerator can be used directly as the key index of a
// grid.
template <class E, size_t N>
constexpr bool InOrder(const Key<E> (&keys)[N]) {
    // Catches an enumerator added before Max but not to the list, which the loop could not notice
    // since it only looks at the entries that exist.
    if (N != static_cast<size_t>(E::Max)) return false;
    for (size_t i = 0; i < N; ++i)
        if (static_cast<size_t>(keys[i].value) != i) return false;
    return true;
}

// The enumerator and its text come from the same token, so they cannot drift apart. The spelling
// is therefore part of the file format: renaming an enumerator also renames the key that the JSON
// files must use, and that includes unusual spellings such as Buckect or SringShot.
#define TEXT_KEY(E, n) Key<E>{E::n, #n}

// K is redefined for each enumeration to keep the lists short. It has to be undefined after each
// list, because redefining a macro with a different body is an error.
#define K(n) TEXT_KEY(Word, n)
constexpr Key<Word> WordKeys[] = {
    K(OK), K(No), K(Close), K(NeedItem), K(Item), K(Settings), K(AttentionAcorn), K(WakeupVideo),
    K(Play), K(ConfirmSleepAds), K(FailureVideo), K(SpeedValue), K(MenuStatus), K(MenuItem),
    K(MenuMap), K(MenuClothes), K(MenuDailyBonus), K(Sleeping), K(GetItem), K(SkipItem), K(Wear),
    K(TakeOff), K(MoleSounds), K(Language), K(Developer), K(Data), K(Removed), K(Safe), K(Unsafe),
    K(HoleClear), K(CloudSave), K(CloudSaveSuccess), K(CloudLoad), K(CloudSaveError),
    K(CloudLoadError), K(NoData), K(PleaseWait), K(NetworkError), K(NeedUpdate), K(GetTotalLogin),
    K(NonLader), K(CompletionRate), K(BuyAcorn), K(Warp), K(Go), K(AreaItem),
};
#undef K
static_assert(InOrder(WordKeys));

#define K(n) TEXT_KEY(Msg, n)
constexpr Key<Msg> MsgKeys[] = {
    K(Start), K(Operation), K(Acorn), K(Obstacles), K(Levelup), K(PostLevelup), K(GetItem),
    K(GetClothes), K(GetMap), K(PostGetMap), K(HelpParameter), K(RemoveHindrance),
    K(AttentionRoad), K(NearestNode), K(HelpSmell), K(LoginBonus), K(FindWarp),
    K(FirstCompleted), K(AllItemCompleted_0), K(MapCompleted_0), K(MoreAcorn),
};
#undef K
static_assert(InOrder(MsgKeys));

#define K(n) TEXT_KEY(Desc, n)
constexpr Key<Desc> DescKeys[] = {
    K(DailyBonus), K(TotalLogin), K(DescHoleClear), K(RewardAcornSet), K(FreeVideoLimit),
};
#undef K
static_assert(InOrder(DescKeys));

constexpr Key<Situation> SituationKeys[] = {TEXT_KEY(Situation, SelectDigNode)};
static_assert(InOrder(SituationKeys));

#define K(n) TEXT_KEY(AbilityType, n)
constexpr Key<AbilityType> AbilityKeys[] = {K(Speed), K(Nail), K(Power), K(Smell), K(Acorn)};
#undef K
static_assert(InOrder(AbilityKeys));

#define K(n) TEXT_KEY(MapPlaceType, n)
constexpr Key<MapPlaceType> MapKeys[] = {
    K(Home), K(Neighbor), K(NeighborBasement), K(Sewer), K(Subway), K(Lake), K(Bridge), K(Park),
    K(Sea), K(Cave_0), K(Cave_1), K(Cave_2), K(Cave_3), K(UndergroundParking), K(Road_0),
    K(Store), K(StoreB1F), K(Road_1), K(SubwayEnter), K(SubwayStair),
};
#undef K
static_assert(InOrder(MapKeys));

#define K(n) TEXT_KEY(HindranceType, n)
constexpr Key<HindranceType> HindranceKeys[] = {
    K(SleepingCat), K(Buckect), K(Tricycle), K(Basement), K(ForestSquirrel), K(ForestPipe),
    K(ForestRockLower), K(SewerCrack), K(ForestRockUpper), K(StoreCart), K(Tire), K(StoreB1FL),
    K(StoreB1FR), K(CarryCase), K(RockB1FLower), K(SeaCalm), K(SeaPipe), K(SeaRock),
    K(OutOfOrder), K(CaveSand), K(SubwayRock), K(Ammonite), K(CatSubway),
};
#undef K
static_assert(InOrder(HindranceKeys));

#define K(n) TEXT_KEY(ItemType, n)
constexpr Key<ItemType> ItemKeys[] = {
    K(Candy_0), K(BottleLid_0), K(Marble_0), K(Pencil_0), K(Bandaid), K(Eraser_0), K(Cap_0),
    K(Scarf_0), K(Screw_0), K(Bolt_0), K(Stone_0), K(Key_0), K(Nuts_0), K(BellyBand_0),
    K(Book_0), K(Spring), K(DuckDoll), K(HeadBand_0), K(Cup_0), K(Patch_0), K(Spoon_0),
    K(Fork_0), K(ChefsHat), K(Gloves), K(Battery), K(SoftToy), K(Mouse), K(Keyboard), K(Ruler),
    K(EarPhones), K(EyeDrops), K(Chain), K(CompactDisc), K(Scissors), K(RemoteController),
    K(Gamepad), K(Dice), K(Dumbbell), K(Zipper), K(GolfBall), K(TennisBall), K(SoccerBall),
    K(BaseBall), K(TrafficCone), K(Zippo), K(PineCone), K(Coin), K(Apple), K(Orange), K(Banana),
    K(Tomato), K(Cucumber), K(Bottle), K(Chopsticks), K(Bowl), K(CuttingBoard), K(Papper),
    K(Dish), K(Milk), K(Kettle), K(Pan), K(Vase), K(Toothbrush), K(Comb), K(Block), K(MiniCar),
    K(Robot), K(Ring), K(SringShot), K(ClothesButton), K(ChristmasTree), K(Chess),
    K(SpinningTop), K(Harmonica), K(PocketWatch), K(PlayingCards), K(KeyHolder), K(Geta),
    K(PigletDoll), K(Gramophone), K(Garnet), K(Amethyst), K(Aquamarine), K(Diamond), K(Emerald),
    K(Pearl), K(Ruby), K(Peridot), K(Sapphire), K(Opal), K(Topaz), K(Turquoise), K(Silver),
    K(Gold), K(Platinum), K(Ladybug), K(Wings), K(BeeWings), K(SuitOrange), K(SuitBlue),
    K(SuitPurple), K(SuitRainbow), K(SuitStripe), K(Backpack), K(Sword), K(FlowerBag),
    K(ClamBag), K(Spikes), K(TurtleShell), K(Crown), K(FlowerCrown), K(HeadPhone), K(CatEar),
    K(RabbitEar), K(TopHat), K(StrawHat), K(Horn), K(SheepHorn), K(Glasses), K(FoxEar), K(Crest),
    K(SunGlasses), K(ReindeerHorn), K(Misanga), K(PrayerBeads), K(ChainAmulet), K(CatPatch),
    K(FlowerBrooch), K(ThunderPatch), K(LongNail), K(GoldBracelet), K(SpikyBracelet),
    K(PotHolder), K(BoxingGloves), K(GoldClock), K(GoldHelmet), K(GoldSuit),
};
#undef K
static_assert(InOrder(ItemKeys));

#undef TEXT_KEY

// Cells that take the text of a shared list; they have no entry of their own in the files.
const List* SharedMapName(const Tables& t, MapPlaceType type) {
    switch (type) {
        case MapPlaceType::Cave_0:
        case MapPlaceType::Cave_1:
        case MapPlaceType::Cave_2:
        case MapPlaceType::Cave_3:
            return &t.MapNameCaveT;
        case MapPlaceType::Road_0:
        case MapPlaceType::Road_1:
            return &t.MapNameRoadT;
        default:
            return nullptr;
    }
}

// Works like SharedMapName, but chooses between three lists. The grouping follows the cases and
// not the names: SeaCalm, for instance, takes the rock text.
const List* SharedHindranceName(const Tables& t, HindranceType type) {
    switch (type) {
        case HindranceType::ForestRockLower:
        case HindranceType::ForestRockUpper:
        case HindranceType::RockB1FLower:
        case HindranceType::SeaCalm:
        case HindranceType::SeaRock:
        case HindranceType::SubwayRock:
            return &t.HindranceNameRock;
        case HindranceType::ForestPipe:
        case HindranceType::SeaPipe:
            return &t.HindranceNamePipe;
        case HindranceType::StoreB1FL:
        case HindranceType::StoreB1FR:
            return &t.HindranceNameB1F;
        default:
            return nullptr;
    }
}

// The position is the numeric value of Data::Lang, because FileName indexes this array with the
// cast enumerator. Keep the order in step with that enumeration, or languages would be read from
// each other's files.
constexpr std::string_view LangFiles[LangCount] = {"en", "ja", "zh_cn", "zh_tw", "ko", "de", "fr", "es"};

// The sections a table file may hold.
const std::set<std::string, std::less<>> Sections = {
    "Lang", "Word", "Msg", "Desc", "Situation", "SleepMsg", "FindItemMsg", "FindClothesMsg",
    "GetItemMsg", "GetItemMsgPost", "AbilityTitle", "NeedAcorn", "ErrorLevelup", "ReviewText",
    "ReviewThanksText", "Item", "MapName", "MapNameCave", "MapNameRoad", "AbilityName",
    "AbilityDesc", "HindranceName", "HindranceNameRock", "HindranceNamePipe", "HindranceNameB1F",
};

// One language's table file.
struct Doc {
    std::string file;
    json root;

    // Builds messages of the form file, place, problem, for example a path followed by \":
    // Msg.Start: missing\". Being noreturn, it lets callers carry on as if the check had passed.
    [[noreturn]] void Fail(std::string_view where, std::string_view what) const {
        throw std::runtime_error(file + ": " + std::string(where) + ": " + std::string(what));
    }

    // Returns null for an absent section, which suits optional ones; Section is the variant that
    // throws instead.
    const json* Find(std::string_view section) const {
        auto it = root.find(section);
        return it == root.end() ? nullptr : &*it;
    }

    const json& Section(std::string_view section) const {
        const json* j = Find(section);
        if (!j) Fail(section, "missing");
        return *j;
    }

    std::string Text(std::string_view section) const { return AsText(Section(section), section); }

    // Accepts JSON strings only. A number or null is an error and is not converted, and the place
    // passed in goes into the message.
    std::string AsText(const json& j, std::string_view where) const {
        if (!j.is_string()) Fail(where, "not a text");
        return j.get<std::string>();
    }

    // The keyed section as an object whose members are all known keys.
    template <class E, size_t N>
    const json& Keyed(std::string_view section, const Key<E> (&keys)[N]) const {
        const json& obj = Section(section);
        if (!obj.is_object()) Fail(section, "not an object");
        for (const auto& [name, value] : obj.items()) {
            bool known = false;
            for (const auto& k : keys) known = known || k.name == name;
            if (!known) Fail(section, "unknown key " + name);
        }
        return obj;
    }
};

// Reads and parses one language file and checks its top level. The contents of the sections are
// checked later, when Load fills the tables.
Doc ReadDoc(const std::string& dir, int lang) {
    Doc doc;
    doc.file = engine::files::Join(dir, TextAsset::FileName(static_cast<Data::Lang>(lang)));
    std::optional<std::string> text = engine::files::ReadAll(doc.file);
    if (!text) throw std::runtime_error(doc.file + ": cannot be read");
    try {
        doc.root = json::parse(*text);
    } catch (const json::exception& e) {
        // The parser's message does not know which file it was given, so the path is put in front
        // of it.
        throw std::runtime_error(doc.file + ": " + e.what());
    }
    // This comes before the loop over the names because items() also walks arrays, using the
    // indexes as names. A top-level array would then be reported as having an unknown section
    // called 0.
    if (!doc.root.is_object()) doc.Fail("file", "not an object");
    for (const auto& [name, value] : doc.root.items())
        if (!Sections.count(name)) doc.Fail(name, "unknown section");
    return doc;
}

using Docs = std::array<Doc, LangCount>;

// Needs the section to be a plain text in each language; Text throws if it is missing or of
// another type.
void FillList(List& list, const Docs& docs, std::string_view section) {
    for (int l = 0; l < LangCount; ++l) list[l] = docs[l].Text(section);
}

// A grid of texts; a key with a shared list takes that list's text and must have no
// entry of its own.
template <class E, size_t N, class SharedFn>
TextAsset::Grid<std::string> FillGrid(const Tables& t, const Docs& docs, std::string_view section,
                                      const Key<E> (&keys)[N], SharedFn shared) {
    // N equals the enumeration's Max, as the static_assert on the key list proves, so each k.value
    // below is a valid key index.
    TextAsset::Grid<std::string> grid(static_cast<int>(N));
    for (int l = 0; l < LangCount; ++l) {
        const json& obj = docs[l].Keyed(section, keys);
        for (const auto& k : keys) {
            std::string where = std::string(section) + "." + std::string(k.name);
            auto it = obj.find(k.name);
            // The shared text is copied at this moment, so a list filled later would not reach the
            // grid. For Cave_2 in Japanese, the cell gets the MapNameCave text of ja.json, and a
            // Cave_2 entry under MapName in that file is an error. Keyed lets such an entry
            // through because Cave_2 is a known key, so it has to be refused here.
            if (const List* list = shared(t, k.value)) {
                if (it != obj.end()) docs[l].Fail(where, "takes the shared text; remove the entry");
                grid.At(l, static_cast<int>(k.value)) = (*list)[l];
            } else {
                if (it == obj.end()) docs[l].Fail(where, "missing");
                grid.At(l, static_cast<int>(k.value)) = docs[l].AsText(*it, where);
            }
        }
    }
    return grid;
}

template <class E, size_t N>
TextAsset::Grid<std::string> FillGrid(const Tables& t, const Docs& docs, std::string_view section,
                                      const Key<E> (&keys)[N]) {
    // With a null list for each key, no text is shared and the section must contain an entry for
    // each enumerator.
    return FillGrid(t, docs, section, keys, [](const Tables&, E) -> const List* { return nullptr; });
}

// Range-checked access for texts that have one entry per language. The casts to unsigned cover
// both ends with a single comparison: -1 becomes the largest unsigned value and is rejected like
// any other number that is too big.
const std::string& ListAt(const List& list, int lang) {
    if (static_cast<unsigned>(lang) >= static_cast<unsigned>(LangCount))
        throw std::out_of_range("text list: language " + std::to_string(lang) + " out of range");
    return list[static_cast<size_t>(lang)];
}

}  // namespace

// Value 2, for example, gives zh_cn.json. A value outside the languages throws before the array is
// indexed.
std::string TextAsset::FileName(Data::Lang lang) {
    int l = static_cast<int>(lang);
    if (static_cast<unsigned>(l) >= static_cast<unsigned>(LangCount))
        throw std::out_of_range("text table: language " + std::to_string(l) + " out of range");
    return std::string(LangFiles[l]) + ".json";
}

// Builds the complete tables or throws; a partly filled result never leaves this method. The first
// problem found ends the load, so several mistakes in the files show up one at a time.
TextAsset::Tables TextAsset::Load(const std::string& dir) {
    Docs docs;
    // All files are read before any table is filled, because the fill helpers go through the
    // languages for one section at a time.
    for (int l = 0; l < LangCount; ++l) docs[l] = ReadDoc(dir, l);

    // Each shared list is filled before the grid that copies it.
    Tables t;
    t.WordT = FillGrid(t, docs, "Word", WordKeys);
    FillList(t.LangT, docs, "Lang");
    t.ItemName = FillGrid(t, docs, "Item", ItemKeys);
    FillList(t.MapNameCaveT, docs, "MapNameCave");
    FillList(t.MapNameRoadT, docs, "MapNameRoad");
    t.MapNameT = FillGrid(t, docs, "MapName", MapKeys, SharedMapName);

    // Messages hold several lines per cell, so FillGrid does not fit and the same checks for
    // unknown and missing keys are repeated here.
    t.MsgT = Grid<std::vector<std::string>>(static_cast<int>(Msg::Max));
    for (int l = 0; l < LangCount; ++l) {
        const json& obj = docs[l].Keyed("Msg", MsgKeys);
        for (const auto& k : MsgKeys) {
            std::string where = "Msg." + std::string(k.name);
            auto it = obj.find(k.name);
            if (it == obj.end()) docs[l].Fail(where, "missing");
            // Refusing an empty list guarantees that a message from GetMsg has at least one line.
            if (!it->is_array() || it->empty() || it->size() > MaxMsgLines)
                docs[l].Fail(where, "not a list of 1 to 7 texts");
            auto& lines = t.MsgT.At(l, static_cast<int>(k.value));
            for (const json& line : *it) lines.push_back(docs[l].AsText(line, where));
        }
    }

    t.DescT = FillGrid(t, docs, "Desc", DescKeys);
    FillList(t.FindItemMsgT, docs, "FindItemMsg");
    FillList(t.FindClothesMsgT, docs, "FindClothesMsg");
    FillList(t.GetItemMsgT, docs, "GetItemMsg");
    for (int l = 0; l < LangCount; ++l)
        if (const json* post = docs[l].Find("GetItemMsgPost"))
            t.GetItemMsgPostT[l] = docs[l].AsText(*post, "GetItemMsgPost");
    t.SituationT = FillGrid(t, docs, "Situation", SituationKeys);
    FillList(t.AbilityTitle, docs, "AbilityTitle");
    t.AbilityName = FillGrid(t, docs, "AbilityName", AbilityKeys);
    t.AbilityDesc = FillGrid(t, docs, "AbilityDesc", AbilityKeys);
    FillList(t.NeedAcorn, docs, "NeedAcorn");
    FillList(t.ErrorLevelup, docs, "ErrorLevelup");

    // The key of this grid is the line number, not an enumerator, so it runs from 0 to SleepLines
    // - 1.
    t.SleepMsgT = Grid<std::string>(SleepLines);
    for (int l = 0; l < LangCount; ++l) {
        const json& lines = docs[l].Section("SleepMsg");
        if (!lines.is_array() || lines.size() != SleepLines) docs[l].Fail("SleepMsg", "not a list of 3 texts");
        for (int i = 0; i < SleepLines; ++i) t.SleepMsgT.At(l, i) = docs[l].AsText(lines[i], "SleepMsg");
    }

    FillList(t.HindranceNameRock, docs, "HindranceNameRock");
    FillList(t.HindranceNamePipe, docs, "HindranceNamePipe");
    FillList(t.HindranceNameB1F, docs, "HindranceNameB1F");
    t.HindranceNameT = FillGrid(t, docs, "HindranceName", HindranceKeys, SharedHindranceName);
    FillList(t.ReviewText, docs, "ReviewText");
    FillList(t.ReviewThanksText, docs, "ReviewThanksText");
    return t;
}

// The static is initialised once, on the first call that succeeds. If Load throws, it stays
// uninitialised and the next call reads the files again. The references that the getters return
// point into these tables and stay valid while the program runs, even after the language changes.
const TextAsset::Tables& TextAsset::GetTables() {
    static const Tables tables = Load(engine::files::Join(engine::Application::contentPath(), "texts"));
    return tables;
}

// Forces the load, so that later getters find the tables ready. It does not need data to be set.
// The error argument is written only on failure and otherwise keeps its old content.
bool TextAsset::Verify(std::string& error) {
    try {
        GetTables();
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

// Read afresh on each call, so a changed setting takes effect with the next text requested.
// Callers that keep a returned reference still hold the text of the earlier language.
int TextAsset::CurrentLang() {
    if (!data) throw std::logic_error("TextAsset: a text was asked for before the game state was set");
    return static_cast<int>(data->settings.lang);
}

const std::string& TextAsset::GetWord(Word word) {
    return GetTables().WordT.At(CurrentLang(), static_cast<int>(word));
}

const std::vector<std::string>& TextAsset::GetMsg(Msg msg) {
    return GetTables().MsgT.At(CurrentLang(), static_cast<int>(msg));
}

const std::string& TextAsset::GetDesc(Desc desc) {
    return GetTables().DescT.At(CurrentLang(), static_cast<int>(desc));
}

const std::string& TextAsset::GetSituation(Situation situation) {
    return GetTables().SituationT.At(CurrentLang(), static_cast<int>(situation));
}

// The index is a line number from 0 up to, but not including, GetSleepMsgLength().
const std::string& TextAsset::GetSleepMsg(int32_t index) {
    return GetTables().SleepMsgT.At(CurrentLang(), index);
}

// Independent of the language, since each file must supply the same number of lines, so it can be
// called before data is set.
int32_t TextAsset::GetSleepMsgLength() { return GetTables().SleepMsgT.Keys(); }

const std::string& TextAsset::GetItem(ItemType type) {
    return GetTables().ItemName.At(CurrentLang(), static_cast<int>(type));
}

const std::string& TextAsset::GetMapName(MapPlaceType type) {
    return GetTables().MapNameT.At(CurrentLang(), static_cast<int>(type));
}

const std::string& TextAsset::GetAbilityName(AbilityType type) {
    return GetTables().AbilityName.At(CurrentLang(), static_cast<int>(type));
}

const std::string& TextAsset::GetAbilityDesc(AbilityType type) {
    return GetTables().AbilityDesc.At(CurrentLang(), static_cast<int>(type));
}

// Unlike the overload with an ability type, this returns the single AbilityTitle text of the
// current language, not a description from the AbilityDesc grid.
const std::string& TextAsset::GetAbilityDesc() { return ListAt(GetTables().AbilityTitle, CurrentLang()); }

const std::string& TextAsset::GetHindranceName(HindranceType type) {
    return GetTables().HindranceNameT.At(CurrentLang(), static_cast<int>(type));
}

// The language is the one passed in, not the current one, so the result is the Lang text from that
// language's own file. This works without data being set.
const std::string& TextAsset::GetLang(Data::Lang lang) { return ListAt(GetTables().LangT, static_cast<int>(lang)); }

const std::string& TextAsset::GetFindItem() { return ListAt(GetTables().FindItemMsgT, CurrentLang()); }

const std::string& TextAsset::GetFindClothes() { return ListAt(GetTables().FindClothesMsgT, CurrentLang()); }

const std::string& TextAsset::GetNeedAcorn() { return ListAt(GetTables().NeedAcorn, CurrentLang()); }

const std::string& TextAsset::GetErrorLevelup() { return ListAt(GetTables().ErrorLevelup, CurrentLang()); }

const std::string& TextAsset::GetReviewText() { return ListAt(GetTables().ReviewText, CurrentLang()); }

const std::string& TextAsset::GetReviewThanksText() {
    return ListAt(GetTables().ReviewThanksText, CurrentLang());
}

// Joins the item name, wrapped in the TagS and TagE markers, with the message in the word order of
// the language. No space is added between the two, so the message text must bring its own where
// the language needs one.
std::string TextAsset::GetItemMsg(ItemType type) {
    const Tables& t = GetTables();
    std::string tagged = std::string(TagS) + GetItem(type) + std::string(TagE);
    int lang = CurrentLang();
    // Besides fetching the text, ListAt throws on a language outside the range, so the direct
    // index into GetItemMsgPostT below needs no check of its own.
    const std::string& msg = ListAt(t.GetItemMsgT, lang);
    std::string post;
    if (lang != static_cast<int>(Data::Lang::En)) {
        const auto& p = t.GetItemMsgPostT[static_cast<size_t>(lang)];
        if (p) post = *p;
    }
    switch (static_cast<Data::Lang>(lang)) {
        case Data::Lang::En:
        case Data::Lang::Es:
            return msg + tagged + "!";
        case Data::Lang::Fr:
            // French typography puts a space before the exclamation mark, so this case is separate
            // from English and Spanish.
            return msg + tagged + " !";
        case Data::Lang::Zh_cn:
        case Data::Lang::Zh_tw:
            return msg + tagged + post;
        default:  // Ja, Ko, De: the name first
            return tagged + msg;
    }
}

// The sentences are written here and not in the JSON files, so a new language needs its own case;
// without one the result is an empty string. If the formatted number is 2.5, English gives \"Every
// 2.5 seconds.\"
std::string TextAsset::GetPowerSpeed(float value) {
    int lang = CurrentLang();
    std::string n = engine::num::FormatFloat(Utils::Ceil3rdUp(value));
    switch (static_cast<Data::Lang>(lang)) {
        case Data::Lang::En: return "Every " + n + " seconds.";
        case Data::Lang::Ja: return n + "秒ごと";
        case Data::Lang::Zh_cn:
        case Data::Lang::Zh_tw: return "每" + n + "秒";
        case Data::Lang::Ko: return n + "초마다";
        case Data::Lang::De: return "Alle " + n + " Sekunden";
        case Data::Lang::Fr: return "Toutes les " + n + " secondes.";
        case Data::Lang::Es: return "Cada " + n + " segundos.";
        default: return {};
    }
}

// Follows the same pattern as GetPowerSpeed, with a whole number. For 3, English gives \"Range:
// Equivalent to 3 moles\", and a language without a case gets an empty string.
std::string TextAsset::GetSmellRange(int32_t mole) {
    int lang = CurrentLang();
    std::string n = engine::num::FormatInt(mole);
    switch (static_cast<Data::Lang>(lang)) {
        case Data::Lang::En: return "Range: Equivalent to " + n + " moles";
        case Data::Lang::Ja: return "範囲:もぐら" + n + "匹分";
        case Data::Lang::Zh_cn: return "范围：相当于" + n + "只鼹鼠";
        case Data::Lang::Zh_tw: return "範圍：" + n + "隻鼴鼠的距離";
        case Data::Lang::Ko: return "범위: 두더지" + n + "마리 분";
        case Data::Lang::De: return "Reichweite: " + n + " Maulwürfe";
        // The escape is a no-break space, which French sets before a colon; it keeps the colon
        // from wrapping onto a line of its own.
        case Data::Lang::Fr: return "Portée\u00a0: " + n + " taupes";
        case Data::Lang::Es: return "Rango: " + n + " topos";
        default: return {};
    }
}
