// The encrypted paths: a legacy file of any content (raw, or a valid cipher
// text of any plain text), and any stored text under an encrypted key.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "core/AES.h"
#include "core/Data.h"
#include "core/PlayerPrefs.h"
#include "engine/Cipher.h"
#include "tests/fuzz/fuzz_common.h"

using Nimbrel::PlayerPrefs;

namespace {
std::string LegacyKey() {
    static std::string key = [] {
        auto text = engine::files::ReadAll(AES::SettingsPath());
        FuzzCheck(text.has_value(), "no store settings");
        auto literal = nlohmann::json::parse(*text).at("legacy_key").get<std::string>();
        return literal + engine::Application::deviceUniqueIdentifier().substr(0, 4);
    }();
    return key;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string dir = FuzzDataDir();
    const std::string legacy = engine::files::Join(dir, "AdvancedPlayerPrefs.txt");
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    PlayerPrefs::Unload();
    engine::files::Remove(engine::files::Join(dir, "PlayerPrefs.txt"));
    engine::files::Remove(legacy + ".bad");

    switch (data[0] % 3) {
        case 0: {  // raw legacy text
            FuzzCheck(engine::files::WriteAtomic(legacy, input), "cannot write");
            PlayerPrefs::Count();
            break;
        }
        case 1: {  // well-formed legacy file around any text
            std::string key = LegacyKey();
            auto enc = engine::cipher::DesCbcEncrypt(key, key, input);
            FuzzCheck(enc.has_value(), "DES encrypt failed");
            FuzzCheck(engine::files::WriteAtomic(legacy, engine::cipher::Base64Encode(*enc)),
                      "cannot write");
            PlayerPrefs::Count();
            // Copied aside exactly when it does not decrypt to text or holds
            // pieces that do not parse.
            int damaged = 0;
            if (AES::IsUtf8(input)) {
                std::string_view text = input;
                if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
                if (!text.empty() && text.back() == '\n') {
                    text.remove_suffix(1);
                    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
                }
                PlayerPrefs::Parse(text, &damaged);
            }
            const bool bad = !AES::IsUtf8(input) || damaged > 0;
            FuzzCheck(bad == engine::files::Exists(legacy + ".bad"), "legacy file judged wrongly");
            break;
        }
        default: {  // any stored text under an encrypted key
            engine::files::Remove(legacy);
            AES::Init();
            auto ekey = AES::Encrypt("ACORN", AES::a(), AES::b());
            FuzzCheck(ekey.has_value(), "AES encrypt failed");
            PlayerPrefs::SetString(*ekey, input);
            int v = Data::GetInt(Data::Prefix::ACORN, 0);
            auto plain = AES::Decrypt(input, AES::a(), AES::b());
            if (!plain) FuzzCheck(v == 0, "undecryptable value not read as the default");
            FuzzCheck(PlayerPrefs::GetString(*ekey, "") == input, "stored value changed by a read");
            break;
        }
    }
    engine::files::Remove(legacy);
    return 0;
}
