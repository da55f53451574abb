#include "core/Data.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/AES.h"
#include "core/Nimbrel.h"
#include "core/Utils.h"
#include "engine/Application.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/Number.h"
#include "engine/Time.h"
#include "services/WebMediator.h"
#include "town/Item.h"
#include "world/Mole.h"

using Nimbrel::PlayerPrefs;

std::string Data::sb;
std::string Data::split_sb;
bool Data::deter_save = false;
std::vector<std::pair<std::string, Data::Deter>> Data::deter_queue;
std::unordered_map<std::string, size_t> Data::deter_index;
std::unordered_map<std::string, std::string> Data::encrypted_keys;

namespace {

constexpr const char* kPrefixNames[] = {
    "LANG", "BGM", "SE", "MOLE_SOUNDS", "REVIEW",
    "ABILITY_NAIL", "ABILITY_SPEED", "ABILITY_POWER", "ABILITY_SMELL", "ABILITY_ACORN",
    "CURRENT_AREA", "CURRENT_NODE", "PREV_NODE", "NEXT_NODE", "AFTER_NEXT_NODE",
    "AFTER_NEXT_NEXT_NODE", "BEFORE_PREV_NODE",
    "STOMACH", "STOMACH_TIME", "SLEEPING", "ACORN", "TOTAL_ACORN", "ANGLE", "SCALE_X", "SCALE_Y",
    "BONUS", "BONUS_TIME", "KEY", "NODE_COUNT", "NODE", "MAP", "WARP", "INVASION", "ITEM",
    "CLOTHES_HEAD", "CLOTHES_BODY", "CLOTHES_ARM",
    "VIDEO_ACORN", "VIDEO_ACORN_TIME", "VIDEO_WAKEUP", "BUILD_VERSION",
    "CLOUD_SAVE_TIME", "CLOUD_SAVE_ITEMS", "CLOUD_SAVE_MAPS",
    "PLAY_DATE", "PLAY_TIME", "BGM_TYPE", "BGM_TIME", "DAILY_ACORN", "TOTAL_LOGIN",
    "CONFIRMED_TOTAL_LOGIN", "CHK_HINDRANCE", "MAP_HINDRANCE", "CHECKED_MAP_HINDRANCE",
};
static_assert(std::size(kPrefixNames) == static_cast<size_t>(Data::Prefix::Max));

constexpr Data::Prefix kEncrypted[] = {
    Data::Prefix::ABILITY_NAIL, Data::Prefix::ABILITY_SPEED, Data::Prefix::ABILITY_POWER,
    Data::Prefix::ABILITY_SMELL, Data::Prefix::ABILITY_ACORN, Data::Prefix::STOMACH,
    Data::Prefix::SLEEPING, Data::Prefix::ACORN, Data::Prefix::TOTAL_ACORN,
    Data::Prefix::ITEM, Data::Prefix::VIDEO_ACORN, Data::Prefix::VIDEO_WAKEUP,
    Data::Prefix::PLAY_DATE, Data::Prefix::DAILY_ACORN, Data::Prefix::TOTAL_LOGIN,
};

constexpr auto kEncryptedMask = [] {
    std::array<bool, static_cast<size_t>(Data::Prefix::Max)> m{};
    for (auto p : kEncrypted) m[static_cast<size_t>(p)] = true;
    return m;
}();

bool CipherReady() {
    AES::Init();
    if (AES::IsReady()) return true;
    static bool warned = false;
    if (!warned) {
        warned = true;
        engine::Log::Warning("Data: store cipher unavailable; encrypted entries are left as stored");
    }
    return false;
}

std::optional<std::string> EncryptValue(const std::string& plain) {
    return AES::Encrypt(plain, AES::a(), AES::b());
}

// A stored number that does not read: the caller takes its default and the
// entry stays as it is.
void NotANumber(const std::string& key, const std::string& text) {
    engine::Log::Warning("Data: stored value of " + key + " (\"" + text.substr(0, 40) +
                         "\") is not a number; using the default");
}

std::string_view TrimBlanks(std::string_view s) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    size_t b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

}  // namespace

// ---- Records ---------------------------------------------------------------

namespace {

constexpr int kNodeFixedFields = static_cast<int>(Data::NodeData::Index::EdgeBase);
constexpr const char* kNodeTypeNames[] = {"Passage", "Ground", "Entrance", "Molehill",
                                          "MolehillConnect", "Indoor"};
static_assert(std::size(kNodeTypeNames) == Data::NodeData::TypeCount);

int AreaNo(Data::Area::Type a) { return static_cast<int>(a); }

bool InRange(int v, int lo, int hi_excl) { return v >= lo && v < hi_excl; }

bool ParseField(const std::string& s, int& out) { return engine::num::ParseInt(s, out); }

bool ParseFinite(const std::string& s, float& out) {
    return engine::num::ParseFloat(s, out) && std::isfinite(out);
}

int ClampInt(int64_t v, int lo, int hi) { return static_cast<int>(std::clamp<int64_t>(v, lo, hi)); }

std::string Num(int64_t v) { return engine::num::FormatInt(v); }

// A stored number held to a range; the entry itself stays as it is.
int Held(const char* key, int value, int lo, int hi) {
    if (value >= lo && value <= hi) return value;
    int held = std::clamp(value, lo, hi);
    Utils::Warning(std::string("Data: ") + key + " " + Num(value) + " is outside " + Num(lo) + ".." +
                   Num(hi) + "; using " + Num(held));
    return held;
}

// A stored enumeration value, or its default when outside the enumeration.
int Enumerated(const std::string& key, int value, int lo, int hi_excl, int fallback) {
    if (InRange(value, lo, hi_excl)) return value;
    Utils::Warning("Data: " + key + " " + Num(value) + " is not a valid value; using " + Num(fallback));
    return fallback;
}

float Finite(const char* key, float value, float fallback) {
    if (std::isfinite(value)) return value;
    Utils::Warning(std::string("Data: ") + key + " is not a finite number; using " +
                   engine::num::FormatFloat(fallback));
    return fallback;
}

int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

Data::Lang LangOfSystem(const std::string& tag) {
    std::string t;
    for (char c : tag) t.push_back(c == '-' ? '_' : static_cast<char>(std::tolower(c)));
    auto starts = [&](std::string_view p) { return t.rfind(p, 0) == 0; };
    if (starts("ja")) return Data::Lang::Ja;
    if (starts("zh")) {
        if (t.find("tw") != std::string::npos || t.find("hk") != std::string::npos ||
            t.find("mo") != std::string::npos || t.find("hant") != std::string::npos) {
            return Data::Lang::Zh_tw;
        }
        return Data::Lang::Zh_cn;
    }
    if (starts("ko")) return Data::Lang::Ko;
    if (starts("de")) return Data::Lang::De;
    if (starts("fr")) return Data::Lang::Fr;
    if (starts("es")) return Data::Lang::Es;
    return Data::Lang::En;
}

}  // namespace

int Data::ObfuscationInt::Enc() { return Utils::Random(1, std::numeric_limits<int>::max()); }

std::array<Data::ItemData, Data::ItemCount> Data::MakeItems() {
    std::array<ItemData, ItemCount> list;
    for (int t = 0; t < ItemCount; ++t) list[static_cast<size_t>(t)].type = t;
    return list;
}

Data::Area* Data::AreaOf(Area::Type a, const char* op) {
    int i = AreaNo(a);
    if (i >= 0 && i < static_cast<int>(areas.size())) return &areas[static_cast<size_t>(i)];
    Utils::Warning(std::string("Data::") + op + ": no area " + Num(i) + "; ignored");
    return nullptr;
}

const Data::Area* Data::AreaOf(Area::Type a, const char* op) const {
    return const_cast<Data*>(this)->AreaOf(a, op);
}

