/*
 * Turns the save between a map in memory and one text of "key : value" entries joined by " ; ".
 * The first operation that needs the data runs Load, which tries the encrypted legacy file, falls
 * back to the plain one and passes the text to Parse. Edits touch the static map and raise
 * hashTableChanged; Flush then serializes the map, writes the plain file and afterwards drops the
 * legacy one. Damage found on reading leads to a .bad copy beside the source, and when no copy can
 * be made a hold makes Flush refuse. All this state is static and no method locks it.
 */
#include "core/PlayerPrefs.h"

#include <cstring>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/AES.h"
#include "engine/Application.h"
#include "engine/Cipher.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace Nimbrel {

bool PlayerPrefs::loaded = false;
bool PlayerPrefs::sealed = false;
PlayerPrefs::Table PlayerPrefs::playerPrefsHashtable;
// The pending-write mark: edits raise it, and Flush does nothing while it is down.
bool PlayerPrefs::hashTableChanged = false;
std::string PlayerPrefs::fileName;
std::string PlayerPrefs::secureFileName;
bool PlayerPrefs::wasEncrypted = false;
std::string PlayerPrefs::serializedOutput;
std::string PlayerPrefs::load_error;
// Non-empty means the store is held. The text doubles as the reason that gets logged.
std::string PlayerPrefs::hold_reason;
// Set once a hold has been logged by KeepDamaged or Flush, so repeated flushes do not fill the
// log.
bool PlayerPrefs::hold_warned = false;
// Set when a legacy file could be neither decrypted nor moved aside. It stops Flush from deleting
// that file, whose contents never reached the map.
bool PlayerPrefs::legacy_kept = false;
std::string PlayerPrefs::flush_error;
std::string PlayerPrefs::source_path;
std::string PlayerPrefs::source_bytes;
bool PlayerPrefs::copied_aside = false;

