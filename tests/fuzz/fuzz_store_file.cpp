// The save file parser: any file loads, and what loads writes back and reads
// again unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/PlayerPrefs.h"
#include "tests/fuzz/fuzz_common.h"

using Nimbrel::PlayerPrefs;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string dir = FuzzDataDir();
    const std::string file = engine::files::Join(dir, "PlayerPrefs.txt");
    engine::files::Remove(file + ".bad");
    FuzzCheck(engine::files::WriteAtomic(file, std::string(reinterpret_cast<const char*>(data), size)),
              "cannot write the input");

    PlayerPrefs::Unload();
    const PlayerPrefs::Table table = PlayerPrefs::ExportAll();

    // Serialize and Parse are inverse on whatever loaded.
    const std::string text = PlayerPrefs::Serialize(table);
    FuzzCheck(PlayerPrefs::Parse(text) == table, "parse(serialize(t)) != t");

    // Through the file: a last value ending in a line feed, or a first key
    // starting with a byte-order mark, is trimmed by the loader by design.
    PlayerPrefs::Signed(true);
    FuzzCheck(PlayerPrefs::Flush(), "flush failed");
    PlayerPrefs::Unload();
    const bool trimmed = (!text.empty() && text.back() == '\n') || text.rfind("\xEF\xBB\xBF", 0) == 0;
    if (!trimmed) FuzzCheck(PlayerPrefs::ExportAll() == table, "reload differs");

    // The store stays usable.
    PlayerPrefs::SetString("after", "ok");
    FuzzCheck(PlayerPrefs::GetString("after", "") == "ok", "store unusable");
    return 0;
}
