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
    // failed: the old file is left as it was and the mark stays set.
    static bool Flush();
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
    static bool ReadLegacy(std::string& text);
    static std::string LegacyKey();

    static bool loaded;
    static bool sealed;
    static Table playerPrefsHashtable;
    static bool hashTableChanged;
    static std::string fileName;
    static std::string secureFileName;
    static bool wasEncrypted;
    static std::string serializedOutput;
};

}  // namespace Nimbrel
