#pragma once
// The save store: a flat map of key texts to value texts, kept in memory for
// the whole process and mirrored in "PlayerPrefs.txt" in the data directory.
// The file is read once, at the first call of any operation, and rewritten
// whole by Flush, only when something changed.
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Nimbrel {

class PlayerPrefs {
public:
    using Table = std::map<std::string, std::string, std::less<>>;

    // Always marks the store changed, also when the value is the same.
    static void SetString(const std::string& key, const std::string& value);
    // A missing key is added with `defaultValue` (and the store marked changed).
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    // Empties the map and deletes the plain file; the legacy file stays.
    static void DeleteAll();
    // Writes the file when the store is marked changed. False when the write
    // failed (FlushError says why): the old file is left as it was and the
    // mark stays set.
    static bool Flush();
    static const std::string& FlushError();
    static Table ExportAll();
    // Replaces every entry by `table` in one step: the file is written first
    // (temporary file and rename, so the old or the new file is always there),
    // and only then the memory. False, with nothing changed, when the write fails.
    static bool ReplaceAll(Table table);
    // While sealed, writes change neither the map nor the file (the store is
    // kept exactly as it is until the state is read again).
    static void Seal(bool on);
    static bool IsSealed() { return sealed; }
    static void Signed(bool value);
    static bool IsSigned();
    static size_t Count();

    static std::string FileName();
    static std::string SecureFileName();

    // Loads the store; false with the reason when a save file is there but
    // cannot be read (no permission, an I/O error). The store then never
    // writes its file, so the save stays as it is.
    static bool Open(std::string& why);

    // Keeps the file as it is for the rest of the process: flushes write
    // nothing and fail, DeleteAll leaves the file. For a save this build
    // cannot make sense of.
    static void Hold(const std::string& reason);
    static bool IsHeld();

    // Damage found in what was read (`what` says where): a copy of the file
    // as it was read is kept beside it, once per process, before anything is
    // written over it. When no copy can be made the store is held (the file
    // stays as it is and flushes fail, saying why) and false is returned.
    static bool KeepDamaged(const std::string& what);

    // Forgets everything in memory; the next call loads the file again. For
    // tests and tools: the game itself loads once per process.
    static void Unload();

    // The file text of a map, and the map of a file text (the inverse on any
    // text that Serialize produced). Parse reports damaged pieces through
    // `damaged` (skipped or cut), and warns about them.
    static std::string Serialize(const Table& table);
    static Table Parse(std::string_view text, int* damaged = nullptr);

private:
    static void Load();
    static void EnsureLoaded() {
        if (!loaded) Load();
    }
    static bool ReadLegacy(const std::string& raw, std::string& text);
    static std::string LegacyKey();

    static bool loaded;
    static bool sealed;
    static Table playerPrefsHashtable;
    static bool hashTableChanged;
    static std::string fileName;
    static std::string secureFileName;
    static bool wasEncrypted;
    static std::string serializedOutput;
    static std::string load_error;
    static std::string hold_reason;
    static bool hold_warned;
    static bool legacy_kept;
    static std::string flush_error;
    static std::string source_path;   // the file the store was read from
    static std::string source_bytes;  // its bytes, until a copy is kept
    static bool copied_aside;
};

}  // namespace Nimbrel