void Data::Init(bool debug) {
    Utils::Log("Data init");
    keydata = KeyData{};
    for (int k = 0; k < KeyCount; ++k) {
        keydata.achieved[static_cast<size_t>(k)] = GetInt(Prefix::KEY, 0, {k});
    }
    InitArea();

    ability = Ability{};
    auto level = [](Prefix p, const char* key) { return Held(key, GetInt(p, 0), 0, Ability::LevelMax); };
    ability.nail = level(Prefix::ABILITY_NAIL, "ABILITY_NAIL");
    ability.speed = level(Prefix::ABILITY_SPEED, "ABILITY_SPEED");
    ability.power = level(Prefix::ABILITY_POWER, "ABILITY_POWER");
    ability.acorn = level(Prefix::ABILITY_ACORN, "ABILITY_ACORN");
    ability.smell = level(Prefix::ABILITY_SMELL, "ABILITY_SMELL");

    LoadStatus();
    LoadItems();

    clothes = Clothes{};
    auto worn = [](Prefix p) {
        return Enumerated(PrefixName(p), GetInt(p, -1), -1, ItemCount, -1);
    };
    clothes.head = worn(Prefix::CLOTHES_HEAD);
    clothes.body = worn(Prefix::CLOTHES_BODY);
    clothes.arm = worn(Prefix::CLOTHES_ARM);

    LoadSettings();

    for (int t = 0; t < HindranceCount; ++t) {
        auto i = static_cast<size_t>(t);
        chk_hindrances[i] = GetInt(Prefix::CHK_HINDRANCE, 0, {t});
        map_hindrances[i] = GetInt(Prefix::MAP_HINDRANCE, 0, {t});
        checked_map_hindrances[i] = GetInt(Prefix::CHECKED_MAP_HINDRANCE, 0, {t});
    }

    if (debug) GrantTestProgress();
}

void Data::InitArea() {
    current_area = GetInt(Prefix::CURRENT_AREA, AreaNo(Area::Type::SeasideTown));
    current_area = Enumerated("CURRENT_AREA", current_area, 0, Area::Count, 0);
    current_id = GetInt(Prefix::CURRENT_NODE, -1);
    prev_id = GetInt(Prefix::PREV_NODE, -1);
    next_id = GetInt(Prefix::NEXT_NODE, -1);
    after_next_id = GetInt(Prefix::AFTER_NEXT_NODE, -1);
    after_next_next_id = GetInt(Prefix::AFTER_NEXT_NEXT_NODE, -1);
    before_prev_id = GetInt(Prefix::BEFORE_PREV_NODE, -1);

    areas.assign(static_cast<size_t>(Area::Count), Area{});
    for (int a = 0; a < Area::Count; ++a) {
        LoadArea(static_cast<Area::Type>(a), areas[static_cast<size_t>(a)]);
    }
}

