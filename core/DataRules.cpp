/*
 * Holds the rules by which the player's state changes: acorns, hunger, sleep, abilities, items,
 * clothes, flags, settings and the daily reset. A setter puts its value in memory and at once
 * writes the matching store entry, so no separate save step is needed. Setters refuse a bad item
 * kind, hindrance or language with a warning and change nothing. The daily part starts at SetDate,
 * which runs NewDay when the calendar day has changed.
 */
#include "core/Data.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/AES.h"
#include "core/DataHelpers.h"
#include "core/PlayerPrefs.h"
#include "core/Utils.h"
#include "engine/Application.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/Number.h"
#include "engine/Time.h"
#include "services/WebMediator.h"
#include "world/Mole.h"

// ---- Acorns, stomach, sleep, pose ------------------------------------------

int Data::GetAcorn() const { return status.acorn.val(); }

// The balance and the lifetime total have separate limits. With room for 5 more acorns, adding 20
// raises the balance by 5 but the total by 20, as long as the total is below its own limit. The
// sum is made in 64 bits so that it cannot overflow before the clamp.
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

// Returns 0 if the balance covered the value, otherwise the shortage as a negative number. Taking
// 50 from 30 empties the balance and returns -20, so a caller that wants all or nothing must
// compare with GetAcorn first.
int Data::DelAcorn(int value) {
    int64_t rest = static_cast<int64_t>(status.acorn.val()) - value;
    int next = ClampInt(rest, 0, Status::AcornMax);
    status.acorn.val(next);
    SetInt(Prefix::ACORN, next);
    return rest >= 0 ? 0 : ClampInt(rest, std::numeric_limits<int>::min(), 0);
}

// The reward grows with the lifetime total in steps of 120: below 600 it is 50, a total of 1000
// gives 8 steps and so 80, and from 2400 on it stays at 200.
int Data::GetRewardAcorn() const {
    int t = status.total_acorn.val() / 120;
    if (t < 5) return 50;
    if (t < 20) return t * 10;
    return 200;
}

void Data::SetBonus(BonusType bonus, float reminder_time) {
    status.bonus = bonus;
    status.bonus_time = reminder_time;
    SetEnum(Prefix::BONUS, bonus);
    SetFloat(Prefix::BONUS_TIME, reminder_time);
}

void Data::AddStomach(int value) {
    status.stomach = ClampInt(static_cast<int64_t>(status.stomach) + value, 0, Status::StomachMax);
    SetInt(Prefix::STOMACH, status.stomach);
}

// Stops at 0 and, unlike DelAcorn, does not report a shortage.
void Data::DelStomach(int value) {
    status.stomach = ClampInt(static_cast<int64_t>(status.stomach) - value, 0, Status::StomachMax);
    SetInt(Prefix::STOMACH, status.stomach);
}

void Data::SetStomachTime(float time) {
    status.stomach_time = time;
    SetFloat(Prefix::STOMACH_TIME, time);
}

// Stores the start of the sleep and not its length. An offset of 60 puts the start a minute into
// the past, as if the mole had already slept that long.
void Data::SetSleepingTime(int offset_sec) {
    status.sleeping_time = engine::Clock::NowTicks() - static_cast<int64_t>(offset_sec) * _1000msec;
    SetLong(Prefix::SLEEPING, status.sleeping_time);
}

void Data::ClearSleepingTime() {
    status.sleeping_time = 0;
    SetLong(Prefix::SLEEPING, 0);
}

// Relies on ClearSleepingTime writing 0, which stands for being awake.
bool Data::IsSleeping() const { return status.sleeping_time > 0; }

// Without a transform nothing is saved and the last pose stays. If there is no "contents" child, a
// scale of 1 is used.
void Data::SetMole(const Mole& mole) {
    const engine::Object* t = mole.transform();
    if (!t) return;
    const engine::Object* contents = t->Find("contents");
    engine::Vec3 s = contents ? contents->localScale() : engine::Vec3{1.0f, 1.0f, 1.0f};
    SetMole(t->localEulerZ(), {s.x, s.y});
}

// Adding 360 before the remainder makes small negative angles positive: -90 becomes 270, and 450
// becomes 90. A result that is not finite is replaced by 0, because converting it to int is
// undefined. The store takes whole numbers for the scale, so 1 and -1 survive a reload while a
// fraction is cut off.
void Data::SetMole(float angle, engine::Vec2 scale) {
    float turned = angle + 360.0f;
    status.angle = std::isfinite(turned) ? static_cast<int>(std::fmod(turned, 360.0f)) : 0;
    status.scale = scale;
    SetInt(Prefix::ANGLE, status.angle);
    SetInt(Prefix::SCALE_X, static_cast<int>(scale.x));
    SetInt(Prefix::SCALE_Y, static_cast<int>(scale.y));
}