namespace {

constexpr std::string_view EntrySep = " ; ";
constexpr std::string_view PairSep = " : ";
constexpr std::string_view Bom = "\xEF\xBB\xBF";
// Damaged pieces reported one by one before the rest are only counted.
constexpr int MaxPieceWarnings = 10;

// Builders reused by every escape and un-escape.
std::string sbEscape;
std::string sb_sp;

// The first " ; " (mid ';') or " : " (mid ':') at or after `pos`. Looks for
// the rare middle character rather than the blank, which row texts are full of.
size_t FindSep(std::string_view text, size_t pos, char mid) {
    // A separator starts with a blank, so its middle character is at pos + 1 at the earliest. In
    // "a : b" from 0 the colon is hit at 2, both neighbours are blanks, and 1 is returned.
    size_t i = pos + 1;
    while (i + 1 < text.size()) {
        // The last character is left out of the search because a hit must have a character after
        // it for the check of text[i + 1].
        const void* hit = std::memchr(text.data() + i, mid, text.size() - 1 - i);
        if (!hit) return std::string_view::npos;
        i = static_cast<size_t>(static_cast<const char*>(hit) - text.data());
        if (text[i - 1] == ' ' && text[i + 1] == ' ') return i - 1;
        ++i;
    }
    return std::string_view::npos;
}

bool NeedsEscape(std::string_view s) {
    // An empty view may carry a null data pointer, which memchr must not be given even for a
    // length of zero.
    if (s.empty()) return false;
    return std::memchr(s.data(), ':', s.size()) || std::memchr(s.data(), ';', s.size()) ||
           std::memchr(s.data(), '\\', s.size());
}

// With ':' and ';' always preceded by a backslash, a text that contains " ; " is stored as " \; ",
// which FindSep does not take for a separator.
void AppendEscaped(std::string& out, std::string_view s) {
    if (!NeedsEscape(s)) {
        out.append(s);
        return;
    }
    for (char c : s) {
        if (c == ':' || c == ';' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
}

// One left-to-right pass replacing every non-overlapping `from` by `to`.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    size_t at = s.find(from);
    if (at == std::string::npos) return;
    sb_sp.clear();
    size_t start = 0;
    while (at != std::string::npos) {
        sb_sp.append(s, start, at - start);
        sb_sp.append(to);
        start = at + from.size();
        at = s.find(from, start);
    }
    sb_sp.append(s, start, std::string::npos);
    // The swap hands the result to the caller's string and leaves the old storage in sb_sp for the
    // next call.
    s.swap(sb_sp);
}

// In written text each ';' and ':' has a backslash of its own, so the first two passes strip
// exactly that one and leave the other backslashes in pairs for the last pass. The value a\;b is
// stored as a\\\;b, becomes a\\;b after the first pass and a\;b after the last.
std::string Unescape(std::string_view s) {
    std::string out(s);
    if (s.empty() || !std::memchr(s.data(), '\\', s.size())) return out;
    ReplaceAll(out, "\\;", ";");
    ReplaceAll(out, "\\:", ":");
    ReplaceAll(out, "\\\\", "\\");
    return out;
}

// The names of the copies kept beside `path`, oldest first.
constexpr int MaxCopiesAside = 100;
// For PlayerPrefs.txt the names run PlayerPrefs.txt.bad, PlayerPrefs.txt.1.bad and so on up to
// PlayerPrefs.txt.99.bad.
std::string CopyName(const std::string& path, int i) {
    return i == 0 ? path + ".bad" : path + "." + std::to_string(i) + ".bad";
}

// The first free copy name beside `path`; empty when every name is taken,
// since a kept copy is never replaced.
std::string AsideName(const std::string& path) {
    for (int i = 0; i < MaxCopiesAside; ++i) {
        std::string name = CopyName(path, i);
        if (!engine::files::Present(name)) return name;
    }
    return {};
}

// Whether one of the kept copies already holds `bytes`.
bool HasCopyAside(const std::string& path, const std::string& bytes) {
    for (int i = 0; i < MaxCopiesAside; ++i) {
        std::string name = CopyName(path, i);
        // A gap does not end the search: a copy deleted by hand may be followed by later ones that
        // still count.
        if (!engine::files::Exists(name)) continue;
        if (engine::files::ReadAll(name) == bytes) return true;
    }
    return false;
}

// False means the file is still at its old path, so the caller has to protect it from later
// deletion.
bool MoveAside(const std::string& path, const std::string& why) {
    std::string aside = AsideName(path);
    if (aside.empty()) {
        engine::Log::Warning("PlayerPrefs: " + why + "; left in place: " + std::to_string(MaxCopiesAside) +
                             " copies are kept beside it already");
        return false;
    }
    if (engine::files::RenameNew(path, aside)) {
        engine::Log::Warning("PlayerPrefs: " + why + "; moved aside to " + aside);
        return true;
    }
    engine::Log::Warning("PlayerPrefs: " + why + "; could not move it aside to " + aside);
    return false;
}

std::string ReadSettingsLegacyLiteral() {
    auto text = engine::files::ReadAll(AES::SettingsPath());
    if (!text) return {};
    // The third argument turns exceptions off: malformed text gives a discarded value, which is
    // not an object and ends in the empty result below.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) return {};
    auto it = doc.find("legacy_key");
    if (it == doc.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

}  // namespace

// The paths are set by Load, so even asking for a name loads the store first.
std::string PlayerPrefs::FileName() {
    EnsureLoaded();
    return fileName;
}

std::string PlayerPrefs::SecureFileName() {
    EnsureLoaded();
    return secureFileName;
}

// Four characters from the settings plus the first four of the device id make the eight bytes that
// a DES key has. An empty result means that one of the two halves is unavailable.
std::string PlayerPrefs::LegacyKey() {
    std::string literal = ReadSettingsLegacyLiteral();
    if (literal.size() != 4) return {};
    std::string id = engine::Application::deviceUniqueIdentifier();
    if (id.size() < 4) return {};
    return literal + id.substr(0, 4);
}

// The legacy file's text, decrypted. False when it cannot be decoded or
// decrypted.
bool PlayerPrefs::ReadLegacy(const std::string& raw, std::string& text) {
    if (raw.empty()) {
        text.clear();
        return true;
    }
    std::string b64;
    b64.reserve(raw.size());
    // Blanks and line breaks are dropped so that Base64 text wrapped over several lines still
    // decodes.
    for (char c : raw) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') b64.push_back(c);
    }
    std::string key = LegacyKey();
    if (key.size() != 8) {
        engine::Log::Warning("PlayerPrefs: legacy key unavailable (settings/store.json)");
        return false;
    }
    auto bytes = engine::cipher::Base64Decode(b64);
    if (!bytes) return false;
    auto plain = engine::cipher::DesCbcDecrypt(key, key, *bytes);
    // Decrypting with a wrong key can succeed and yield garbage, so text that is not UTF-8 counts
    // as a failure too and never reaches Parse.
    if (!plain || !AES::IsUtf8(*plain)) return false;
    text = std::move(*plain);
    return true;
}

void PlayerPrefs::Load() {
    // Set before any work, because KeepDamaged, called at the end, goes through EnsureLoaded
    // itself and would otherwise enter Load again. It also means that a failed load is not retried
    // until Unload.
    loaded = true;
    const std::string& dir = engine::Application::persistentDataPath();
    fileName = engine::files::Join(dir, "PlayerPrefs.txt");
    secureFileName = engine::files::Join(dir, "AdvancedPlayerPrefs.txt");
    playerPrefsHashtable.clear();
    hashTableChanged = false;
    wasEncrypted = false;

    std::string input;
    bool have = false;
    const std::string* source = nullptr;
    // A file that is there but cannot be read is not a damaged save: it is
    // never replaced, and the store refuses to write.
    auto unreadable = [&](const std::string& path, const std::string& why) {
        load_error = "the save file " + path + " cannot be read (" + why + "); it is left as it is";
        hold_reason = load_error;
        engine::Log::Error("PlayerPrefs: " + load_error);
    };
    std::string raw, why;
    switch (engine::files::Read(secureFileName, raw, &why)) {
        case engine::files::ReadStatus::Missing: break;
        case engine::files::ReadStatus::Failed:
            // A failed read of a real file ends the load with the store held, while a directory
            // under that name holds no save and only gets a warning.
            if (!std::filesystem::is_directory(secureFileName)) {
                unreadable(secureFileName, why);
                return;
            }
            engine::Log::Warning("PlayerPrefs: " + secureFileName + " is a directory, not a save file");
            break;
        case engine::files::ReadStatus::Ok:
            // A legacy file that decrypts wins, and the plain file is then not read at all. One
            // that does not is moved out of the way and the plain file gets its turn.
            if (ReadLegacy(raw, input)) {
                wasEncrypted = true;
                have = true;
                source = &secureFileName;
            } else if (!MoveAside(secureFileName, "legacy save file does not decrypt")) {
                legacy_kept = true;
            }
            break;
    }
    if (!have) {
        switch (engine::files::Read(fileName, raw, &why)) {
            case engine::files::ReadStatus::Missing: break;
            case engine::files::ReadStatus::Failed:
                if (!std::filesystem::is_directory(fileName)) {
                    unreadable(fileName, why);
                    return;
                }
                // Nothing to lose: the store starts empty and its flushes fail.
                engine::Log::Warning("PlayerPrefs: " + fileName + " is a directory, not a save file");
                break;
            case engine::files::ReadStatus::Ok:
                input = std::move(raw);
                have = true;
                source = &fileName;
                break;
        }
    }
    // Returning here leaves source_path empty, which tells KeepDamaged that there is nothing to
    // copy.
    if (!have || input.empty()) return;

    std::string_view text = input;
    // A byte order mark, as some text editors add, would otherwise become part of the first key.
    if (text.substr(0, Bom.size()) == Bom) text.remove_prefix(Bom.size());
    if (!text.empty() && text.back() == '\n') {
        text.remove_suffix(1);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    }
    // What was read, for a copy aside should damage show later.
    source_path = *source;
    // For the legacy file the copy must hold the encrypted bytes as found, which are still in raw.
    // For the plain file raw was moved into input, so the bytes are taken from there.
    source_bytes = source == &secureFileName ? raw : input;
    int damaged = 0;
    playerPrefsHashtable = Parse(text, &damaged);
    // The copy is made right after parsing, before a Flush can replace the file by a map that
    // lacks the damaged pieces.
    if (damaged > 0) KeepDamaged("damaged save file");
}

bool PlayerPrefs::KeepDamaged(const std::string& what) {
    EnsureLoaded();
    // With a copy already kept, or nothing read, there is no more to do, and the answer is just
    // whether the store may still be written.
    if (copied_aside || source_path.empty()) return !IsHeld();
    std::string aside;
    // The same damaged file may be loaded at several starts; finding its bytes in an earlier copy
    // keeps the limited names from being used up by duplicates.
    if (HasCopyAside(source_path, source_bytes)) {
        copied_aside = true;
    } else if ((aside = AsideName(source_path)).empty()) {
        Hold(what + "; " + source_path + " could not be copied aside: " + std::to_string(MaxCopiesAside) +
             " copies are kept beside it already; it is kept unwritten");
    } else if (engine::files::WriteNew(aside, source_bytes)) {
        engine::Log::Warning("PlayerPrefs: " + what + "; " + source_path + " copied to " + aside);
        copied_aside = true;
    } else {
        Hold(what + "; " + source_path + " could not be copied to " + aside + "; it is kept unwritten");
    }
    if (copied_aside) {
        // The bytes are as large as the save itself and serve only to make the copy, so their
        // memory is given back.
        source_bytes.clear();
        source_bytes.shrink_to_fit();
        return true;
    }
    if (!hold_warned) engine::Log::Error("PlayerPrefs: " + hold_reason);
    hold_warned = true;
    return false;
}

// Cuts the text at " ; " and each piece at " : ". A piece without a pair separator is skipped; one
// with several keeps its first two parts, so "a : b : c" stores b under a, drops c and counts as
// damaged.
PlayerPrefs::Table PlayerPrefs::Parse(std::string_view text, int* damaged) {
    Table table;
    int bad = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = FindSep(text, pos, ';');
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = text.substr(pos, end - pos);
        // After the last piece end equals the text size, so this step moves pos past it and ends
        // the loop.
        pos = end + EntrySep.size();
        if (piece.empty()) continue;

        size_t first = FindSep(piece, 0, ':');
        int parts = 1;
        size_t second = std::string_view::npos;
        if (first != std::string_view::npos) {
            parts = 2;
            second = FindSep(piece, first + PairSep.size(), ':');
            for (size_t at = second; at != std::string_view::npos;
                 at = FindSep(piece, at + PairSep.size(), ':')) {
                ++parts;
            }
        }
        if (parts != 2) {
            // Every bad piece is counted but only the first ten are logged singly: with 14, the
            // summary after the loop reports 4 more.
            if (++bad <= MaxPieceWarnings) {
                std::string msg = "PlayerPrefs::Deserialize() parameterContent has " +
                                  std::to_string(parts) + " elements";
                if (parts == 1) msg += ", skipped";
                engine::Log::Warning(msg);
            }
            if (parts == 1) continue;
        }
        // Cutting comes before un-escaping, since an un-escaped text may contain the separators
        // itself. When a key occurs twice, the later entry wins.
        std::string_view key = piece.substr(0, first);
        size_t vstart = first + PairSep.size();
        std::string_view value = piece.substr(
            vstart, second == std::string_view::npos ? std::string_view::npos : second - vstart);
        // The writer emits keys in order, so the end is almost always the place.
        table.insert_or_assign(table.end(), Unescape(key), Unescape(value));
    }
    if (bad > MaxPieceWarnings) {
        engine::Log::Warning("PlayerPrefs::Deserialize() " + std::to_string(bad - MaxPieceWarnings) +
                             " more damaged entries");
    }
    if (damaged) *damaged = bad;
    return table;
}

// The map is sorted, so equal tables give equal texts. The entries a = 1;2 and b = (empty) become
// "a : 1\;2 ; b : ".
std::string PlayerPrefs::Serialize(const Table& table) {
    size_t size = 0;
    // Six is the length of the two separators, three characters each; the extra sixteenth reserved
    // below leaves room for escapes.
    for (const auto& [k, v] : table) size += k.size() + v.size() + 6;
    std::string out;
    out.reserve(size + size / 16);
    bool first = true;
    for (const auto& [k, v] : table) {
        if (!first) out.append(EntrySep);
        first = false;
        AppendEscaped(out, k);
        out.append(PairSep);
        AppendEscaped(out, v);
    }
    return out;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    EnsureLoaded();
    if (sealed) return;
    auto it = playerPrefsHashtable.find(key);
    if (it == playerPrefsHashtable.end()) {
        playerPrefsHashtable.emplace(key, value);
    } else {
        it->second = value;
    }
    hashTableChanged = true;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    EnsureLoaded();
    auto it = playerPrefsHashtable.find(key);
    // A stored empty text counts as present and is returned instead of the default.
    if (it != playerPrefsHashtable.end()) return it->second;
    if (sealed) return defaultValue;
    playerPrefsHashtable.emplace(key, defaultValue);
    hashTableChanged = true;
    return defaultValue;
}

bool PlayerPrefs::HasKey(const std::string& key) {
    EnsureLoaded();
    return playerPrefsHashtable.find(key) != playerPrefsHashtable.end();
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    EnsureLoaded();
    if (sealed) return;
    // Deleting a key that is not there leaves the mark alone and so causes no needless write.
    if (playerPrefsHashtable.erase(key) > 0) hashTableChanged = true;
}

void PlayerPrefs::DeleteAll() {
    EnsureLoaded();
    if (sealed) return;
    playerPrefsHashtable.clear();
    // While held, only the memory is emptied. Lowering the mark keeps the next Flush from
    // reporting a failure for it.
    if (!hold_reason.empty()) {
        hashTableChanged = false;
        return;
    }
    if (engine::files::Exists(fileName) && !engine::files::Remove(fileName)) {
        engine::Log::Warning("PlayerPrefs::DeleteAll() could not delete " + fileName);
    }
    hashTableChanged = false;
}

bool PlayerPrefs::Flush() {
    EnsureLoaded();
    // A sealed store (a cloud copy replaced the file) writes nothing more.
    if (!hashTableChanged || sealed) return true;
    // Checked after the changed mark, so a held store without pending edits still reports success.
    if (!hold_reason.empty()) {
        // The reason was warned about when the hold began.
        flush_error = "not written: the save file is kept as it was found";
        if (!hold_warned) engine::Log::Warning("PlayerPrefs::Flush() " + flush_error);
        hold_warned = true;
        return false;
    }
    serializedOutput = Serialize(playerPrefsHashtable);
    // A temporary file of its own, fsync, rename: the old file stays whole
    // until the new one is complete.
    std::string why;
    bool ok = engine::files::WriteAtomic(fileName, serializedOutput, &why);
    serializedOutput.clear();
    if (!ok) {
        flush_error = fileName + ": " + why;
        engine::Log::Warning("PlayerPrefs::Flush() opening file for writing failed: " + fileName + " (" + why + ")");
        return false;
    }
    flush_error.clear();
    // The legacy file goes only after the plain one is written; the other way round, a failed
    // write would leave neither. While it exists, Load would prefer it to the new file.
    if (!legacy_kept && engine::files::Exists(secureFileName) && !engine::files::Remove(secureFileName)) {
        engine::Log::Warning("PlayerPrefs::Flush() could not delete " + secureFileName);
    }
    wasEncrypted = false;
    hashTableChanged = false;
    return true;
}

PlayerPrefs::Table PlayerPrefs::ExportAll() {
    EnsureLoaded();
    return playerPrefsHashtable;
}

bool PlayerPrefs::ReplaceAll(Table table) {
    EnsureLoaded();
    if (sealed) return false;
    if (!engine::files::WriteAtomic(fileName, Serialize(table))) {
        engine::Log::Warning("PlayerPrefs::ReplaceAll() writing failed: " + fileName + "; store left as it was");
        return false;
    }
    playerPrefsHashtable = std::move(table);
    hashTableChanged = false;
    // What was read is now the new file, so damage reported later through KeepDamaged copies these
    // bytes, and an earlier copy of the old file does not count for them.
    source_path = fileName;
    source_bytes = Serialize(playerPrefsHashtable);
    copied_aside = false;
    // The new file wins over a legacy one from now on.
    if (engine::files::Exists(secureFileName) && !engine::files::Remove(secureFileName)) {
        engine::Log::Warning("PlayerPrefs::ReplaceAll() could not delete " + secureFileName);
    }
    wasEncrypted = false;
    return true;
}

void PlayerPrefs::Seal(bool on) { sealed = on; }

// Sets the pending-write mark directly: true makes the next Flush write an unedited map, false
// makes it skip edits made so far, which stay in memory.
void PlayerPrefs::Signed(bool value) {
    EnsureLoaded();
    hashTableChanged = value;
}

bool PlayerPrefs::IsSigned() {
    EnsureLoaded();
    return hashTableChanged;
}

size_t PlayerPrefs::Count() {
    EnsureLoaded();
    return playerPrefsHashtable.size();
}

const std::string& PlayerPrefs::FlushError() { return flush_error; }

// Damaged entries do not make this fail; only a file that could not be read does. On success `why`
// is emptied.
bool PlayerPrefs::Open(std::string& why) {
    EnsureLoaded();
    why = load_error;
    return load_error.empty();
}

void PlayerPrefs::Hold(const std::string& reason) {
    EnsureLoaded();
    // The first reason stays, so a later hold does not hide what started it.
    if (hold_reason.empty()) hold_reason = reason;
}

bool PlayerPrefs::IsHeld() {
    EnsureLoaded();
    return !hold_reason.empty();
}

// Nothing is flushed here: edits not yet written are lost, and a seal or hold ends as well.
void PlayerPrefs::Unload() {
    loaded = false;
    load_error.clear();
    hold_reason.clear();
    hold_warned = false;
    legacy_kept = false;
    flush_error.clear();
    source_path.clear();
    source_bytes.clear();
    copied_aside = false;
    sealed = false;
    playerPrefsHashtable.clear();
    hashTableChanged = false;
    wasEncrypted = false;
    fileName.clear();
    secureFileName.clear();
    serializedOutput.clear();
}

}  // namespace Nimbrel
