/*
 * Gives the state record's sources one set of prefix tables, cipher wrappers, text splitters and
 * range checks, so that they read stored values alike. The parsing helpers only report success or
 * failure, while Held, Enumerated and Finite replace an unusable value, log a warning and pass the
 * key to Damaged. That replacement is only returned to the caller; the stored entry is not
 * rewritten here. The using directive at the end lets including sources call the helpers
 * unqualified.
 */
#pragma once
// Tables and helpers shared by the state record's source files.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/AES.h"
#include "core/Data.h"
#include "core/PlayerPrefs.h"
#include "core/Utils.h"
#include "engine/Log.h"
#include "engine/Number.h"

using Nimbrel::PlayerPrefs;

namespace data_detail {

// The position in this list must match the value in Data::Prefix. The assertion below catches a
// missing or extra name, but not two names that were swapped.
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

// Built at compile time from the list above, so asking whether a prefix is encrypted is one array
// lookup by its enum value.
constexpr auto kEncryptedMask = [] {
    std::array<bool, static_cast<size_t>(Data::Prefix::Max)> m{};
    for (auto p : kEncrypted) m[static_cast<size_t>(p)] = true;
    return m;
}();

inline bool CipherReady() {
    AES::Init();
    if (AES::IsReady()) return true;
    // Shared by all callers in the program, so the warning appears once however many entries meet
    // the missing cipher.
    static bool warned = false;
    if (!warned) {
        warned = true;
        engine::Log::Warning("Data: store cipher unavailable; encrypted entries are left as stored");
    }
    return false;
}

// The result is optional, so a caller has to test it before storing the text.
inline std::optional<std::string> EncryptValue(const std::string& plain) {
    return AES::Encrypt(plain, AES::a(), AES::b());
}

// The blank-separated fields of a stored value; an empty field where two
// blanks meet or at either end.
inline std::vector<std::string> SplitBlanks(const std::string& text) {
    // Only the space character separates. "a  b" gives "a", "" and "b", and an empty text gives
    // one empty field, so the result is never an empty list.
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(' ', start);
        if (at == std::string::npos) {
            pieces.emplace_back(text, start);
            return pieces;
        }
        pieces.emplace_back(text, start, at - start);
        start = at + 1;
    }
}

// An entry the game cannot use: the save file as it was read is copied
// aside before anything is written over it.
inline void Damaged(const std::string& key) { PlayerPrefs::KeepDamaged("entry " + key + " cannot be used"); }

// A stored number that does not read: the caller takes its default and the
// entry stays as it is.
inline void NotANumber(const std::string& key) {
    engine::Log::Warning("Data: stored value of " + key + " is not a number; using the default");
    Damaged(key);
}

// The result is a view into the argument and must not outlive the text behind it. Text made only
// of blanks gives an empty view.
inline std::string_view TrimBlanks(std::string_view s) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    size_t b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}


constexpr int kNodeFixedFields = static_cast<int>(Data::NodeData::Index::EdgeBase);
// The assertion below holds the number of names to TypeCount; it does not check their order.
constexpr const char* kNodeTypeNames[] = {"Passage", "Ground", "Entrance", "Molehill",
                                          "MolehillConnect", "Indoor"};
static_assert(std::size(kNodeTypeNames) == Data::NodeData::TypeCount);

inline int AreaNo(Data::Area::Type a) { return static_cast<int>(a); }

// The upper bound is exclusive: 5 is outside 0..5 here, whereas Held accepts its upper bound.
inline bool InRange(int v, int lo, int hi_excl) { return v >= lo && v < hi_excl; }

inline bool ParseField(const std::string& s, int& out) { return engine::num::ParseInt(s, out); }

// `out` may already have been written when this returns false, so use it only after success.
inline bool ParseFinite(const std::string& s, float& out) {
    return engine::num::ParseFloat(s, out) && std::isfinite(out);
}

// Clamping happens in 64 bits before narrowing: 5000000000 with a limit of 100 gives 100, while
// narrowing first would wrap to 705032704. `lo` must not exceed `hi`.
inline int ClampInt(int64_t v, int lo, int hi) { return static_cast<int>(std::clamp<int64_t>(v, lo, hi)); }

inline std::string Num(int64_t v) { return engine::num::FormatInt(v); }

// A stored number held to a range; the entry itself stays as it is.
inline int Held(const char* key, int value, int lo, int hi) {
    // Both bounds are allowed. With 0..10, a stored 12 is used as 10 and reported, while 10 passes
    // silently.
    if (value >= lo && value <= hi) return value;
    int held = std::clamp(value, lo, hi);
    Utils::Warning(std::string("Data: ") + key + " is outside " + Num(lo) + ".." +
                   Num(hi) + "; using " + Num(held));
    Damaged(key);
    return held;
}

// A stored enumeration value, or its default when outside the enumeration.
inline int Enumerated(const std::string& key, int value, int lo, int hi_excl, int fallback) {
    // An invalid value goes to the fallback, not to the nearest bound, since neighbouring
    // enumeration values need not be alike. The fallback itself is not checked against the range.
    if (InRange(value, lo, hi_excl)) return value;
    Utils::Warning("Data: " + key + " is not a valid value; using " + Num(fallback));
    Damaged(key);
    return fallback;
}

inline float Finite(const char* key, float value, float fallback) {
    // NaN and both infinities are replaced. A range clamp would not do, because comparisons with
    // NaN are false and would let it through.
    if (std::isfinite(value)) return value;
    Utils::Warning(std::string("Data: ") + key + " is not a finite number; using " +
                   engine::num::FormatFloat(fallback));
    Damaged(key);
    return fallback;
}

// `month` must be 1 to 12, because it indexes the table as month - 1. February has 29 days in
// 2000, which 400 divides, but 28 in 1900.
inline int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

inline Data::Lang LangOfSystem(const std::string& tag) {
    std::string t;
    // Lower case and '_' give one spelling to compare: "zh-Hant-TW" becomes "zh_hant_tw".
    for (char c : tag) t.push_back(c == '-' ? '_' : static_cast<char>(std::tolower(c)));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    auto starts = [&](std::string_view p) { return t.rfind(p, 0) == 0; };
    if (starts("ja")) return Data::Lang::Ja;
    if (starts("zh")) {
        // The region or script may stand anywhere in the tag, hence find and not a prefix test. A
        // bare "zh" has none of these marks and gives Zh_cn.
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
    // Any other tag, including an empty one, gives English.
    return Data::Lang::En;
}


}  // namespace data_detail

using namespace data_detail;
