/*
 * Fills the in-memory game state from the save store at start-up, one group of records after
 * another. Numbers are read with a default and many then pass a range or finiteness check, so a
 * bad entry costs only its own value instead of stopping the load. Records that do not read are
 * reported through Damaged and a warning. The order in Init matters: the key tables are checked
 * before any read, the areas come before the status that counts over their nodes, and the settings
 * come last of the large groups because their day check can change counters loaded earlier.
 */
#include "core/Data.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/AES.h"
#include "core/PlayerPrefs.h"
#include "core/Utils.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/Number.h"
#include "engine/Time.h"

using Nimbrel::PlayerPrefs;

std::string Data::sb;
std::string Data::split_sb;
bool Data::deter_save = false;
std::vector<std::pair<std::string, Data::Deter>> Data::deter_queue;
std::unordered_map<std::string, size_t> Data::deter_index;
std::unordered_map<std::string, std::string> Data::encrypted_keys;

#include "core/DataHelpers.h"
#include "town/Item.h"

// ---- Records ---------------------------------------------------------------

int Data::ObfuscationInt::Enc() { return Utils::Random(1, std::numeric_limits<int>::max()); }

// Keeps the rule that a record's place in the array equals its type. The member initializer uses
// it too, so the rule holds even before Init.
std::array<Data::ItemData, Data::ItemCount> Data::MakeItems() {
    std::array<ItemData, ItemCount> list;
    for (int t = 0; t < ItemCount; ++t) list[static_cast<size_t>(t)].type = t;
    return list;
}

// Null, with a warning naming the operation, for None (-1) and for every area while the vector is
// still empty. Callers have to test the result.
Data::Area* Data::AreaOf(Area::Type a, const char* op) {
    int i = AreaNo(a);
    if (i >= 0 && i < static_cast<int>(areas.size())) return &areas[static_cast<size_t>(i)];
    Utils::Warning(std::string("Data::") + op + ": no area " + Num(i) + "; ignored");
    return nullptr;
}

// The cast only shares the lookup above, which changes no member, and the result is const again.
const Data::Area* Data::AreaOf(Area::Type a, const char* op) const {
    return const_cast<Data*>(this)->AreaOf(a, op);
}

void Data::Init(bool debug) {
    Utils::Log("Data init");
    // Before the first read adds defaults under this build's keys.
    CheckKeyTables();
    keydata = KeyData{};
    for (int k = 0; k < KeyCount; ++k) {
        keydata.achieved[static_cast<size_t>(k)] = GetInt(Prefix::KEY, 0, {k});
    }
    InitArea();

    ability = Ability{};
    // Level 30 is the top because the price table Exp has columns 0 to 29, each holding the price
    // of leaving that level.
    auto level = [](Prefix p, const char* key) { return Held(key, GetInt(p, 0), 0, Ability::LevelMax); };
    ability.nail = level(Prefix::ABILITY_NAIL, "ABILITY_NAIL");
    ability.speed = level(Prefix::ABILITY_SPEED, "ABILITY_SPEED");
    ability.power = level(Prefix::ABILITY_POWER, "ABILITY_POWER");
    ability.acorn = level(Prefix::ABILITY_ACORN, "ABILITY_ACORN");
    ability.smell = level(Prefix::ABILITY_SMELL, "ABILITY_SMELL");

    // Needs the node tables that InitArea has just filled.
    LoadStatus();
    LoadItems();

    clothes = Clothes{};
    // -1 means nothing worn and is also the fallback, so an unknown item kind leaves the slot
    // empty.
    auto worn = [](Prefix p) {
        return Enumerated(PrefixName(p), GetInt(p, -1), -1, ItemCount, -1);
    };
    clothes.head = worn(Prefix::CLOTHES_HEAD);
    clothes.body = worn(Prefix::CLOTHES_BODY);
    clothes.arm = worn(Prefix::CLOTHES_ARM);

    // Runs after LoadStatus because the day check inside may count a login, which belongs on top
    // of the loaded status.
    LoadSettings();

    for (int t = 0; t < HindranceCount; ++t) {
        auto i = static_cast<size_t>(t);
        chk_hindrances[i] = GetInt(Prefix::CHK_HINDRANCE, 0, {t});
        map_hindrances[i] = GetInt(Prefix::MAP_HINDRANCE, 0, {t});
        checked_map_hindrances[i] = GetInt(Prefix::CHECKED_MAP_HINDRANCE, 0, {t});
    }

    // Comes last, since the loads above would overwrite what it grants.
    if (debug) GrantTestProgress();
}