void Data::LoadArea(Area::Type type, Area& area) {
    const int a = AreaNo(type);
    InitUnused(area);
    area.nodes.clear();

    // Every record stored under the area's NODE keys, in ascending id. The
    // stored count only hints at how many there are.
    const int hint = GetInt(Prefix::NODE_COUNT, 0, {a});
    const std::string prefix = PrefixName(Prefix::NODE) + StrUnderBar + Num(a) + StrUnderBar;
    std::vector<int> ids;
    const PlayerPrefs::Table all = PlayerPrefs::ExportAll();
    for (auto it = all.lower_bound(prefix); it != all.end() && it->first.starts_with(prefix); ++it) {
        std::string_view part = std::string_view(it->first).substr(prefix.size());
        int id = 0;
        if (!engine::num::ParseInt(part, id) || id < 0 || Num(id) != part) {
            Utils::Warning("Data: store entry " + it->first + " names no node id; left as stored");
            continue;
        }
        ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    for (int id : ids) {
        bool ok = false;
        NodeData record = ReadNode(type, id, &ok);
        // A damaged record keeps its id, so its entry stays as it is.
        UseId(type, id);
        if (ok) area.nodes.emplace(id, std::move(record));
    }
    if (hint != static_cast<int>(ids.size())) {
        Utils::Warning("Data: NODE_COUNT_" + Num(a) + " is " + Num(hint) + " but " + Num(ids.size()) +
                       " node records are stored; every stored record is read");
    }

    area.map_data.assign(static_cast<size_t>(MapHashY), MapData{});
    for (int y = 0; y < MapHashY; ++y) {
        auto pieces = GetSplitData(Prefix::MAP, {a, y});
        if (!pieces) continue;
        auto& row = area.map_data[static_cast<size_t>(y)].completed;
        int readable = 0;
        for (int x = 0; x < MapHashX && x < static_cast<int>(pieces->size()); ++x) {
            int v = 0;
            if (ParseField((*pieces)[static_cast<size_t>(x)], v)) {
                row[static_cast<size_t>(x)] = v;
                ++readable;
            }
        }
        if (readable < MapHashX) {
            Utils::Warning("Data: MAP_" + Num(a) + "_" + Num(y) + " holds " + Num(readable) + " of " +
                           Num(MapHashX) + " readable cells; the others read as unseen");
        }
    }

    area.warp = WarpData{};
    for (int t = 0; t < WarpData::Count; ++t) {
        area.warp.achieved[static_cast<size_t>(t)] = GetInt(Prefix::WARP, 0, {a, t});
    }
    for (int g = 0; g < GroupCount; ++g) {
        area.invasion[static_cast<size_t>(g)] = GetInt(Prefix::INVASION, g == 0 ? 1 : 0, {a, g});
    }
}

void Data::LoadStatus() {
    int bonus_count = 0;
    for (const auto& area : areas)
        for (const auto& [id, node] : area.nodes) bonus_count += node.bonus != Bonus::Type::None;

    status = Status{};
    status.bonus_count = bonus_count;
    status.stomach = Held("STOMACH", GetInt(Prefix::STOMACH, Status::StomachMax), 0, Status::StomachMax);
    status.stomach_time = Finite("STOMACH_TIME", GetFloat(Prefix::STOMACH_TIME, 0.0f), 0.0f);
    status.acorn.val(Held("ACORN", GetInt(Prefix::ACORN, 0), 0, Status::AcornMax));
    status.total_acorn.val(Held("TOTAL_ACORN", GetInt(Prefix::TOTAL_ACORN, 0), 0, Status::TotalAcornMax));
    status.angle = GetInt(Prefix::ANGLE, 0);
    status.scale = {static_cast<float>(GetInt(Prefix::SCALE_X, 1)),
                    static_cast<float>(GetInt(Prefix::SCALE_Y, 1))};
    status.bonus = static_cast<Bonus::Type>(
        Enumerated("BONUS", GetInt(Prefix::BONUS, -1), -1, static_cast<int>(Bonus::Type::Max), -1));
    status.bonus_time = Finite("BONUS_TIME", GetFloat(Prefix::BONUS_TIME, 0.0f), 0.0f);
    status.sleeping_time = GetLong(Prefix::SLEEPING, 0);
    status.daily_acorn.val(GetInt(Prefix::DAILY_ACORN, 0));
    status.total_login.val(GetInt(Prefix::TOTAL_LOGIN, 0));
    status.confirmed_total_login = GetInt(Prefix::CONFIRMED_TOTAL_LOGIN, 0);
    if (status.confirmed_total_login > status.total_login.val()) {
        status.confirmed_total_login = status.total_login.val();
    }
}

void Data::LoadItems() {
    items = MakeItems();
    achieved_items.clear();
    for (int t = 0; t < ItemCount; ++t) {
        auto fields = GetSplitData(Prefix::ITEM, {t});
        if (!fields) continue;
        const std::string key = "ITEM_" + Num(t);
        const auto& f = *fields;
        if (f.size() < 5) {
            Utils::Warning("Data: " + key + " has " + Num(f.size()) +
                           " fields, too few for an item record; read as not found");
            continue;
        }
        // Six fields, or the older five without the territory.
        const size_t base = f.size() > 5 ? 1 : 0;
        ItemData& item = items[static_cast<size_t>(t)];
        std::vector<std::string> damaged;
        int v = 0;
        if (base == 1) {
            if (ParseField(f[0], v) && InRange(v, -1, static_cast<int>(Territory::Type::Max))) {
                item.territory_type = static_cast<Territory::Type>(v);
            } else {
                damaged.emplace_back("territory");
            }
        }
        auto flag = [&](size_t i, const char* name, int& out) {
            if (ParseField(f[i], v) && (v == 0 || v == 1)) out = v;
            else damaged.emplace_back(name);
        };
        flag(base + 0, "found", item.achieved);
        flag(base + 1, "in the world", item.exist);
        float x = 0.0f, y = 0.0f;
        if (ParseFinite(f[base + 2], x) && ParseFinite(f[base + 3], y)) {
            item.pos = {x, y};
        } else {
            damaged.emplace_back("position");
            item.exist = 0;  // placed afresh
        }
        flag(base + 4, "attention", item.attention);
        if (!damaged.empty()) {
            std::string what;
            for (auto& d : damaged) what += (what.empty() ? "" : ", ") + d;
            Utils::Warning("Data: " + key + " has unreadable fields (" + what + "); those take their defaults");
        }
        if (item.achieved == 1) achieved_items.insert(t);
    }
}

void Data::LoadSettings() {
    settings = Settings{};
    InitLang();
    settings.bgm_volume = Finite("BGM", GetFloat(Prefix::BGM, 1.0f), 1.0f);
    settings.se_volume = Finite("SE", GetFloat(Prefix::SE, 1.0f), 1.0f);
    settings.mole_sounds = static_cast<MoleSounds>(Enumerated(
        "MOLE_SOUNDS", GetInt(Prefix::MOLE_SOUNDS, static_cast<int>(MoleSounds::Many)), 0, 3,
        static_cast<int>(MoleSounds::Many)));
    settings.review = GetInt(Prefix::REVIEW, 0);
    settings.play_time = GetInt(Prefix::PLAY_TIME, 0);
    settings.bgm_type = Enumerated("BGM_TYPE", GetInt(Prefix::BGM_TYPE, 0), 0, 5, 0);
    settings.bgm_time = GetInt(Prefix::BGM_TIME, 0);
    InitDate();
}

void Data::InitLang() {
    const int stored = GetInt(Prefix::LANG, static_cast<int>(Lang::None));
    if (InRange(stored, 0, static_cast<int>(Lang::Max))) {
        settings.lang = static_cast<Lang>(stored);
        return;
    }
    if (stored != static_cast<int>(Lang::None)) {
        Utils::Warning("Data: LANG " + Num(stored) + " is not a language; choosing from the system language");
    }
    SetLang(LangOfSystem(engine::Application::systemLanguage()));
}

void Data::InitDate() {
    settings.acorn_video_count.val(GetInt(Prefix::VIDEO_ACORN, 0));
    settings.acorn_video_time = GetLong(Prefix::VIDEO_ACORN_TIME, 0);
    settings.wakeup_video_count.val(GetInt(Prefix::VIDEO_WAKEUP, 0));

    // An entry that is there but does not decrypt reads as "Ignore" too.
    const std::string* ekey = EncryptedKey(BuildKey(Prefix::PLAY_DATE, {}));
    const bool stored = ekey && PlayerPrefs::HasKey(*ekey) &&
                        PlayerPrefs::GetString(*ekey, StrIgnore) != StrIgnore;
    const std::string text = GetString(Prefix::PLAY_DATE, StrIgnore);
    Utils::Log("InitDate : " + text);
    if (text == StrIgnore && !stored) {
        SetAcornVideoCount(0);
        SetWakeupVideoCount(0);
        Login();
        SetPlayDate();
        return;
    }
    auto day = ParseDate(text);
    if (!day) {
        Utils::Warning("Data: PLAY_DATE \"" + text + "\" is not a date; counted as a new day");
        NewDay();
        return;
    }
    settings.play_date = *day;
    SetDate(settings.play_date);
}

void Data::GrantTestProgress() {
    AddAcorn(200);
    ability.nail = 3;
    ability.speed = 8;
    ability.power = 9;
    ability.smell = 1;
    ability.acorn = 0;
    for (int k = static_cast<int>(Key::Opening); k <= static_cast<int>(Key::MoreAcorn); ++k) {
        SetAchieved(static_cast<Key>(k));
    }
    status.total_login.val(30);
    for (int t = 0; t < ItemCount; ++t) {
        if (Item::GetArea(static_cast<Item::Type>(t)) != Area::Type::None) AddItem(t);
    }
    SetAchieved(Key::FirstCompleted);
    if (!areas.empty()) {
        for (auto& row : areas.front().map_data) row.completed.fill(1);
        areas.front().warp.achieved.fill(1);
    }
}

// ---- Tunnel nodes ----------------------------------------------------------

std::string Data::NodeData::ToText() const {
    std::string s;
    s.reserve(48 + edges.size() * 6);
    auto add = [&s](const std::string& piece) {
        if (!s.empty()) s.push_back(' ');
        s += piece;
    };
    add(Num(type));
    add(engine::num::FormatFloat(Utils::Ceil3rd(pos.x)));
    add(engine::num::FormatFloat(Utils::Ceil3rd(pos.y)));
    add(can_free_stop ? "1" : "0");
    add(Num(angle));
    add(Num(static_cast<int>(branch)));
    add(Num(cardinal_node));
    add(stable ? "1" : "0");
    add(Num(static_cast<int64_t>(edges.size())));
    for (int e : edges) add(Num(e));
    return s;
}

void Data::InitUnused(Area& area_data) {
    area_data.unused.clear();
    for (int id = 0; id < NodeData::Max; ++id) area_data.unused.push_back(id);
}

int Data::UseId(Area::Type a) {
    Area* area = AreaOf(a, "UseId");
    if (!area) return -1;
    if (area->unused.empty()) {
        Utils::Warning("Data::UseId: no free node id left");
        return -1;
    }
    int id = area->unused.front();
    area->unused.pop_front();
    return id;
}

int Data::UseId(Area::Type a, int id) {
    if (Area* area = AreaOf(a, "UseId")) {
        auto it = std::find(area->unused.begin(), area->unused.end(), id);
        if (it != area->unused.end()) area->unused.erase(it);
    }
    return id;
}

void Data::ReleaseId(Area::Type a, int id) {
    if (Area* area = AreaOf(a, "ReleaseId")) area->unused.push_back(id);
}

bool Data::ExistId(Area::Type a) const {
    const Area* area = AreaOf(a, "ExistId");
    return area && !area->unused.empty();
}

bool Data::ExistNode(Area::Type a, int node_id) {
    return PlayerPrefs::HasKey(BuildKey(Prefix::NODE, {AreaNo(a), node_id}));
}

Data::NodeData Data::ReadNode(Area::Type a, int node_id, bool* ok) {
    if (ok) *ok = false;
    NodeData record;
    record.id = node_id;
    record.bonus = Bonus::Type::None;
    if (!ExistNode(a, node_id)) return record;
    auto fields = GetSplitData(Prefix::NODE, {AreaNo(a), node_id});
    if (!fields) return record;
    std::string why;
    auto parsed = ParseNode(node_id, *fields, &why);
    const std::string key = "NODE_" + Num(AreaNo(a)) + "_" + Num(node_id);
    if (!parsed) {
        Utils::Warning("Data: " + key + " is damaged (" + why + "); the node is left out, its entry kept");
        return record;
    }
    if (!why.empty()) Utils::Warning("Data: " + key + ": " + why);
    if (ok) *ok = true;
    return std::move(*parsed);
}

std::optional<Data::NodeData> Data::ParseNode(int node_id, const std::vector<std::string>& f,
                                              std::string* why) {
    auto fail = [why](std::string reason) -> std::optional<NodeData> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (f.size() < static_cast<size_t>(kNodeFixedFields)) {
        return fail(Num(f.size()) + " fields where at least " + Num(kNodeFixedFields) + " are needed");
    }
    using Index = NodeData::Index;
    auto field = [&f](Index i) -> const std::string& { return f[static_cast<size_t>(i)]; };
    NodeData r;
    r.id = node_id;
    r.bonus = Bonus::Type::None;
    int free_stop = 0, branch = 0, stable = 0, count = 0;
    if (!ParseField(field(Index::Type), r.type)) return fail("kind \"" + field(Index::Type) + "\"");
    if (!InRange(r.type, 0, NodeData::TypeCount)) return fail("kind " + Num(r.type) + " is no node kind");
    if (!ParseFinite(field(Index::PosX), r.pos.x) || !ParseFinite(field(Index::PoxY), r.pos.y)) {
        return fail("position \"" + field(Index::PosX) + " " + field(Index::PoxY) + "\"");
    }
    if (!ParseField(field(Index::FreeStop), free_stop) || !ParseField(field(Index::Angle), r.angle) ||
        !ParseField(field(Index::Branch), branch) || !ParseField(field(Index::Cardinal), r.cardinal_node) ||
        !ParseField(field(Index::Stable), stable) || !ParseField(field(Index::EdgeCount), count)) {
        return fail("a field does not read as a number");
    }
    if (count < 0) return fail("neighbour count " + Num(count));
    r.can_free_stop = free_stop == 1;
    r.stable = stable == 1;
    std::string note;
    if (InRange(branch, -1, 2)) {
        r.branch = static_cast<Data::Branch>(branch);
    } else {
        r.branch = Data::Branch::None;
        note = "branch mark " + Num(branch) + " read as none";
    }
    const size_t listed = f.size() - static_cast<size_t>(kNodeFixedFields);
    const size_t n = std::min(static_cast<size_t>(count), listed);
    r.edges.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        int e = 0;
        if (!ParseField(f[static_cast<size_t>(kNodeFixedFields) + i], e)) return fail("a neighbour id does not read");
        r.edges.push_back(e);
    }
    if (n < static_cast<size_t>(count)) {
        if (!note.empty()) note += "; ";
        note += "count says " + Num(count) + " neighbours but " + Num(n) + " are listed; those are kept";
    }
    if (why) *why = note;
    return r;
}

