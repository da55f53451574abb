// The cloud document import: any text is either refused with the store left
// alone, or imported so that an export and a second import give the same store.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Data.h"
#include "core/PlayerPrefs.h"
#include "tests/fuzz/fuzz_common.h"

using Nimbrel::PlayerPrefs;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzDataDir();
    PlayerPrefs::Unload();
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetString("BEFORE", "1");
    const PlayerPrefs::Table before = PlayerPrefs::ExportAll();

    const std::string json(reinterpret_cast<const char*>(data), size);
    Data::CloudSaveData doc;
    const bool valid = Data::ParseCloudSaveData(json, doc);
    const bool imported = Data::ImportFromJson(json);
    FuzzCheck(imported == (valid && !doc.entries.empty()), "import and check disagree");
    if (!imported) {
        FuzzCheck(PlayerPrefs::ExportAll() == before, "refused import changed the store");
        return 0;
    }
    PlayerPrefs::Table expect;
    for (const auto& e : doc.entries) expect.insert_or_assign(e.key, e.value);
    const PlayerPrefs::Table got = PlayerPrefs::ExportAll();
    FuzzCheck(got == expect, "import differs from the document");

    const std::string out = Data::ExportToJson();
    FuzzCheck(Data::ImportFromJson(out), "export does not import");
    FuzzCheck(PlayerPrefs::ExportAll() == got, "export/import round trip differs");
    return 0;
}