// This and the five setters below each write one id of the mole's path. None shifts the others, so
// a caller that moves the mole on must set each id that changes.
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

// Read by GetNextExp with the ability's number and then the level: Speed at level 0 costs 3, at
// level 3 it costs 10. The rows must follow the order of Ability::Type.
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

// Returns 0 with a warning for an unknown ability and also at LevelMax, which lies one past the
// last column.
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

// The base falls with depth and the nail level adds to it, up to NailMax. A depth outside the
// table is moved to the nearest end, so 6 is taken as 5.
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

// Level 0 must give no range at all, so it returns before SmellBase is added.
float Data::Ability::GetSmell() const {
    if (smell == 0) return 0.0f;
    return std::min(static_cast<float>(smell) * SmellMoleRange + SmellBase, SmellMax);
}

// Converts the capped range back into steps of SmellMoleRange, so SmellBase and SmellMax shape
// this number too.
int Data::Ability::GetMoleRange() const { return static_cast<int>(GetSmell() * (1.0f / SmellMoleRange)); }

// The three shares must add up to 100 at every level, so change them together. Level 1 gives 94, 4
// and 2; level 10 gives 67, 22 and 11. Level 0 is a separate case with plain acorns only.
int Data::Ability::GetAcornPer() const { return acorn == 0 ? 100 : 97 - 3 * acorn; }
int Data::Ability::GetSilverAcornPer() const { return acorn == 0 ? 0 : 2 * acorn + 2; }
int Data::Ability::GetGoldAcornPer() const { return acorn == 0 ? 0 : acorn + 1; }

// Uses its own factor and no upper limit, so it is not the speed from GetSpeed in another unit.
// With English set, the value is multiplied by MphCoef.
float Data::Ability::GetSpeedValue(const Data& data) const {
    float v = static_cast<float>(speed) * 0.15f + SpeedBase;
    if (data.settings.lang == Lang::En) v *= MphCoef;
    return Utils::Ceil4rd(v);
}

// Depends on the nail level alone: neither the depth nor NailMax from GetDigSpeed enters. Level 10
// gives 0.02 before the language factor and the rounding.
float Data::Ability::GetDiggingSpeedValue(const Data& data) const {
    float v = static_cast<float>(nail) * 0.001f + 0.01f;
    if (data.settings.lang == Lang::En) v *= MphCoef;
    return Utils::Ceil4rd(v);
}

// Takes the level as given; the limit is kept by Levelup.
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

// Raises the level by one and stays at LevelMax once there. Nothing is paid here, so the caller
// has to look up the price and charge it. Type None is passed over without a warning.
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
bool HindranceInRange(HindranceType type, const char* op) {
    if (InRange(static_cast<int>(type), 0, Data::HindranceCount)) return true;
    Utils::Warning(std::string("Data::") + op + ": no hindrance " + Num(static_cast<int>(type)) + "; ignored");
    return false;
}
}  // namespace

// The order of these six fields is the stored format, so whatever reads an item back must split it
// the same way.
std::string Data::ItemData::ToText() const {
    return Num(static_cast<int>(territory_type)) + " " + Num(achieved) + " " + Num(exist) + " " +
           engine::num::FormatFloat(pos.x) + " " + engine::num::FormatFloat(pos.y) + " " + Num(attention);
}

// Does not check the kind, so callers must do that first. The whole record is rewritten even if
// one field changed.
void Data::SaveItem(int type) { SetString(Prefix::ITEM, items[static_cast<size_t>(type)].ToText(), {type}); }

bool Data::HasItem(int type) const {
    return ItemInRange(type, "HasItem") && items[static_cast<size_t>(type)].achieved == 1;
}

// A second call for the same item does nothing and writes nothing. achieved_items must be updated
// together with the flag, because IsFirstCompleted counts that set and not the records.
void Data::AddItem(int type) {
    if (!ItemInRange(type, "AddItem")) return;
    ItemData& item = items[static_cast<size_t>(type)];
    if (item.achieved != 0) return;
    item.achieved = 1;
    achieved_items.insert(type);
    SaveItem(type);
}

// The three gold rewards do not count towards completion: with 12 items owned, one of them
// GoldClock, the count is 11. The test amounts to count >= FirstCompleted.
bool Data::IsFirstCompleted() const {
    int count = static_cast<int>(achieved_items.size());
    for (auto reward : {ItemType::GoldClock, ItemType::GoldHelmet, ItemType::GoldSuit}) {
        count -= static_cast<int>(achieved_items.count(static_cast<int>(reward)));
    }
    return count > ItemData::FirstCompleted - 1;
}