void Data::InitArea() {
    current_area = GetInt(Prefix::CURRENT_AREA, AreaNo(Area::Type::SeasideTown));
    current_area = Enumerated("CURRENT_AREA", current_area, 0, Area::Count, 0);
    // For this and the other path ids, -1 stands for no node.
    current_id = GetInt(Prefix::CURRENT_NODE, -1);
    prev_id = GetInt(Prefix::PREV_NODE, -1);
    next_id = GetInt(Prefix::NEXT_NODE, -1);
    after_next_id = GetInt(Prefix::AFTER_NEXT_NODE, -1);
    after_next_next_id = GetInt(Prefix::AFTER_NEXT_NEXT_NODE, -1);
    before_prev_id = GetInt(Prefix::BEFORE_PREV_NODE, -1);

    // Sized once before the loop, with fresh records, so a repeated load starts empty and the
    // references handed to LoadArea stay valid.
    areas.assign(static_cast<size_t>(Area::Count), Area{});
    for (int a = 0; a < Area::Count; ++a) {
        LoadArea(static_cast<Area::Type>(a), areas[static_cast<size_t>(a)]);
    }
}

void Data::LoadArea(Area::Type type, Area& area) {
    const int a = AreaNo(type);
    // The pool of free ids has to be set up before the loop below takes the stored ids out of it.
    InitUnused(area);
    area.nodes.clear();
    area.damaged.clear();

    // Every record stored under the area's NODE keys, in ascending id. The
    // stored count only hints at how many there are.
    const int hint = GetInt(Prefix::NODE_COUNT, 0, {a});
    // For area 0 this is "NODE_0_". The closing underscore keeps area 1 from also matching keys of
    // an area 10.
    const std::string prefix = PrefixName(Prefix::NODE) + StrUnderBar + Num(a) + StrUnderBar;
    std::vector<int> ids;
    const PlayerPrefs::Table all = PlayerPrefs::ExportAll();
    // The table is ordered by key, so the matching entries lie together and the loop can stop at
    // the first key without the prefix.
    for (auto it = all.lower_bound(prefix); it != all.end() && it->first.starts_with(prefix); ++it) {
        std::string_view part = std::string_view(it->first).substr(prefix.size());
        int id = 0;
        // Writing the number back must give the same text. "007" parses as 7, but a read of node 7
        // would look for the key ending in "_7", which is another entry.
        if (!engine::num::ParseInt(part, id) || id < 0 || Num(id) != part) {
            Utils::Warning("Data: store entry " + it->first + " names no node id; left as stored");
            Damaged(it->first);
            continue;
        }
        ids.push_back(id);
    }
    // The store orders keys as text, where "10" comes before "9".
    std::sort(ids.begin(), ids.end());
    for (int id : ids) {
        bool ok = false;
        NodeData record = ReadNode(type, id, &ok);
        // A damaged record keeps its id, so its entry stays as it is.
        UseId(type, id);
        if (ok) area.nodes.emplace(id, std::move(record));
        else area.damaged.insert(id);
    }
    if (hint != static_cast<int>(ids.size())) {
        Utils::Warning("Data: NODE_COUNT_" + Num(a) + " is " + Num(hint) + " but " + Num(ids.size()) +
                       " node records are stored; every stored record is read");
    }

    // Rows without a stored record stay all zero, which means unseen.
    area.map_data.assign(static_cast<size_t>(MapHashY), MapData{});
    for (int y = 0; y < MapHashY; ++y) {
        auto pieces = GetSplitData(Prefix::MAP, {a, y});
        if (!pieces) continue;
        auto& row = area.map_data[static_cast<size_t>(y)].completed;
        int readable = 0;
        // SetSplitData ends every value with a blank, so a full row splits into 146 pieces, the
        // last one empty. The column bound drops that piece, and a short row simply ends early.
        for (int x = 0; x < MapHashX && x < static_cast<int>(pieces->size()); ++x) {
            int v = 0;
            // An unreadable cell stays 0 and keeps its column, so the cells after it do not shift.
            if (ParseField((*pieces)[static_cast<size_t>(x)], v)) {
                row[static_cast<size_t>(x)] = v;
                ++readable;
            }
        }
        if (readable < MapHashX) {
            Utils::Warning("Data: MAP_" + Num(a) + "_" + Num(y) + " holds " + Num(readable) + " of " +
                           Num(MapHashX) + " readable cells; the others read as unseen");
            Damaged("MAP_" + Num(a) + "_" + Num(y));
        }
    }

    area.warp = WarpData{};
    for (int t = 0; t < WarpData::Count; ++t) {
        area.warp.achieved[static_cast<size_t>(t)] = GetInt(Prefix::WARP, 0, {a, t});
    }
    for (int g = 0; g < GroupCount; ++g) {
        // The first district counts as entered when nothing is stored; the others do not.
        area.invasion[static_cast<size_t>(g)] = GetInt(Prefix::INVASION, g == 0 ? 1 : 0, {a, g});
    }
}