Data::NodeData* Data::AddNode(Area::Type a, int node_id, const NodeData& src) {
    Area* area = AreaOf(a, "AddNode");
    if (!area) return nullptr;
    auto [it, added] = area->nodes.try_emplace(node_id, src);
    NodeData& record = it->second;
    if (added) {
        record.bonus = Bonus::Type::None;
    } else {
        Utils::Warning("Data::AddNode: node " + Num(node_id) + " already has a record; refreshed");
        Bonus::Type bonus = record.bonus;
        record = src;
        record.bonus = bonus;
    }
    record.id = node_id;
    return &record;
}

void Data::SetNode(Area::Type a, const NodeData& src) {
    Area* area = AreaOf(a, "SetNode");
    if (!area) return;
    auto it = area->nodes.find(src.id);
    if (it == area->nodes.end()) {
        Utils::Warning("Data::SetNode: node " + Num(src.id) + " had no record; added");
        it = area->nodes.emplace(src.id, src).first;
        it->second.bonus = Bonus::Type::None;
    } else {
        Bonus::Type bonus = it->second.bonus;
        it->second = src;
        it->second.bonus = bonus;
    }
    SetNodeData(a, it->second);
    SetInt(Prefix::NODE_COUNT, static_cast<int>(area->nodes.size()), {AreaNo(a)});
}

void Data::SetNodeData(Area::Type a, const NodeData& node_data) {
    if (!InRange(AreaNo(a), 0, Area::Count)) {
        Utils::Warning("Data::SetNodeData: no area " + Num(AreaNo(a)) + "; ignored");
        return;
    }
    SetString(Prefix::NODE, node_data.ToText(), {AreaNo(a), node_data.id});
}

void Data::RemoveNode(Area::Type a, int node_id) {
    Area* area = AreaOf(a, "RemoveNode");
    if (!area) return;
    area->nodes.erase(node_id);
    RemoveString(Prefix::NODE, {AreaNo(a), node_id});
    SetInt(Prefix::NODE_COUNT, static_cast<int>(area->nodes.size()), {AreaNo(a)});
}

void Data::SetNodeFreeStop(Area::Type a, int node_id, bool can_free_stop) {
    Area* area = AreaOf(a, "SetNodeFreeStop");
    if (!area) return;
    auto it = area->nodes.find(node_id);
    if (it == area->nodes.end()) {
        Utils::Warning("Data::SetNodeFreeStop: node " + Num(node_id) + " has no record; ignored");
        return;
    }
    it->second.can_free_stop = can_free_stop;
    SetNodeData(a, it->second);
    SetInt(Prefix::NODE_COUNT, static_cast<int>(area->nodes.size()), {AreaNo(a)});
}

void Data::RemoveNodeEdge(Area::Type a, NodeData& node_data, int remove_node_id) {
    std::erase(node_data.edges, remove_node_id);
    SetNodeData(a, node_data);
}

std::string Data::GetDebugNodeStr(const std::string& record) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t at = record.find(' ', start);
        fields.emplace_back(record, start, at == std::string::npos ? std::string::npos : at - start);
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return GetDebugNodeStr(std::span<const std::string>(fields));
}

std::string Data::GetDebugNodeStr(std::span<const std::string> f) {
    auto at = [&f](int i) { return i < static_cast<int>(f.size()) ? f[static_cast<size_t>(i)] : std::string(); };
    int kind = -1;
    std::string name = ParseField(at(0), kind) && InRange(kind, 0, NodeData::TypeCount)
                           ? kNodeTypeNames[kind]
                           : at(0);
    std::string s = name + " pos(" + at(1) + ", " + at(2) + ") ";
    int count = 0;
    ParseField(at(kNodeFixedFields - 1), count);
    std::string ids;
    for (int i = 0; i < count && kNodeFixedFields + i < static_cast<int>(f.size()); ++i) {
        if (i > 0) ids += ", ";
        ids += at(kNodeFixedFields + i);
    }
    return ids.empty() ? s + " edge(non)" : s + "edge(" + ids + ")";
}

// ---- Map rows, warps, districts --------------------------------------------

const std::array<int, Data::WarpData::Count> Data::WarpData::IndoorAreaT{-1, -1, -1, -1, -1, -1,
                                                                          -1, -1, 9,  9,  -1};
const std::array<int, Data::WarpData::Count> Data::WarpData::IndoorNodeIdT{
    -1, -1, -1, -1, -1, -1, -1, -1, 20455, 20676, -1};

int Data::WarpData::GetArea(Type type) {
    int t = static_cast<int>(type);
    return InRange(t, 0, Count) ? IndoorAreaT[static_cast<size_t>(t)] : -1;
}

int Data::WarpData::GetNodeId(Type type) {
    int t = static_cast<int>(type);
    return InRange(t, 0, Count) ? IndoorNodeIdT[static_cast<size_t>(t)] : -1;
}

std::vector<Data::MapData::Table> Data::MapData::SubproductX;
std::vector<Data::MapData::Table> Data::MapData::SubproductY;
bool Data::MapData::reveal_loaded = false;

bool Data::MapData::LoadReveal(const std::string& relative) {
    reveal_loaded = true;
    SubproductX.assign(static_cast<size_t>(Area::Count), Table{});
    SubproductY.assign(static_cast<size_t>(Area::Count), Table{});
    auto doc = engine::Content::LoadJson(relative);
    if (!doc || !doc->is_object() || !doc->contains("areas") || !(*doc)["areas"].is_array()) {
        Utils::Warning("Data: map reveal tables (" + relative + ") missing or malformed; no reveals");
        return false;
    }
    const auto& list = (*doc)["areas"];
    for (size_t a = 0; a < list.size() && a < static_cast<size_t>(Area::Count); ++a) {
        for (const char* axis : {"x", "y"}) {
            const bool is_x = axis[0] == 'x';
            Table& table = (is_x ? SubproductX : SubproductY)[a];
            if (!list[a].is_object() || !list[a].contains(axis)) continue;
            for (const auto& e : list[a][axis]) {
                bool ok = e.is_array() && e.size() == 4 &&
                          std::all_of(e.begin(), e.end(), [](const auto& v) { return v.is_number_integer(); });
                int x = ok ? e[0].get<int>() : 0, y = ok ? e[1].get<int>() : 0;
                int from = ok ? e[2].get<int>() : 0, to = ok ? e[3].get<int>() : 0;
                const int run_end = is_x ? MapHashX : MapHashY;
                ok = ok && InRange(x, 0, MapHashX) && InRange(y, 0, MapHashY) && from <= to &&
                     InRange(from, 0, run_end) && InRange(to, 0, run_end);
                if (!ok || !table.try_emplace({x, y}, Run{from, to}).second) {
                    Utils::Warning("Data: map reveal entry " + e.dump() + " of area " + Num(a) + " (" + axis +
                                   ") skipped");
                }
            }
        }
    }
    return true;
}

namespace {
std::optional<Data::MapData::Run> FindRun(const std::vector<Data::MapData::Table>& tables, int a, int x,
                                          int y) {
    if (!InRange(a, 0, static_cast<int>(tables.size()))) return std::nullopt;
    const auto& t = tables[static_cast<size_t>(a)];
    auto it = t.find({x, y});
    if (it == t.end()) return std::nullopt;
    return it->second;
}
}  // namespace

