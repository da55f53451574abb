/*
 * Reads and writes game values through PlayerPrefs under keys made of a prefix name and integer
 * parts. The prefix-level calls build the key, encrypt key and value when the prefix is marked for
 * it, and hand the result to the raw calls of the same name; numbers travel as text. While
 * deferral is on, raw writes and deletions wait in a queue until SetDeter(false) replays them,
 * whereas reads go straight to PlayerPrefs and do not show what is queued. The JSON calls copy out
 * or replace the whole store in its stored form.
 */
#include "core/Data.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "core/AES.h"
#include "core/DataHelpers.h"
#include "core/PlayerPrefs.h"
#include "core/Utils.h"
#include "engine/Application.h"
#include "engine/Cipher.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/Number.h"
#include "engine/Time.h"

// ---- Key texts -------------------------------------------------------------

const std::string& Data::PrefixName(Prefix prefix) {
    static const auto names = [] {
        std::array<std::string, static_cast<size_t>(Prefix::Max)> n;
        for (size_t i = 0; i < n.size(); ++i) n[i] = kPrefixNames[i];
        return n;
    }();
    static const std::string none;
    // The cast turns a negative value into a huge index, so one bound check catches both ends and
    // yields the empty name.
    auto i = static_cast<size_t>(prefix);
    return i < names.size() ? names[i] : none;
}

bool Data::IsEncrypt(Prefix prefix) {
    auto i = static_cast<size_t>(prefix);
    return i < kEncryptedMask.size() && kEncryptedMask[i];
}

// Returns a reference to the shared buffer sb, so the text holds only until the next BuildKey;
// GetKey gives a copy for callers that must keep it. Parts 3 and 12 are appended in that order,
// each after StrUnderBar.
std::string& Data::BuildKey(Prefix prefix, Parts keys) {
    sb.clear();
    sb.append(PrefixName(prefix));
    // The longest int text, -2147483648, takes 11 characters, so to_chars cannot run out of room
    // and its error code is not checked.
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
    // A failure is not stored in the map, so the next call for this key tries again.
    if (!enc) return nullptr;
    return &encrypted_keys.emplace(plain_key, std::move(*enc)).first->second;
}

// Whether a stored key is an encrypted one of this build: Base64 of whole
// cipher blocks that decrypts to the name of an encrypted prefix.
namespace {
bool LooksEncrypted(const std::string& key) {
    // One 16-byte cipher block makes 24 Base64 characters, the shortest text that can pass; the
    // length tests spare ordinary keys the decoding.
    if (key.size() < 24 || key.size() % 4 != 0) return false;
    auto bytes = engine::cipher::Base64Decode(key);
    return bytes && !bytes->empty() && bytes->size() % 16 == 0;
}
bool IsEncryptedKeyText(const std::string& plain) {
    for (auto p : kEncrypted) {
        const std::string& name = Data::PrefixName(p);
        // The name must be the whole text or be followed by an underscore, so a longer name that
        // merely begins with the same letters does not match.
        if (plain.compare(0, name.size(), name) == 0 && (plain.size() == name.size() || plain[name.size()] == '_'))
            return true;
    }
    return false;
}
}  // namespace

// Judges the key tables by the store itself: one key that decrypts to a known encrypted prefix
// settles it as true. False needs at least three encrypted-looking keys with none readable; two
// such keys still give true. On false the store is put on hold with the reason, and the warning is
// logged only if it was not held already.
bool Data::CheckKeyTables() {
    constexpr int kSeveral = 3;
    if (!CipherReady()) return true;
    int encrypted = 0;
    for (const auto& [key, value] : PlayerPrefs::ExportAll()) {
        if (!LooksEncrypted(key)) continue;
        auto plain = AES::Decrypt(key, AES::a(), AES::b());
        if (plain && IsEncryptedKeyText(*plain)) return true;
        ++encrypted;
    }
    if (encrypted < kSeveral) return true;
    const std::string why = "none of the " + std::to_string(encrypted) +
                            " encrypted entries decrypts with the key tables of settings/store.json; the save was "
                            "written with other tables and is kept as it is (this run starts from defaults and is "
                            "not saved)";
    if (!PlayerPrefs::IsHeld()) engine::Log::Warning("Data: " + why);
    PlayerPrefs::Hold(why);
    return false;
}

// ---- Prefix level ----------------------------------------------------------

void Data::SetString(Prefix prefix, const std::string& value, Parts key_parts) {
    const std::string& key = BuildKey(prefix, key_parts);
    if (!IsEncrypt(prefix)) {
        SetString(key, value);
        return;
    }
    // Key and value are both encrypted before anything is stored, so a failure of either leaves
    // the old entry untouched.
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
    // An absent entry comes back as the caller's plain default, which must not go through
    // decryption.
    if (answer == defaultValue) return answer;
    auto plain = AES::Decrypt(answer, AES::a(), AES::b());
    if (!plain) {
        // A damaged or edited entry: the default, and the entry stays as it is.
        const std::string name = GetKey(prefix, defaultValue, key_parts);
        engine::Log::Warning("Data: stored value of " + name + " does not decrypt; using the default");
        Damaged(name);
        return defaultValue;
    }
    return std::move(*plain);
}