// Accepts -1 as well as the territories 0 to Max - 1.
void Data::SetItemTerritory(int type, TerritoryType territory_type) {
    if (!ItemInRange(type, "SetItemTerritory")) return;
    int t = static_cast<int>(territory_type);
    if (!InRange(t, -1, static_cast<int>(TerritoryType::Max))) {
        Utils::Warning("Data::SetItemTerritory: no territory " + Num(t) + "; ignored");
        return;
    }
    items[static_cast<size_t>(type)].territory_type = territory_type;
    SaveItem(type);
}

// The position is rounded in memory too, not just in the text. Whether the item was achieved is
// left alone.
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

// Takes the item off the map only: its position and its achieved flag stay as they were.
void Data::RemoveItem(int type) {
    if (!ItemInRange(type, "RemoveItem")) return;
    items[static_cast<size_t>(type)].exist = 0;
    SaveItem(type);
}

namespace {
// Unlike ItemInRange this lets -1 through, so a clothes slot can hold no item kind.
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

// Passing -1 gives true while at least one slot holds -1.
bool Data::IsWearing(int type) const {
    return type == clothes.head || type == clothes.body || type == clothes.arm;
}

// An unknown flag reads as not achieved, without the warning that SetAchieved gives.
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

void Data::ChkHindrance(HindranceType type) {
    if (!HindranceInRange(type, "ChkHindrance")) return;
    int t = static_cast<int>(type);
    chk_hindrances[static_cast<size_t>(t)] = 1;
    SetInt(Prefix::CHK_HINDRANCE, 1, {t});
}

// Kept apart from chk_hindrances and checked_map_hindrances: setting a flag in one table does not
// change the other two.
void Data::SetMapHindrance(HindranceType type) {
    if (!HindranceInRange(type, "SetMapHindrance")) return;
    int t = static_cast<int>(type);
    map_hindrances[static_cast<size_t>(t)] = 1;
    SetInt(Prefix::MAP_HINDRANCE, 1, {t});
}

// The only hindrance flag here that can be switched off again, since the value comes from the
// caller.
void Data::CheckedMapHindrance(HindranceType type, int onoff) {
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

// Adds to the stored total and does not replace it: with 100 held, passing 20 gives 120.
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

// Goes to the store only; no field in memory is updated.
void Data::SetBuildVersion() { SetInt(Prefix::BUILD_VERSION, WebMediator::GetBuildVersion()); }

std::string Data::DateText(int64_t ticks) {
    auto d = engine::Clock::ToDateTime(ticks);
    return Num(d.year) + StrUnderBar + Num(d.month) + StrUnderBar + Num(d.day);
}

// Reads the text of DateText, such as 2024_3_7. Exactly three numbers are needed, and the day must
// exist in its month, so 2023_2_29 is refused.
std::optional<int64_t> Data::ParseDate(const std::string& text) {
    int parts[3] = {0, 0, 0};
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        size_t at = text.find('_', start);
        // The first two pieces must be followed by an underscore and the third must not, which
        // rejects both 2024_3 and 2024_3_7_1.
        if ((i < 2) != (at != std::string::npos)) return std::nullopt;
        std::string_view piece = std::string_view(text).substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (!engine::num::ParseInt(piece, parts[i])) return std::nullopt;
        start = at + 1;
    }
    const int y = parts[0], m = parts[1], d = parts[2];
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return std::nullopt;
    return engine::Clock::FromDateTime(y, m, d);
}

// Memory keeps the exact moment, while the store gets only the day.
void Data::SetPlayDate() {
    settings.play_date = engine::Clock::NowTicks();
    std::string text = DateText(settings.play_date);
    SetString(Prefix::PLAY_DATE, text);
    Utils::Log("Data: PLAY_DATE written");
}

// Compares date with today and starts a new day if they differ; it does not store date itself.
// Calendar days count, not hours, so two minutes across midnight are enough. Returns true if a new
// day was started, and false for a date of 0 or less.
bool Data::SetDate(int64_t date) {
    if (date <= 0) return false;
    auto then = engine::Clock::ToDateTime(date);
    auto now = engine::Clock::ToDateTime(engine::Clock::NowTicks());
    if (then.year == now.year && then.month == now.month && then.day == now.day) return false;
    NewDay();
    return true;
}

// SetPlayDate belongs to the reset: with the old date left in place, the next SetDate would count
// the same day as another login.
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

// Brings the confirmed number up to the login total. A difference between the two means there is a
// login still to be confirmed, and when they are equal nothing is written.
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

// Keeps the current moment in clock ticks, hence the 64-bit SetLong.
void Data::SetAcornVideoTime() {
    settings.acorn_video_time = engine::Clock::NowTicks();
    SetLong(Prefix::VIDEO_ACORN_TIME, settings.acorn_video_time);
}

void Data::SetWakeupVideoCount(int count) {
    settings.wakeup_video_count.val(std::clamp(count, 0, Settings::VideoLimit));
    SetInt(Prefix::VIDEO_WAKEUP, count);
}