std::optional<Data::MapData::Run> Data::MapData::GetSubproductX(Area::Type a, int x, int y) {
    if (!reveal_loaded) LoadReveal();
    return FindRun(SubproductX, AreaNo(a), x, y);
}

std::optional<Data::MapData::Run> Data::MapData::GetSubproductY(Area::Type a, int x, int y) {
    if (!reveal_loaded) LoadReveal();
    return FindRun(SubproductY, AreaNo(a), x, y);
}

void Data::SetMapCell(Area& area, Area::Type a, int x, int y) {
    auto& row = area.map_data[static_cast<size_t>(y)].completed;
    row[static_cast<size_t>(x)] = 1;
    SetString(Prefix::MAP, SetSplitData(std::span<const int>(row.data(), row.size())), {AreaNo(a), y});
}

void Data::SetMap(Area::Type a, int x, int y, bool force) {
    Area* area = AreaOf(a, "SetMap");
    if (!area) return;
    if (!InRange(x, 0, MapHashX) || !InRange(y, 0, MapHashY)) {
        Utils::Warning("Data::SetMap: cell (" + Num(x) + ", " + Num(y) + ") is off the map; ignored");
        return;
    }
    if (area->map_data.size() != static_cast<size_t>(MapHashY)) area->map_data.resize(MapHashY);

    // Depth first, as a recursion would go: a cell, then its row run, then its
    // column run; a cell already seen stops its branch.
    struct Step {
        int x, y;
        int stage;  // 0 row run next, 1 in the row run, 2 in the column run
        int i, to;
    };
    std::vector<Step> stack;
    auto visit = [&](int cx, int cy, bool f) {
        if (!InRange(cx, 0, MapHashX) || !InRange(cy, 0, MapHashY)) return;
        if (area->map_data[static_cast<size_t>(cy)].completed[static_cast<size_t>(cx)] == 1 && !f) return;
        SetMapCell(*area, a, cx, cy);
        stack.push_back({cx, cy, 0, 0, -1});
    };
    visit(x, y, force);
    while (!stack.empty()) {
        Step& s = stack.back();
        if (s.stage == 0) {
            auto run = MapData::GetSubproductX(a, s.x, s.y);
            s.stage = 1;
            s.i = run ? run->from : 0;
            s.to = run ? run->to : -1;
        }
        if (s.stage == 1) {
            if (s.i <= s.to) {
                int cx = s.i++, cy = s.y;
                visit(cx, cy, false);
                continue;
            }
            auto run = MapData::GetSubproductY(a, s.x, s.y);
            s.stage = 2;
            s.i = run ? run->from : 0;
            s.to = run ? run->to : -1;
        }
        if (s.i <= s.to) {
            int cx = s.x, cy = s.i++;
            visit(cx, cy, false);
            continue;
        }
        stack.pop_back();
    }
}

void Data::SetWarp(Area::Type a, WarpData::Type type) {
    Area* area = AreaOf(a, "SetWarp");
    int t = static_cast<int>(type);
    if (!area) return;
    if (!InRange(t, 0, WarpData::Count)) {
        Utils::Warning("Data::SetWarp: no warp " + Num(t) + "; ignored");
        return;
    }
    area->warp.achieved[static_cast<size_t>(t)] = 1;
    SetInt(Prefix::WARP, 1, {AreaNo(a), t});
}

bool Data::HasWarp(Area::Type a) const {
    const Area* area = AreaOf(a, "HasWarp");
    if (!area) return false;
    return std::any_of(area->warp.achieved.begin(), area->warp.achieved.end(), [](int v) { return v == 1; });
}

void Data::SetInvation(Area::Type a, Territory::Group group) {
    Area* area = AreaOf(a, "SetInvation");
    int g = static_cast<int>(group);
    if (!area) return;
    if (!InRange(g, 0, GroupCount)) {
        Utils::Warning("Data::SetInvation: no district " + Num(g) + "; ignored");
        return;
    }
    area->invasion[static_cast<size_t>(g)] = 1;
    SetInt(Prefix::INVASION, 1, {AreaNo(a), g});
}

// ---- Acorns, stomach, sleep, pose ------------------------------------------

int Data::GetAcorn() const { return status.acorn.val(); }

void Data::AddAcorn(int value) {
    int balance = status.acorn.val();
    if (balance < Status::AcornMax) {
        int next = ClampInt(static_cast<int64_t>(balance) + value, 0, Status::AcornMax);
        status.acorn.val(next);
        SetInt(Prefix::ACORN, next);
    }
    AddTotalAcorn(value);
}

void Data::AddTotalAcorn(int value) {
    int total = status.total_acorn.val();
    if (total >= Status::TotalAcornMax) return;
    int next = ClampInt(static_cast<int64_t>(total) + value, 0, Status::TotalAcornMax);
    status.total_acorn.val(next);
    SetInt(Prefix::TOTAL_ACORN, next);
}

int Data::DelAcorn(int value) {
    int64_t rest = static_cast<int64_t>(status.acorn.val()) - value;
    int next = ClampInt(rest, 0, Status::AcornMax);
    status.acorn.val(next);
    SetInt(Prefix::ACORN, next);
    return rest >= 0 ? 0 : ClampInt(rest, std::numeric_limits<int>::min(), 0);
}

int Data::GetRewardAcorn() const {
    int t = status.total_acorn.val() / 120;
    if (t < 5) return 50;
    if (t < 20) return t * 10;
    return 200;
}

void Data::SetBonus(Bonus::Type bonus, float reminder_time) {
    status.bonus = bonus;
    status.bonus_time = reminder_time;
    SetEnum(Prefix::BONUS, bonus);
    SetFloat(Prefix::BONUS_TIME, reminder_time);
}

void Data::AddStomach(int value) {
    status.stomach = ClampInt(static_cast<int64_t>(status.stomach) + value, 0, Status::StomachMax);
    SetInt(Prefix::STOMACH, status.stomach);
}

void Data::DelStomach(int value) {
    status.stomach = ClampInt(static_cast<int64_t>(status.stomach) - value, 0, Status::StomachMax);
    SetInt(Prefix::STOMACH, status.stomach);
}

void Data::SetStomachTime(float time) {
    status.stomach_time = time;
    SetFloat(Prefix::STOMACH_TIME, time);
}

void Data::SetSleepingTime(int offset_sec) {
    status.sleeping_time = engine::Clock::NowTicks() - static_cast<int64_t>(offset_sec) * _1000msec;
    SetLong(Prefix::SLEEPING, status.sleeping_time);
}

void Data::ClearSleepingTime() {
    status.sleeping_time = 0;
    SetLong(Prefix::SLEEPING, 0);
}

bool Data::IsSleeping() const { return status.sleeping_time > 0; }

void Data::SetMole(const Mole& mole) {
    const engine::Object* t = mole.transform();
    if (!t) return;
    const engine::Object* contents = t->Find("contents");
    engine::Vec3 s = contents ? contents->localScale() : engine::Vec3{1.0f, 1.0f, 1.0f};
    SetMole(t->localEulerZ(), {s.x, s.y});
}

void Data::SetMole(float angle, engine::Vec2 scale) {
    float turned = angle + 360.0f;
    status.angle = std::isfinite(turned) ? static_cast<int>(std::fmod(turned, 360.0f)) : 0;
    status.scale = scale;
    SetInt(Prefix::ANGLE, status.angle);
    SetInt(Prefix::SCALE_X, static_cast<int>(scale.x));
    SetInt(Prefix::SCALE_Y, static_cast<int>(scale.y));
}

void Data::SetCurrentNode(int id) {
    current_id = id;
    SetInt(Prefix::CURRENT_NODE, id);
}
void Data::SetPrevNode(int id) {
    prev_id = id;
    SetInt(Prefix::PREV_NODE, id);
}
void Data::SetNextNode(int id) {
    next_id = id;
    SetInt(Prefix::NEXT_NODE, id);
}
void Data::SetAfterNextNode(int id) {
    after_next_id = id;
    SetInt(Prefix::AFTER_NEXT_NODE, id);
}
void Data::SetAfterNextNextNode(int id) {
    after_next_next_id = id;
    SetInt(Prefix::AFTER_NEXT_NEXT_NODE, id);
}
void Data::SetBeforePrevNode(int id) {
    before_prev_id = id;
    SetInt(Prefix::BEFORE_PREV_NODE, id);
}