// Walks the loaded areas first, because the number of nodes with a bonus is counted here and not
// read from the store.
void Data::LoadStatus() {
    int bonus_count = 0;
    for (const auto& area : areas)
        for (const auto& [id, node] : area.nodes) bonus_count += node.bonus != BonusType::None;

    status = Status{};
    status.bonus_count = bonus_count;
    // Without a stored value the stomach starts full.
    status.stomach = Held("STOMACH", GetInt(Prefix::STOMACH, Status::StomachMax), 0, Status::StomachMax);
    status.stomach_time = Finite("STOMACH_TIME", GetFloat(Prefix::STOMACH_TIME, 0.0f), 0.0f);
    status.acorn.val(Held("ACORN", GetInt(Prefix::ACORN, 0), 0, Status::AcornMax));
    status.total_acorn.val(Held("TOTAL_ACORN", GetInt(Prefix::TOTAL_ACORN, 0), 0, Status::TotalAcornMax));
    status.angle = GetInt(Prefix::ANGLE, 0);
    status.scale = {static_cast<float>(GetInt(Prefix::SCALE_X, 1)),
                    static_cast<float>(GetInt(Prefix::SCALE_Y, 1))};
    status.bonus = static_cast<BonusType>(
        Enumerated("BONUS", GetInt(Prefix::BONUS, -1), -1, static_cast<int>(BonusType::Max), -1));
    status.bonus_time = Finite("BONUS_TIME", GetFloat(Prefix::BONUS_TIME, 0.0f), 0.0f);
    status.sleeping_time = GetLong(Prefix::SLEEPING, 0);
    status.daily_acorn.val(GetInt(Prefix::DAILY_ACORN, 0));
    status.total_login.val(GetInt(Prefix::TOTAL_LOGIN, 0));
    status.confirmed_total_login = GetInt(Prefix::CONFIRMED_TOTAL_LOGIN, 0);
    // Confirmed logins can't exceed counted ones: a stored 7 against a total of 5 becomes 5.
    if (status.confirmed_total_login > status.total_login.val()) {
        status.confirmed_total_login = status.total_login.val();
    }
}

// A kind without a record keeps the defaults from MakeItems, that is, not found and not in the
// world. The set of found kinds is rebuilt from the records, so the two agree after loading.
void Data::LoadItems() {
    items = MakeItems();
    achieved_items.clear();
    for (int t = 0; t < ItemCount; ++t) {
        auto fields = GetSplitData(Prefix::ITEM, {t});
        if (!fields) continue;
        const std::string key = "ITEM_" + Num(t);
        const auto& f = *fields;
        // ParseItem indexes its fields without checking the length, so shorter records must be
        // turned away here.
        if (f.size() < 5) {
            Utils::Warning("Data: " + key + " has " + Num(f.size()) +
                           " fields, too few for an item record; read as not found");
            Damaged(key);
            continue;
        }
        ItemData& item = items[static_cast<size_t>(t)];
        std::vector<std::string> damaged;
        ParseItem(f, item, damaged);
        if (!damaged.empty()) {
            std::string what;
            for (auto& d : damaged) what += (what.empty() ? "" : ", ") + d;
            Utils::Warning("Data: " + key + " has unreadable fields (" + what + "); those take their defaults");
            Damaged(key);
        }
        // Also reached when other fields were damaged: a readable found flag still counts.
        if (item.achieved == 1) achieved_items.insert(t);
    }
}

// The text "-1 1 0 3.5 -2 0" has six fields, so base is 1: no territory, found, not in the world,
// position (3.5, -2), no attention mark. Without the leading -1 there are five fields, base is 0,
// and the rest reads the same. The caller must pass at least five fields.
void Data::ParseItem(const std::vector<std::string>& f, ItemData& item, std::vector<std::string>& damaged) {
    // Six fields, or the older five without the territory.
    const size_t base = f.size() > 5 ? 1 : 0;
    int v = 0;
    if (base == 1) {
        if (ParseField(f[0], v) && InRange(v, -1, static_cast<int>(TerritoryType::Max))) {
            item.territory_type = static_cast<TerritoryType>(v);
        } else {
            damaged.emplace_back("territory");
        }
    }
    // Accepts exactly 0 or 1. The output is written only on success, so a damaged flag keeps its
    // default.
    auto flag = [&](size_t i, const char* name, int& out) {
        if (ParseField(f[i], v) && (v == 0 || v == 1)) out = v;
        else damaged.emplace_back(name);
    };
    flag(base + 0, "found", item.achieved);
    flag(base + 1, "in the world", item.exist);
    float x = 0.0f, y = 0.0f;
    // Both coordinates must read, or neither is taken. This step has to follow the "in the world"
    // flag, because a bad position overrides that flag with 0.
    if (ParseFinite(f[base + 2], x) && ParseFinite(f[base + 3], y)) {
        item.pos = {x, y};
    } else {
        damaged.emplace_back("position");
        item.exist = 0;  // placed afresh
    }
    flag(base + 4, "attention", item.attention);
}

