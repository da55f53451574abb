/*
 * Encrypts and decrypts single store entries as Base64 text over AES in CBC mode, with two 16-byte
 * strings built from tables in a settings file. Init() loads the tables if needed and weaves each
 * pair into `va` or `vb`; IsReady() tells whether both are usable. Encrypt() and Decrypt() both go
 * through setRijndael(), which fits the key to 16 bytes, padding a short one from `va`, so Init()
 * has to come first. The state is static and shared by all callers, and no lock guards it here.
 */
#include "core/AES.h"

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Cipher.h"
#include "engine/Files.h"
#include "engine/Log.h"

std::array<char, 8> AES::_va_1{};
std::array<int, 8> AES::_va_2{};
std::array<char, 8> AES::_vb_1{};
std::array<int, 8> AES::_vb_2{};
bool AES::tables_loaded = false;
// Once set, Init() returns at once, so a broken settings file is read and logged a single time.
bool AES::init_failed = false;
std::string AES::va;
std::string AES::vb;

namespace {

// Length of the well-formed UTF-8 sequence at s[i], or 0.
size_t Utf8SeqLen(const std::string& s, size_t i) {
    auto c = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = c(i);
    if (b0 < 0x80) return 1;
    size_t n;
    // Bounds for the second byte only. The narrowed cases reject overlong forms, surrogates and
    // values above U+10FFFF; later bytes always use the full range 80 to BF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is malformed. The check must come before the
    // following bytes are read.
    if (i + n > s.size()) return 0;
    if (c(i + 1) < lo || c(i + 1) > hi) return 0;
    for (size_t k = 2; k < n; ++k) {
        if (c(i + k) < 0x80 || c(i + k) > 0xBF) return 0;
    }
    return n;
}

bool ReadTable(const nlohmann::json& doc, const char* chars_name, const char* codes_name,
               std::array<char, 8>& chars, std::array<int, 8>& codes, std::string& why) {
    // Printable ASCII takes one byte in UTF-8, so eight characters and eight codes always weave
    // into exactly 16 bytes.
    auto printable = [](long long v) { return v >= 0x20 && v <= 0x7E; };
    auto cs = doc.find(chars_name);
    if (cs == doc.end() || !cs->is_string() || cs->get_ref<const std::string&>().size() != 8) {
        why = std::string("\"") + chars_name + "\" must be a text of 8 ASCII characters";
        return false;
    }
    const auto& text = cs->get_ref<const std::string&>();
    for (size_t i = 0; i < 8; ++i) {
        if (!printable(static_cast<unsigned char>(text[i]))) {
            why = std::string("\"") + chars_name + "\" must be a text of 8 ASCII characters";
            return false;
        }
        chars[i] = text[i];
    }
    auto ns = doc.find(codes_name);
    if (ns == doc.end() || !ns->is_array() || ns->size() != 8) {
        why = std::string("\"") + codes_name + "\" must be 8 character codes";
        return false;
    }
    for (size_t i = 0; i < 8; ++i) {
        const auto& v = (*ns)[i];
        if (!v.is_number_integer() || !printable(v.get<long long>())) {
            why = std::string("\"") + codes_name + "\" must be 8 ASCII character codes";
            return false;
        }
        codes[i] = static_cast<int>(v.get<long long>());
    }
    return true;
}

}  // namespace

bool AES::IsUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        size_t n = Utf8SeqLen(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string AES::SettingsPath() {
    return engine::files::Join(engine::Application::contentPath(), "settings/store.json");
}

bool AES::LoadTables(const std::string& path, std::string* why) {
    std::string reason;
    auto fail = [&](std::string r) {
        if (why) *why = std::move(r);
        return false;
    };
    auto text = engine::files::ReadAll(path);
    if (!text) return fail("cannot read " + path);
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail(path + " is not a JSON object");
    // Read into locals first, because ReadTable() may fill part of its output before it fails. The
    // static tables change only when both pairs are valid.
    std::array<char, 8> a1{}, b1{};
    std::array<int, 8> a2{}, b2{};
    if (!ReadTable(doc, "va_1", "va_2", a1, a2, reason) ||
        !ReadTable(doc, "vb_1", "vb_2", b1, b2, reason)) {
        return fail(path + ": " + reason);
    }
    _va_1 = a1;
    _va_2 = a2;
    _vb_1 = b1;
    _vb_2 = b2;
    tables_loaded = true;
    return true;
}

void AES::Init() {
    if (IsReady() || init_failed) return;
    if (!tables_loaded) {
        std::string why;
        if (!LoadTables(SettingsPath(), &why)) {
            // Without the tables no entry can be encrypted or read; the key
            // layer then leaves the encrypted entries alone.
            init_failed = true;
            engine::Log::Error("AES::Init() store cipher tables unusable: " + why);
            return;
        }
    }
    // A string that is already built is kept, so tables have to be loaded before the first
    // successful Init() to take effect.
    if (va.empty()) va = EncUTF8(_set(_va_1, _va_2));
    if (vb.empty()) vb = EncUTF8(_set(_vb_1, _vb_2));
}

bool AES::IsReady() { return va.size() == 16 && vb.size() == 16; }

// Alternates characters and codes: 'a', 'b' with 49, 50 starts as "a1b2".
std::string AES::_set(const std::array<char, 8>& a, const std::array<int, 8>& b) {
    std::string s;
    s.reserve(16);
    for (size_t i = 0; i < 8; ++i) {
        s.push_back(a[i]);
        s.push_back(static_cast<char>(b[i]));
    }
    return s;
}

// Valid text comes back unchanged. Otherwise each bad byte becomes U+FFFD, which takes three
// bytes, so the result can be longer than the source.
std::string AES::EncUTF8(const std::string& src) {
    if (IsUtf8(src)) return src;
    std::string out;
    out.reserve(src.size() + 8);
    for (size_t i = 0; i < src.size();) {
        size_t n = Utf8SeqLen(src, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(src, i, n);
            i += n;
        }
    }
    return out;
}

// Lengths are in bytes. A key of 5 bytes gets the first 11 of `va`, and one of 20 is cut to its
// first 16.
std::string AES::GetKey(const std::string& str) {
    if (str.size() < 16) return str + va.substr(0, 16 - str.size());
    if (str.size() > 16) return str.substr(0, 16);
    return str;
}

void AES::setRijndael(Rijndael& cipher, const std::string& iv, const std::string& key) {
    cipher.iv = iv;
    cipher.key = GetKey(key);
}

std::optional<std::string> AES::Encrypt(const std::string& text, const std::string& iv,
                                        const std::string& key) {
    Rijndael r;
    setRijndael(r, iv, key);
    auto bytes = engine::cipher::AesCbcEncrypt(r.key, r.iv, text);
    if (!bytes) return std::nullopt;
    return engine::cipher::Base64Encode(*bytes);
}

std::optional<std::string> AES::Decrypt(const std::string& cipher, const std::string& iv,
                                        const std::string& key) {
    Rijndael r;
    setRijndael(r, iv, key);
    auto bytes = engine::cipher::Base64Decode(cipher);
    if (!bytes) return std::nullopt;
    auto plain = engine::cipher::AesCbcDecrypt(r.key, r.iv, *bytes);
    // A wrong key can still yield bytes, so a result that isn't valid UTF-8 counts as a failure
    // too.
    if (!plain || !IsUtf8(*plain)) return std::nullopt;
    // Only the first line is returned: "12\n34" comes back as "12". Text with line breaks
    // therefore doesn't survive a round trip.
    size_t eol = plain->find_first_of("\r\n");
    if (eol != std::string::npos) plain->resize(eol);
    return plain;
}