// ---- Abilities -------------------------------------------------------------

const std::array<float, 6> Data::Ability::NailBase{2.0f, 1.6f, 1.2f, 0.8f, 0.4f, 0.0f};

const std::array<std::array<int, Data::Ability::LevelMax>, Data::Ability::Count> Data::Ability::Exp{{
    // Speed
    {3, 4, 6, 10, 15, 20, 25, 35, 50, 65, 80, 100, 110, 130, 150, 170, 200, 230, 260, 300, 340, 380, 430, 480,
     540, 600, 700, 800, 1000, 0},
    // Nail
    {4, 5, 7, 10, 15, 20, 25, 30, 35, 50, 60, 80, 110, 120, 130, 150, 160, 180, 200, 240, 280, 320, 360, 400,
     500, 600, 700, 800, 1000, 0},
    // Power
    {5, 5, 8, 10, 12, 15, 20, 25, 30, 40, 60, 80, 100, 150, 200, 250, 300, 350, 400, 450, 500, 550, 600, 700,
     800, 900, 1000, 1100, 1200, 0},
    // Smell
    {5, 10, 15, 25, 35, 45, 60, 75, 90, 110, 130, 150, 180, 210, 240, 280, 320, 360, 400, 450, 500, 500, 550,
     600, 600, 700, 800, 900, 1000, 0},
    // Acorn
    {10, 15, 17, 20, 25, 40, 50, 60, 80, 100, 105, 110, 115, 125, 140, 180, 200, 240, 280, 340, 400, 450, 500,
     600, 700, 800, 900, 1000, 1200, 0},
}};

int Data::Ability::GetLevel(Type type) const {
    switch (type) {
        case Type::Speed: return speed;
        case Type::Nail: return nail;
        case Type::Power: return power;
        case Type::Smell: return smell;
        case Type::Acorn: return acorn;
        default: return 0;
    }
}

int Data::Ability::GetNextExp(Type type, int value) {
    int t = static_cast<int>(type);
    if (!InRange(t, 0, Count) || !InRange(value, 0, LevelMax)) {
        Utils::Warning("Data::Ability::GetNextExp: no price for ability " + Num(t) + " at level " + Num(value));
        return 0;
    }
    return Exp[static_cast<size_t>(t)][static_cast<size_t>(value)];
}

float Data::Ability::GetSpeed() const {
    return std::min(static_cast<float>(speed) * SpeedResolution + SpeedBase, SpeedMax);
}

float Data::Ability::GetDigSpeed(int depth) const {
    if (!InRange(depth, 0, static_cast<int>(NailBase.size()))) {
        int held = std::clamp(depth, 0, static_cast<int>(NailBase.size()) - 1);
        Utils::Warning("Data::Ability::GetDigSpeed: depth level " + Num(depth) + " taken as " + Num(held));
        depth = held;
    }
    return std::min(NailBase[static_cast<size_t>(depth)] + static_cast<float>(nail) * NailResolution, NailMax);
}

float Data::Ability::GetPowerTime() const {
    return std::min(static_cast<float>(power) * PowerResolution + PowerTimeBase, PowerTimeMax);
}

float Data::Ability::GetSmell() const {
    if (smell == 0) return 0.0f;
    return std::min(static_cast<float>(smell) * SmellMoleRange + SmellBase, SmellMax);
}

int Data::Ability::GetMoleRange() const { return static_cast<int>(GetSmell() * (1.0f / SmellMoleRange)); }

int Data::Ability::GetAcornPer() const { return acorn == 0 ? 100 : 97 - 3 * acorn; }
int Data::Ability::GetSilverAcornPer() const { return acorn == 0 ? 0 : 2 * acorn + 2; }
int Data::Ability::GetGoldAcornPer() const { return acorn == 0 ? 0 : acorn + 1; }

float Data::Ability::GetSpeedValue(const Data& data) const {
    float v = static_cast<float>(speed) * 0.15f + SpeedBase;
    if (data.settings.lang == Lang::En) v *= MphCoef;
    return Utils::Ceil4rd(v);
}

float Data::Ability::GetDiggingSpeedValue(const Data& data) const {
    float v = static_cast<float>(nail) * 0.001f + 0.01f;
    if (data.settings.lang == Lang::En) v *= MphCoef;
    return Utils::Ceil4rd(v);
}

void Data::SetAbilityLevel(Ability::Type type, int level) {
    switch (type) {
        case Ability::Type::Speed: ability.speed = level; SetInt(Prefix::ABILITY_SPEED, level); break;
        case Ability::Type::Nail: ability.nail = level; SetInt(Prefix::ABILITY_NAIL, level); break;
        case Ability::Type::Power: ability.power = level; SetInt(Prefix::ABILITY_POWER, level); break;
        case Ability::Type::Smell: ability.smell = level; SetInt(Prefix::ABILITY_SMELL, level); break;
        case Ability::Type::Acorn: ability.acorn = level; SetInt(Prefix::ABILITY_ACORN, level); break;
        default: break;
    }
}

void Data::Levelup(Ability::Type type) {
    int t = static_cast<int>(type);
    if (!InRange(t, 0, Ability::Count)) {
        if (type != Ability::Type::None) Utils::Warning("Data::Levelup: no ability " + Num(t) + "; ignored");
        return;
    }
    SetAbilityLevel(type, std::min(ability.GetLevel(type) + 1, Ability::LevelMax));
}

// ---- Items, clothes, progress and hindrance flags --------------------------

namespace {
bool ItemInRange(int type, const char* op) {
    if (InRange(type, 0, Data::ItemCount)) return true;
    Utils::Warning(std::string("Data::") + op + ": no item kind " + Num(type) + "; ignored");
    return false;
}
bool HindranceInRange(Hindrance::Type type, const char* op) {
    if (InRange(static_cast<int>(type), 0, Data::HindranceCount)) return true;
    Utils::Warning(std::string("Data::") + op + ": no hindrance " + Num(static_cast<int>(type)) + "; ignored");
    return false;
}
}  // namespace

std::string Data::ItemData::ToText() const {
    return Num(static_cast<int>(territory_type)) + " " + Num(achieved) + " " + Num(exist) + " " +
           engine::num::FormatFloat(pos.x) + " " + engine::num::FormatFloat(pos.y) + " " + Num(attention);
}

void Data::SaveItem(int type) { SetString(Prefix::ITEM, items[static_cast<size_t>(type)].ToText(), {type}); }

bool Data::HasItem(int type) const {
    return ItemInRange(type, "HasItem") && items[static_cast<size_t>(type)].achieved == 1;
}

void Data::AddItem(int type) {
    if (!ItemInRange(type, "AddItem")) return;
    ItemData& item = items[static_cast<size_t>(type)];
    if (item.achieved != 0) return;
    item.achieved = 1;
    achieved_items.insert(type);
    SaveItem(type);
}

bool Data::IsFirstCompleted() const {
    int count = static_cast<int>(achieved_items.size());
    for (auto reward : {Item::Type::GoldClock, Item::Type::GoldHelmet, Item::Type::GoldSuit}) {
        count -= static_cast<int>(achieved_items.count(static_cast<int>(reward)));
    }
    return count > ItemData::FirstCompleted - 1;
}

void Data::SetItemTerritory(int type, Territory::Type territory_type) {
    if (!ItemInRange(type, "SetItemTerritory")) return;
    int t = static_cast<int>(territory_type);
    if (!InRange(t, -1, static_cast<int>(Territory::Type::Max))) {
        Utils::Warning("Data::SetItemTerritory: no territory " + Num(t) + "; ignored");
        return;
    }
    items[static_cast<size_t>(type)].territory_type = territory_type;
    SaveItem(type);
}

void Data::AppearItem(int type, engine::Vec2 pos) {
    if (!ItemInRange(type, "AppearItem")) return;
    if (!std::isfinite(pos.x) || !std::isfinite(pos.y)) {
        Utils::Warning("Data::AppearItem: position of item kind " + Num(type) + " is not finite; ignored");
        return;
    }
    ItemData& item = items[static_cast<size_t>(type)];
    item.pos = {Utils::Ceil3rd(pos.x), Utils::Ceil3rd(pos.y)};
    item.exist = 1;
    SaveItem(type);
}