namespace {
bool ParseNumber(std::string_view s, int& out) { return engine::num::ParseInt(s, out); }
bool ParseNumber(std::string_view s, int64_t& out) { return engine::num::ParseInt64(s, out); }
bool ParseNumber(std::string_view s, float& out) { return engine::num::ParseFloat(s, out); }

// A stored number; the default when it is absent or does not read (then warned).
template <typename T>
T GetNumber(Data::Prefix prefix, T defaultValue, Data::Parts key_parts) {
    // The default is passed down as text, so an absent or undecryptable entry comes back as that
    // text and is parsed like a stored one.
    std::string fallback;
    if constexpr (std::is_floating_point_v<T>) fallback = engine::num::FormatFloat(defaultValue);
    else fallback = engine::num::FormatInt(defaultValue);
    std::string text = Data::GetString(prefix, fallback, key_parts);
    T v{};
    if (ParseNumber(TrimBlanks(text), v)) return v;
    NotANumber(Data::GetKey(prefix, "", key_parts));
    return defaultValue;
}
}  // namespace

int Data::GetInt(Prefix prefix, int defaultValue, Parts key_parts) {
    return GetNumber(prefix, defaultValue, key_parts);
}

int64_t Data::GetLong(Prefix prefix, int64_t defaultValue, Parts key_parts) {
    return GetNumber(prefix, defaultValue, key_parts);
}

float Data::GetFloat(Prefix prefix, float defaultValue, Parts key_parts) {
    return GetNumber(prefix, defaultValue, key_parts);
}

void Data::RemoveString(Prefix prefix, Parts key_parts) {
    const std::string& key = BuildKey(prefix, key_parts);
    if (!IsEncrypt(prefix)) {
        RemoveString(key);
        return;
    }
    // The stored key is the cipher text, so the plain key would find nothing; without a cipher the
    // call does nothing.
    if (const std::string* ekey = EncryptedKey(key)) RemoveString(*ekey);
}

std::optional<std::vector<std::string>> Data::GetSplitData(Prefix prefix, Parts key_parts) {
    // StrIgnore serves as the mark for "no value": an absent entry and one that does not decrypt
    // both end as nullopt, which callers can tell from a list that was stored.
    std::string text = GetString(prefix, StrIgnore, key_parts);
    if (text == StrIgnore) return std::nullopt;
    return SplitBlanks(text);
}

// Only builds the text and stores nothing. Values 3 and 10 give "3 10 " with a trailing blank, and
// an empty span gives an empty string.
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
    // The index maps a key to its slot in the queue, and the queue size is the slot a new key will
    // get. Writing keys A, B, then A again leaves two slots: A keeps slot 0 with the newer value.
    // Queue and index must therefore change together.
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
        // A deletion takes over the slot of a queued write, and a later write takes it back, so
        // only the last operation on a key is replayed.
        deter_queue[it->second].second = Deter{{}, true};
    }
}

std::string Data::GetString(const std::string& key, const std::string& defaultValue) {
    return PlayerPrefs::GetString(key, defaultValue);
}

// Switching on keeps whatever is already queued. Switching off applies the queue in slot order and
// empties it. Calls do not nest: a single false ends the deferral however many times true was
// given. Writing the save file remains a separate step, Flush.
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

// Returns a copy, so changing the result does not affect the pending operations.
std::vector<std::pair<std::string, Data::Deter>> Data::DeterQueue() { return deter_queue; }

bool Data::Flush() { return PlayerPrefs::Flush(); }

// Deferral itself is left as it was: if it was on, later writes keep queuing.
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
    // Encrypted entries go out still encrypted, and queued operations are not included.
    for (const auto& [key, value] : PlayerPrefs::ExportAll()) {
        entries.push_back({{"key", key}, {"value", value}});
    }
    nlohmann::json doc = {{"entries", std::move(entries)}};
    // The replace handler substitutes invalid UTF-8 in a stored text; the default handler would
    // throw.
    return doc.dump(4, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The result is collected in a local and moved to out only at the end, so any failure leaves out
// unchanged. The reason is written only when why is given.
bool Data::ParseCloudSaveData(const std::string& json, CloudSaveData& out, std::string* why) {
    auto fail = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    // With exceptions switched off, a syntax error gives a discarded value, which has to be tested
    // before the other checks.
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
    // A well-formed file with an empty array would otherwise replace the store with nothing.
    if (data.entries.empty()) {
        engine::Log::Warning("Data::ImportFromJson() no entries; store left as it was");
        return false;
    }
    // One step: the new file replaces the old by rename, then the memory
    // follows; there is never a moment without a save file.
    PlayerPrefs::Table table;
    // When a key appears twice in the file, the later entry wins.
    for (auto& e : data.entries) table.insert_or_assign(std::move(e.key), std::move(e.value));
    // A failed replacement returns before the queue is touched, so pending writes and the deferral
    // state survive it.
    if (!PlayerPrefs::ReplaceAll(std::move(table))) return false;
    // Queued writes belong to the store that was replaced.
    CleanDeterQueue();
    // Must follow the clearing: with the queue still filled, this call would replay the old writes
    // over the imported store.
    SetDeter(false);
    return true;
}