void Data::LoadSettings() {
    settings = Settings{};
    // Has to follow the reset above, which would otherwise undo the chosen language.
    InitLang();
    // Before the player switches them, both start at the platform's listener volume.
    const float listener = engine::AudioListener::volume();
    settings.bgm_volume = Finite("BGM", GetFloat(Prefix::BGM, listener), listener);
    settings.se_volume = Finite("SE", GetFloat(Prefix::SE, listener), listener);
    settings.mole_sounds = static_cast<MoleSounds>(Enumerated(
        "MOLE_SOUNDS", GetInt(Prefix::MOLE_SOUNDS, static_cast<int>(MoleSounds::Many)), 0, 3,
        static_cast<int>(MoleSounds::Many)));
    settings.review = GetInt(Prefix::REVIEW, 0);
    settings.play_time = GetInt(Prefix::PLAY_TIME, 0);
    settings.bgm_type = Enumerated("BGM_TYPE", GetInt(Prefix::BGM_TYPE, 0), 0, 5, 0);
    settings.bgm_time = GetInt(Prefix::BGM_TIME, 0);
    InitDate();
}

// A stored language in range is used as it is. None, which is also the default for a missing
// entry, leads quietly to the system language, while any other value gets there with a warning.
void Data::InitLang() {
    const int stored = GetInt(Prefix::LANG, static_cast<int>(Lang::None));
    if (InRange(stored, 0, static_cast<int>(Lang::Max))) {
        settings.lang = static_cast<Lang>(stored);
        return;
    }
    if (stored != static_cast<int>(Lang::None)) {
        Utils::Warning("Data: LANG is not a language; choosing from the system language");
        Damaged("LANG");
    }
    SetLang(LangOfSystem(engine::Application::systemLanguage()));
}

// Separates three cases: no play date stored yet, which starts the counters and counts a first
// login; an entry that gives no date, which counts as a new day; and a valid date, which goes to
// the day check.
void Data::InitDate() {
    settings.acorn_video_count.val(GetInt(Prefix::VIDEO_ACORN, 0));
    settings.acorn_video_time = GetLong(Prefix::VIDEO_ACORN_TIME, 0);
    settings.wakeup_video_count.val(GetInt(Prefix::VIDEO_WAKEUP, 0));

    // An entry that is there but does not decrypt reads as "Ignore" too.
    const std::string* ekey = EncryptedKey(BuildKey(Prefix::PLAY_DATE, {}));
    // Looks at the raw entry, because the decrypted read below gives "Ignore" both for a missing
    // entry and for one that does not decrypt. In the second case this is true, so the code goes
    // on to the new-day branch and not to the first start.
    const bool stored = ekey && PlayerPrefs::HasKey(*ekey) &&
                        PlayerPrefs::GetString(*ekey, StrIgnore) != StrIgnore;
    const std::string text = GetString(Prefix::PLAY_DATE, StrIgnore);
    Utils::Log("InitDate : PLAY_DATE read");
    if (text == StrIgnore && !stored) {
        SetAcornVideoCount(0);
        SetWakeupVideoCount(0);
        Login();
        SetPlayDate();
        return;
    }
    // Expects a text such as "2024_1_5"; "Ignore" yields no date.
    auto day = ParseDate(text);
    if (!day) {
        Utils::Warning("Data: PLAY_DATE is not a date; counted as a new day");
        Damaged("PLAY_DATE");
        NewDay();
        return;
    }
    settings.play_date = *day;
    // The returned flag is not needed, as SetDate itself resets the daily counters when the day
    // has changed.
    SetDate(settings.play_date);
}

void Data::GrantTestProgress() {
    AddAcorn(200);
    // The levels are assigned directly, so these lines write nothing to the store.
    ability.nail = 3;
    ability.speed = 8;
    ability.power = 9;
    ability.smell = 1;
    ability.acorn = 0;
    // Relies on the order of the Key enumeration: everything from Opening up to and including
    // MoreAcorn is set, and the completion keys after it are not.
    for (int k = static_cast<int>(Key::Opening); k <= static_cast<int>(Key::MoreAcorn); ++k) {
        SetAchieved(static_cast<Key>(k));
    }
    status.total_login.val(30);
    for (int t = 0; t < ItemCount; ++t) {
        // Kinds that belong to no area are left out.
        if (Item::GetArea(static_cast<ItemType>(t)) != Area::Type::None) AddItem(t);
    }
    SetAchieved(Key::FirstCompleted);
    if (!areas.empty()) {
        // Reveals the map and warps of the first area only, in memory.
        for (auto& row : areas.front().map_data) row.completed.fill(1);
        areas.front().warp.achieved.fill(1);
    }
}