void Data::RemoveItem(int type) {
    if (!ItemInRange(type, "RemoveItem")) return;
    items[static_cast<size_t>(type)].exist = 0;
    SaveItem(type);
}

namespace {
bool WearableValue(int type, const char* op) {
    if (InRange(type, -1, Data::ItemCount)) return true;
    Utils::Warning(std::string("Data::") + op + ": no item kind " + Num(type) + "; ignored");
    return false;
}
}  // namespace

void Data::SetHead(int type) {
    if (!WearableValue(type, "SetHead")) return;
    clothes.head = type;
    SetInt(Prefix::CLOTHES_HEAD, type);
}

void Data::SetBody(int type) {
    if (!WearableValue(type, "SetBody")) return;
    clothes.body = type;
    SetInt(Prefix::CLOTHES_BODY, type);
}

void Data::SetArm(int type) {
    if (!WearableValue(type, "SetArm")) return;
    clothes.arm = type;
    SetInt(Prefix::CLOTHES_ARM, type);
}

bool Data::IsWearing(int type) const {
    return type == clothes.head || type == clothes.body || type == clothes.arm;
}

bool Data::IsAcheved(Key key) const {
    int i = static_cast<int>(key);
    return InRange(i, 0, KeyCount) && keydata.achieved[static_cast<size_t>(i)] == 1;
}

void Data::SetAchieved(Key key) {
    int i = static_cast<int>(key);
    if (!InRange(i, 0, KeyCount)) {
        Utils::Warning("Data::SetAchieved: no progress flag " + Num(i) + "; ignored");
        return;
    }
    keydata.achieved[static_cast<size_t>(i)] = 1;
    SetInt(Prefix::KEY, 1, {i});
}

void Data::ChkHindrance(Hindrance::Type type) {
    if (!HindranceInRange(type, "ChkHindrance")) return;
    int t = static_cast<int>(type);
    chk_hindrances[static_cast<size_t>(t)] = 1;
    SetInt(Prefix::CHK_HINDRANCE, 1, {t});
}

void Data::SetMapHindrance(Hindrance::Type type) {
    if (!HindranceInRange(type, "SetMapHindrance")) return;
    int t = static_cast<int>(type);
    map_hindrances[static_cast<size_t>(t)] = 1;
    SetInt(Prefix::MAP_HINDRANCE, 1, {t});
}

void Data::CheckedMapHindrance(Hindrance::Type type, int onoff) {
    if (!HindranceInRange(type, "CheckedMapHindrance")) return;
    int t = static_cast<int>(type);
    checked_map_hindrances[static_cast<size_t>(t)] = onoff;
    SetInt(Prefix::CHECKED_MAP_HINDRANCE, onoff, {t});
}

// ---- Settings, play date, daily counters -----------------------------------

void Data::SetLang(Lang lang) {
    int l = static_cast<int>(lang);
    if (!InRange(l, 0, static_cast<int>(Lang::Max))) {
        Utils::Warning("Data::SetLang: no language " + Num(l) + "; ignored");
        return;
    }
    settings.lang = lang;
    SetEnum(Prefix::LANG, lang);
}

void Data::SetBgmVolume(float vol) {
    settings.bgm_volume = vol;
    SetFloat(Prefix::BGM, vol);
}

void Data::SetSeVolume(float vol) {
    settings.se_volume = vol;
    SetFloat(Prefix::SE, vol);
}

void Data::SetMoleSounds(MoleSounds mole_sounds) {
    int m = static_cast<int>(mole_sounds);
    if (!InRange(m, 0, 3)) {
        Utils::Warning("Data::SetMoleSounds: no setting " + Num(m) + "; ignored");
        return;
    }
    settings.mole_sounds = mole_sounds;
    SetEnum(Prefix::MOLE_SOUNDS, mole_sounds);
}

void Data::AddReview() {
    settings.review += 1;
    SetInt(Prefix::REVIEW, settings.review);
}

void Data::SetPlayTime(int seconds) {
    settings.play_time += seconds;
    SetInt(Prefix::PLAY_TIME, settings.play_time);
}

void Data::SetBgmTime(int t) {
    settings.bgm_time = t;
    SetInt(Prefix::BGM_TIME, t);
}

void Data::SetBgmType(int type) {
    settings.bgm_type = type;
    SetInt(Prefix::BGM_TYPE, type);
}

void Data::SetBuildVersion() { SetInt(Prefix::BUILD_VERSION, WebMediator::GetBuildVersion()); }

std::string Data::DateText(int64_t ticks) {
    auto d = engine::Clock::ToDateTime(ticks);
    return Num(d.year) + StrUnderBar + Num(d.month) + StrUnderBar + Num(d.day);
}

std::optional<int64_t> Data::ParseDate(const std::string& text) {
    int parts[3] = {0, 0, 0};
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        size_t at = text.find('_', start);
        if ((i < 2) != (at != std::string::npos)) return std::nullopt;
        std::string_view piece = std::string_view(text).substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (!engine::num::ParseInt(piece, parts[i])) return std::nullopt;
        start = at + 1;
    }
    const int y = parts[0], m = parts[1], d = parts[2];
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return std::nullopt;
    return engine::Clock::FromDateTime(y, m, d);
}

void Data::SetPlayDate() {
    settings.play_date = engine::Clock::NowTicks();
    std::string text = DateText(settings.play_date);
    SetString(Prefix::PLAY_DATE, text);
    Utils::Warning(text);
}

bool Data::SetDate(int64_t date) {
    if (date <= 0) return false;
    auto then = engine::Clock::ToDateTime(date);
    auto now = engine::Clock::ToDateTime(engine::Clock::NowTicks());
    if (then.year == now.year && then.month == now.month && then.day == now.day) return false;
    NewDay();
    return true;
}

void Data::NewDay() {
    SetPlayDate();
    SetAcornVideoCount(0);
    SetWakeupVideoCount(0);
    SetDailyAcorn(0);
    Login();
}

void Data::Login() {
    status.total_login.val(status.total_login.val() + 1);
    SetInt(Prefix::TOTAL_LOGIN, status.total_login.val());
}

void Data::ConfirmedLogin() {
    if (status.confirmed_total_login == status.total_login.val()) return;
    status.confirmed_total_login = status.total_login.val();
    SetInt(Prefix::CONFIRMED_TOTAL_LOGIN, status.confirmed_total_login);
}

void Data::SetDailyAcorn(int onoff) {
    status.daily_acorn.val(onoff);
    SetInt(Prefix::DAILY_ACORN, onoff);
}

void Data::SetAcornVideoCount(int count) {
    settings.acorn_video_count.val(std::clamp(count, 0, Settings::VideoLimit));
    SetInt(Prefix::VIDEO_ACORN, count);
}

void Data::SetAcornVideoTime() {
    settings.acorn_video_time = engine::Clock::NowTicks();
    SetLong(Prefix::VIDEO_ACORN_TIME, settings.acorn_video_time);
}

void Data::SetWakeupVideoCount(int count) {
    settings.wakeup_video_count.val(std::clamp(count, 0, Settings::VideoLimit));
    SetInt(Prefix::VIDEO_WAKEUP, count);
}

// ---- Key texts -------------------------------------------------------------

const std::string& Data::PrefixName(Prefix prefix) {
    static const auto names = [] {
        std::array<std::string, static_cast<size_t>(Prefix::Max)> n;
        for (size_t i = 0; i < n.size(); ++i) n[i] = kPrefixNames[i];
        return n;
    }();
    static const std::string none;
    auto i = static_cast<size_t>(prefix);
    return i < names.size() ? names[i] : none;
}

bool Data::IsEncrypt(Prefix prefix) {
    auto i = static_cast<size_t>(prefix);
    return i < kEncryptedMask.size() && kEncryptedMask[i];
}

std::string& Data::BuildKey(Prefix prefix, Parts keys) {
    sb.clear();
    sb.append(PrefixName(prefix));
    char buf[16];
    for (int part : keys) {
        sb.append(StrUnderBar);
        auto r = std::to_chars(buf, buf + sizeof buf, part);
        sb.append(buf, r.ptr);
    }
    return sb;
}

