/*
 * Encrypts and decrypts byte strings with AES-128 and single DES in CBC mode, and converts bytes
 * to and from Base64 text. The AES pair, and normally the DES pair, pass a fetched EVP cipher to
 * one shared routine; DES turns to the low-level calls when no EVP cipher for it could be fetched.
 * The two fetched ciphers are made on first use and kept for the life of the process, and they are
 * the only state calls share. Operations that return an optional give nullopt both for refused
 * input and for a failure inside OpenSSL.
 */
#include "engine/Cipher.h"

// The low-level DES calls are only a fallback for systems without OpenSSL's
// legacy provider; keep their deprecation notes quiet.
#define OPENSSL_SUPPRESS_DEPRECATED 1

#include <openssl/des.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <climits>
#include <algorithm>
#include <cstring>
#include <memory>

namespace engine::cipher {
namespace {

using Bytes = const unsigned char*;

Bytes U(std::string_view s) { return reinterpret_cast<Bytes>(s.data()); }

// Inputs beyond this are refused (OpenSSL counts in int).
constexpr size_t MaxInput = static_cast<size_t>(INT_MAX) - 64;

// Frees the context on each way out of Run, including the early failure returns.
struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

std::optional<std::string> Run(const EVP_CIPHER* cipher, std::string_view key,
                               std::string_view iv, std::string_view in, bool encrypt) {
    if (!cipher || in.size() > MaxInput) return std::nullopt;
    // EVP takes key and iv as bare pointers and reads as many bytes as the cipher needs, so a
    // short string has to be stopped here or it would be read past its end.
    if (key.size() != static_cast<size_t>(EVP_CIPHER_get_key_length(cipher)) ||
        iv.size() != static_cast<size_t>(EVP_CIPHER_get_iv_length(cipher))) {
        return std::nullopt;
    }
    std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    if (EVP_CipherInit_ex2(ctx.get(), cipher, U(key), U(iv), encrypt ? 1 : 0, nullptr) != 1) {
        return std::nullopt;
    }
    const int block = EVP_CIPHER_get_block_size(cipher);
    // One spare block leaves room for the padding. With AES, 20 bytes in give a buffer of 36: the
    // update writes 16, the final call 16 more, and the resize below cuts the string to 32.
    std::string out(in.size() + static_cast<size_t>(block), '\0');
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    int n = 0;
    if (EVP_CipherUpdate(ctx.get(), o, &n, U(in), static_cast<int>(in.size())) != 1) {
        return std::nullopt;
    }
    int m = 0;
    // The final call writes behind the n bytes already produced. When decrypting, this is where a
    // partial last block or bad padding shows up.
    if (EVP_CipherFinal_ex(ctx.get(), o + n, &m) != 1) return std::nullopt;
    out.resize(static_cast<size_t>(n + m));
    return out;
}

// A failed fetch is kept as null as well, and Run answers null with nullopt.
const EVP_CIPHER* Aes128Cbc() {
    static EVP_CIPHER* c = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
    return c;
}

// Single DES lives in the legacy provider; load it into a private library
// context so the process-wide default context stays as it is.
const EVP_CIPHER* DesCbc() {
    // Runs once, so the first DES call settles for the whole process whether EVP or the classic
    // routines are used. The library context is kept because the fetched cipher depends on it.
    static EVP_CIPHER* c = [] {
        OSSL_LIB_CTX* lib = OSSL_LIB_CTX_new();
        if (!lib) return static_cast<EVP_CIPHER*>(nullptr);
        OSSL_PROVIDER_load(lib, "legacy");
        // Loading one provider by hand stops OpenSSL from loading the default one by itself in
        // this context, so both are named. The results are not looked at: a null fetch tells the
        // same.
        OSSL_PROVIDER_load(lib, "default");
        return EVP_CIPHER_fetch(lib, "DES-CBC", nullptr);
    }();
    return c;
}

}  // namespace

// Fallback when the legacy provider is missing: the classic DES routines,
// which libcrypto still carries. Padding is PKCS7 as with EVP.
std::optional<std::string> detail::DesCbcClassic(std::string_view key, std::string_view iv,
                                       std::string_view in, bool encrypt) {
    if (key.size() != 8 || iv.size() != 8 || in.size() > MaxInput) return std::nullopt;
    std::string buf(in);
    if (encrypt) {
        // The pad is 1 to 8 bytes, never 0: 5 bytes get three bytes of value 3, and 8 bytes get a
        // whole block of value 8. Decryption can therefore read the last byte as a count.
        size_t pad = 8 - buf.size() % 8;
        buf.append(pad, static_cast<char>(pad));
    } else if (buf.empty() || buf.size() % 8 != 0) {
        return std::nullopt;
    }
    // Local copies, because DES_ncbc_encrypt writes the chaining value back into the iv it is
    // given.
    DES_cblock k, v;
    std::memcpy(k, key.data(), 8);
    std::memcpy(v, iv.data(), 8);
    DES_key_schedule ks;
    DES_set_key_unchecked(&k, &ks);
    std::string out(buf.size(), '\0');
    DES_ncbc_encrypt(reinterpret_cast<const unsigned char*>(buf.data()),
                     reinterpret_cast<unsigned char*>(out.data()), static_cast<long>(buf.size()),
                     &ks, &v, encrypt ? DES_ENCRYPT : DES_DECRYPT);
    if (!encrypt) {
        // The check above ruled out empty input, so a last byte exists. Every pad byte must equal
        // the count: a tail of 3 3 3 is cut off, a tail of 1 2 3 is refused.
        auto pad = static_cast<unsigned char>(out.back());
        if (pad < 1 || pad > 8) return std::nullopt;
        for (size_t i = out.size() - pad; i < out.size(); ++i) {
            if (static_cast<unsigned char>(out[i]) != pad) return std::nullopt;
        }
        out.resize(out.size() - pad);
    }
    return out;
}

namespace {

// Indexed by the unsigned byte value. Base64Decode uses only the sign: a negative entry marks a
// character outside the alphabet.
constexpr signed char kDecode[256] = {
#define X -1
    X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X,
    X, X, X, X, X, X, X, X, X, X, X, 62, X, X, X, 63, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, X, X, X, X, X, X,
    X, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, X, X, X, X, X,
    X, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, X, X, X, X, X,
    X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X,
    X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X,
    X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X,
    X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X,
#undef X
};

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    // Each started group of 3 bytes takes 4 characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.resize((bytes.size() + 2) / 3 * 4);
    // In slices, so OpenSSL's int lengths never overflow.
    constexpr size_t Slice = 3 * (1 << 20);
    size_t in = 0, at = 0;
    // The slice is a multiple of 3, so '=' can appear only after the last one. EVP_EncodeBlock
    // also writes a closing zero, which the next slice overwrites or which falls on the string's
    // own terminator.
    while (in < bytes.size()) {
        size_t n = std::min(Slice, bytes.size() - in);
        int w = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + at), U(bytes) + in,
                                static_cast<int>(n));
        in += n;
        at += static_cast<size_t>(w);
    }
    out.resize(at);
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t pad = 0;
    if (!text.empty() && text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;
    // Checked up front because EVP_DecodeBlock tolerates white space around the text. A '=' before
    // the tail fails too: in "AB=C" the pad is 0, so the '=' is looked up and refused.
    for (size_t i = 0; i < text.size() - pad; ++i) {
        if (kDecode[static_cast<unsigned char>(text[i])] < 0) return std::nullopt;
    }
    std::string out;
    out.resize(text.size() / 4 * 3);
    constexpr size_t Slice = 4 * (1 << 20);
    size_t in = 0, at = 0;
    while (in < text.size()) {
        size_t n = std::min(Slice, text.size() - in);
        int w = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data() + at), U(text) + in,
                                static_cast<int>(n));
        if (w < 0) return std::nullopt;
        in += n;
        at += static_cast<size_t>(w);
    }
    // EVP_DecodeBlock yields 3 bytes for each 4 characters, padding included. "QQ==" gives 3 bytes
    // with a pad of 2, so 1 remains. Empty text gives an empty string, not nullopt.
    out.resize(at - pad);
    return out;
}

std::optional<std::string> AesCbcEncrypt(std::string_view key, std::string_view iv,
                                         std::string_view plain) {
    return Run(Aes128Cbc(), key, iv, plain, true);
}

std::optional<std::string> AesCbcDecrypt(std::string_view key, std::string_view iv,
                                         std::string_view cipher) {
    return Run(Aes128Cbc(), key, iv, cipher, false);
}

std::optional<std::string> DesCbcEncrypt(std::string_view key, std::string_view iv,
                                         std::string_view plain) {
    // Both routes use the same mode and padding, so what one encrypts the other can decrypt.
    if (const EVP_CIPHER* c = DesCbc()) return Run(c, key, iv, plain, true);
    return detail::DesCbcClassic(key, iv, plain, true);
}

std::optional<std::string> DesCbcDecrypt(std::string_view key, std::string_view iv,
                                         std::string_view cipher) {
    if (const EVP_CIPHER* c = DesCbc()) return Run(c, key, iv, cipher, false);
    return detail::DesCbcClassic(key, iv, cipher, false);
}

}  // namespace engine::cipher
