#pragma once
// Entry cipher of the save store: AES-128-CBC with PKCS7 padding over the
// UTF-8 bytes of a text, stored as Base64. The key and the IV are never kept
// whole in the source tables; Init builds them at run time.
#include <array>
#include <optional>
#include <string>

class AES {
public:
    // Builds `va` and `vb` from the source tables (loaded from
    // content/settings/store.json on first use). Later calls change nothing.
    static void Init();
    // Both texts are built and 16 bytes long.
    static bool IsReady();

    // a[0] b[0] a[1] b[1] ... as a 16-character text.
    static std::string _set(const std::array<char, 8>& a, const std::array<int, 8>& b);
    // Passed once through UTF-8 encoding and decoding: malformed sequences
    // become U+FFFD, anything else is unchanged.
    static std::string EncUTF8(const std::string& src);

    static const std::string& a() { return va; }
    static const std::string& b() { return vb; }

    // `str` made exactly 16 characters: padded from `va` or cut.
    static std::string GetKey(const std::string& str);

    // Key and IV bytes as the cipher takes them.
    struct Rijndael {
        std::string iv;
        std::string key;
    };
    static void setRijndael(Rijndael& cipher, const std::string& iv, const std::string& key);

    // Base64 of the encryption; none only when the key material is unusable.
    static std::optional<std::string> Encrypt(const std::string& text, const std::string& iv,
                                              const std::string& key);
    // The text up to its first line break; none when `cipher` is not Base64,
    // does not decrypt, or is not UTF-8.
    static std::optional<std::string> Decrypt(const std::string& cipher, const std::string& iv,
                                              const std::string& key);

    // Reads the four source tables; false (tables untouched) when the file is
    // missing or malformed. Init calls it with the content path.
    static bool LoadTables(const std::string& path, std::string* why = nullptr);
    // Where the tables live.
    static std::string SettingsPath();

    static bool IsUtf8(const std::string& text);

private:
    static std::array<char, 8> _va_1;
    static std::array<int, 8> _va_2;
    static std::array<char, 8> _vb_1;
    static std::array<int, 8> _vb_2;
    static bool tables_loaded;
    static bool init_failed;
    static std::string va;
    static std::string vb;
};