std::string Data::GetKey(Prefix prefix, const std::string&, Parts keys) {
    return BuildKey(prefix, keys);
}

// The encryption of a key text; the same text always gives the same cipher
// text, so it is made once per key.
const std::string* Data::EncryptedKey(const std::string& plain_key) {
    if (!CipherReady()) return nullptr;
    auto it = encrypted_keys.find(plain_key);
    if (it != encrypted_keys.end()) return &it->second;
    auto enc = EncryptValue(plain_key);
    if (!enc) return nullptr;
    return &encrypted_keys.emplace(plain_key, std::move(*enc)).first->second;
}

// ---- Prefix level ----------------------------------------------------------

void Data::SetString(Prefix prefix, const std::string& value, Parts key_parts) {
    const std::string& key = BuildKey(prefix, key_parts);
    if (!IsEncrypt(prefix)) {
        SetString(key, value);
        return;
    }
    const std::string* ekey = EncryptedKey(key);
    auto evalue = ekey ? EncryptValue(value) : std::nullopt;
    if (!ekey || !evalue) return;  // warned by CipherReady
    SetString(*ekey, *evalue);
}

void Data::SetInt(Prefix prefix, int value, Parts key_parts) {
    SetString(prefix, engine::num::FormatInt(value), key_parts);
}

void Data::SetLong(Prefix prefix, int64_t value, Parts key_parts) {
    SetString(prefix, engine::num::FormatInt(value), key_parts);
}

void Data::SetFloat(Prefix prefix, float value, Parts key_parts) {
    SetString(prefix, engine::num::FormatFloat(value), key_parts);
}

std::string Data::GetString(Prefix prefix, const std::string& defaultValue, Parts key_parts) {
    const std::string& key = BuildKey(prefix, key_parts);
    if (!IsEncrypt(prefix)) return GetString(key, defaultValue);
    const std::string* ekey = EncryptedKey(key);
    if (!ekey) return defaultValue;
    std::string answer = GetString(*ekey, defaultValue);
    if (answer == defaultValue) return answer;
    auto plain = AES::Decrypt(answer, AES::a(), AES::b());
    if (!plain) {
        // A damaged or edited entry: the default, and the entry stays as it is.
        engine::Log::Warning("Data: stored value of " + GetKey(prefix, defaultValue, key_parts) +
                             " does not decrypt; using the default");
        return defaultValue;
    }
    return std::move(*plain);
}

int Data::GetInt(Prefix prefix, int defaultValue, Parts key_parts) {
    std::string text = GetString(prefix, engine::num::FormatInt(defaultValue), key_parts);
    int v = 0;
    if (engine::num::ParseInt(TrimBlanks(text), v)) return v;
    NotANumber(GetKey(prefix, "", key_parts), text);
    return defaultValue;
}

int64_t Data::GetLong(Prefix prefix, int64_t defaultValue, Parts key_parts) {
    std::string text = GetString(prefix, engine::num::FormatInt(defaultValue), key_parts);
    int64_t v = 0;
    if (engine::num::ParseInt64(TrimBlanks(text), v)) return v;
    NotANumber(GetKey(prefix, "", key_parts), text);
    return defaultValue;
}

float Data::GetFloat(Prefix prefix, float defaultValue, Parts key_parts) {
    std::string text = GetString(prefix, engine::num::FormatFloat(defaultValue), key_parts);
    float v = 0.0f;
    if (engine::num::ParseFloat(TrimBlanks(text), v)) return v;
    NotANumber(GetKey(prefix, "", key_parts), text);
    return defaultValue;
}

void Data::RemoveString(Prefix prefix, Parts key_parts) {
    const std::string& key = BuildKey(prefix, key_parts);
    if (!IsEncrypt(prefix)) {
        RemoveString(key);
        return;
    }
    if (const std::string* ekey = EncryptedKey(key)) RemoveString(*ekey);
}

std::optional<std::vector<std::string>> Data::GetSplitData(Prefix prefix, Parts key_parts) {
    std::string text = GetString(prefix, StrIgnore, key_parts);
    if (text == StrIgnore) return std::nullopt;
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(' ', start);
        if (at == std::string::npos) {
            pieces.emplace_back(text, start);
            break;
        }
        pieces.emplace_back(text, start, at - start);
        start = at + 1;
    }
    return pieces;
}

std::string Data::SetSplitData(std::span<const int> values) {
    split_sb.clear();
    char buf[16];
    for (int v : values) {
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        split_sb.append(buf, r.ptr);
        split_sb.push_back(' ');
    }
    return split_sb;
}

// ---- Raw level and deferred writes -----------------------------------------

void Data::SetString(const std::string& key, const std::string& value) {
    if (!deter_save) {
        PlayerPrefs::SetString(key, value);
        return;
    }
    auto [it, added] = deter_index.try_emplace(key, deter_queue.size());
    if (added) {
        deter_queue.push_back({key, Deter{value, false}});
    } else {
        deter_queue[it->second].second = Deter{value, false};
    }
}

void Data::RemoveString(const std::string& key) {
    if (!deter_save) {
        PlayerPrefs::DeleteKey(key);
        return;
    }
    auto [it, added] = deter_index.try_emplace(key, deter_queue.size());
    if (added) {
        deter_queue.push_back({key, Deter{{}, true}});
    } else {
        deter_queue[it->second].second = Deter{{}, true};
    }
}

std::string Data::GetString(const std::string& key, const std::string& defaultValue) {
    return PlayerPrefs::GetString(key, defaultValue);
}

void Data::SetDeter(bool value) {
    if (value) {
        deter_save = true;
        return;
    }
    deter_save = false;
    for (auto& [key, op] : deter_queue) {
        if (op.is_delete) {
            PlayerPrefs::DeleteKey(key);
        } else {
            PlayerPrefs::SetString(key, op.value);
        }
    }
    CleanDeterQueue();
}

bool Data::IsDeter() { return deter_save; }

void Data::CleanDeterQueue() {
    deter_queue.clear();
    deter_index.clear();
}

std::vector<std::pair<std::string, Data::Deter>> Data::DeterQueue() { return deter_queue; }

bool Data::Flush() { return PlayerPrefs::Flush(); }

void Data::DeleteAll() {
    PlayerPrefs::DeleteAll();
    // Queued operations belong to the store that is gone.
    CleanDeterQueue();
    Utils::Log("data deleted all");
}

bool Data::IsSigned() { return PlayerPrefs::IsSigned(); }

// ---- JSON copy -------------------------------------------------------------

std::string Data::ExportToJson() {
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& [key, value] : PlayerPrefs::ExportAll()) {
        entries.push_back({{"key", key}, {"value", value}});
    }
    nlohmann::json doc = {{"entries", std::move(entries)}};
    return doc.dump(4, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool Data::ParseCloudSaveData(const std::string& json, CloudSaveData& out, std::string* why) {
    auto fail = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded()) return fail("not JSON");
    if (!doc.is_object()) return fail("not a JSON object");
    auto it = doc.find("entries");
    if (it == doc.end() || !it->is_array()) return fail("no \"entries\" array");
    CloudSaveData data;
    data.entries.reserve(it->size());
    for (const auto& e : *it) {
        if (!e.is_object()) return fail("an entry is not an object");
        auto k = e.find("key");
        auto v = e.find("value");
        if (k == e.end() || !k->is_string() || v == e.end() || !v->is_string()) {
            return fail("an entry lacks a text \"key\" or \"value\"");
        }
        data.entries.push_back({k->get<std::string>(), v->get<std::string>()});
    }
    out = std::move(data);
    return true;
}

bool Data::ImportFromJson(const std::string& json) {
    CloudSaveData data;
    std::string why;
    if (!ParseCloudSaveData(json, data, &why)) {
        engine::Log::Warning("Data::ImportFromJson() " + why + "; store left as it was");
        return false;
    }
    if (data.entries.empty()) {
        engine::Log::Warning("Data::ImportFromJson() no entries; store left as it was");
        return false;
    }
    PlayerPrefs::DeleteAll();
    CleanDeterQueue();
    for (const auto& e : data.entries) PlayerPrefs::SetString(e.key, e.value);
    return true;
}
