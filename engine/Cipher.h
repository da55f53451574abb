#pragma once
// Block ciphers and Base64 on top of OpenSSL. Byte strings travel as
// std::string; every operation that can fail returns nullopt instead of
// throwing.
#include <optional>
#include <string>
#include <string_view>

namespace engine::cipher {

// Standard alphabet with '=' padding.
std::string Base64Encode(std::string_view bytes);
// Strict: length a multiple of 4, standard alphabet only, padding only at the
// end. No white space.
std::optional<std::string> Base64Decode(std::string_view text);

// AES-128 in CBC mode with PKCS7 padding. `key` and `iv` must be 16 bytes.
std::optional<std::string> AesCbcEncrypt(std::string_view key, std::string_view iv,
                                         std::string_view plain);
// Fails on a wrong length or bad padding.
std::optional<std::string> AesCbcDecrypt(std::string_view key, std::string_view iv,
                                         std::string_view cipher);

// Single DES in CBC mode with PKCS7 padding. `key` and `iv` must be 8 bytes.
std::optional<std::string> DesCbcEncrypt(std::string_view key, std::string_view iv,
                                         std::string_view plain);
std::optional<std::string> DesCbcDecrypt(std::string_view key, std::string_view iv,
                                         std::string_view cipher);

namespace detail {
// The classic DES routines, used when OpenSSL's legacy provider is missing.
std::optional<std::string> DesCbcClassic(std::string_view key, std::string_view iv,
                                         std::string_view in, bool encrypt);
}  // namespace detail

}  // namespace engine::cipher
