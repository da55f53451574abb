/*
 * Checks the cipher helpers from the bottom up: Base64 and the CBC functions against fixed
 * vectors, then the AES text layer, whose output is Base64, then the loading of its settings
 * tables. The AES class keeps its key material in static state, so the StoreAes fixture calls Init
 * before each test, and Enc and Dec both pass the same two texts. Failure shows as an empty
 * optional or a false return, and the tests tell that apart from a valid empty text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "core/AES.h"
#include "engine/Cipher.h"
#include "engine/Files.h"

namespace cipher = engine::cipher;

namespace {

// Takes two digits at a time, so "7649" gives the two bytes 0x76 and 0x49. The bound i + 1 < size
// drops an odd last digit, and std::stoi throws on a pair that does not begin with a number.
std::string Hex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

TEST(StoreCipher, Base64MatchesTheStandardAndIsStrict) {
    // The last row covers the two characters in which the URL-safe alphabet differs: FB FF splits
    // into the six-bit groups 62, 63 and 60, hence "+/8" and one pad.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {"\xFB\xFF", "+/8="},
    };
    for (auto& [plain, b64] : vectors) {
        EXPECT_EQ(cipher::Base64Encode(plain), b64);
        EXPECT_EQ(cipher::Base64Decode(b64), plain);
    }
    // Each text breaks one rule: missing or surplus padding, a pad before the end, white space,
    // URL-safe characters, or data after the padding.
    for (const char* bad : {"Zg=", "Zg", "Z===", "Zm=v", "Zm9v\n", " Zm9v", "Zm9-", "Zm9_", "====",
                            "Zg==Zg=="}) {
        EXPECT_FALSE(cipher::Base64Decode(bad).has_value()) << bad;
    }
}

TEST(StoreCipher, KnownAnswers) {
    // AES-128-CBC, first block of the NIST example; DES-CBC, the classic
    // "Now is the time for all " example. Padding adds one block each.
    auto aes = cipher::AesCbcEncrypt(Hex("2b7e151628aed2a6abf7158809cf4f3c"),
                                     Hex("000102030405060708090a0b0c0d0e0f"),
                                     Hex("6bc1bee22e409f96e93d7e117393172a"));
    ASSERT_TRUE(aes.has_value());
    EXPECT_EQ(aes->size(), 32u);
    // Only the first block is compared, since the second holds nothing but encrypted padding.
    EXPECT_EQ(aes->substr(0, 16), Hex("7649abac8119b246cee98e9b12e9197d"));

    auto des = cipher::DesCbcEncrypt(Hex("0123456789abcdef"), Hex("1234567890abcdef"),
                                     "Now is the time for all ");
    ASSERT_TRUE(des.has_value());
    EXPECT_EQ(des->size(), 32u);
    EXPECT_EQ(des->substr(0, 24), Hex("e5c7cdde872bf27c43e934008c389c0f683788499a7c05f6"));
    EXPECT_EQ(cipher::DesCbcDecrypt(Hex("0123456789abcdef"), Hex("1234567890abcdef"), *des),
              "Now is the time for all ");

    // The last argument picks the direction, true to encrypt and false to decrypt. Both DES routes
    // must agree on the padding block too, so the whole results are compared.
    auto classic = cipher::detail::DesCbcClassic(Hex("0123456789abcdef"), Hex("1234567890abcdef"),
                                                 "Now is the time for all ", true);
    EXPECT_EQ(classic, des);
    EXPECT_EQ(cipher::detail::DesCbcClassic(Hex("0123456789abcdef"), Hex("1234567890abcdef"),
                                            *des, false),
              "Now is the time for all ");
    std::string spoiled = *des;
    // One flipped bit scrambles the whole last block when it is decrypted. That block is all
    // padding here, so the padding check has to catch it.
    spoiled.back() ^= 1;
    EXPECT_FALSE(cipher::detail::DesCbcClassic(Hex("0123456789abcdef"), Hex("1234567890abcdef"),
                                               spoiled, false)
                     .has_value());

    // Wrong key or IV sizes are refused, not truncated.
    EXPECT_FALSE(cipher::AesCbcEncrypt("short", std::string(16, 'i'), "x").has_value());
    // The key has its proper eight bytes, so the refusal can only come from the two-byte IV.
    EXPECT_FALSE(cipher::DesCbcEncrypt(std::string(8, 'k'), "iv", "x").has_value());
}

class StoreAes : public ::testing::Test {
protected:
    void SetUp() override {
        AES::Init();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on tables
        // that were not loaded.
        ASSERT_TRUE(AES::IsReady());
    }
    static std::optional<std::string> Enc(const std::string& s) {
        return AES::Encrypt(s, AES::a(), AES::b());
    }
    static std::optional<std::string> Dec(const std::string& s) {
        return AES::Decrypt(s, AES::a(), AES::b());
    }
};

TEST_F(StoreAes, InitBuildsBothTextsOnce) {
    EXPECT_EQ(AES::a().size(), 16u);
    EXPECT_EQ(AES::b().size(), 16u);
    EXPECT_NE(AES::a(), AES::b());
    // Copies, so that the second Init cannot change both sides of the comparison.
    const std::string a = AES::a(), b = AES::b();
    AES::Init();
    EXPECT_EQ(AES::a(), a);
    EXPECT_EQ(AES::b(), b);

    // The two lists are interleaved, one character from each in turn.
    EXPECT_EQ(AES::_set({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, {48, 49, 50, 51, 52, 53, 54, 55}),
              "a0b1c2d3e4f5g6h7");
    EXPECT_EQ(AES::EncUTF8("plain \xE3\x83\xA2"), "plain \xE3\x83\xA2");
    // The byte FF never occurs in UTF-8 and is replaced by U+FFFD, which is EF BF BD when encoded.
    EXPECT_EQ(AES::EncUTF8("bad \xFF!"), "bad \xEF\xBF\xBD!");
}

TEST_F(StoreAes, GetKeyPadsFromTheIvOrCuts) {
    // Ten characters are given, so six more come from the front of a() to make 16. An empty key
    // therefore becomes a() itself.
    EXPECT_EQ(AES::GetKey("0123456789"), "0123456789" + AES::a().substr(0, 6));
    EXPECT_EQ(AES::GetKey("0123456789abcdefghij"), "0123456789abcdef");
    EXPECT_EQ(AES::GetKey("0123456789abcdef"), "0123456789abcdef");
    EXPECT_EQ(AES::GetKey(""), AES::a());
}

TEST_F(StoreAes, SizesDeterminismAndRoundTrip) {
    // Fifteen bytes pad to one block of 16, which is 24 characters in Base64. Sixteen bytes need a
    // whole extra block, and 32 bytes make 44 characters.
    EXPECT_EQ(Enc(std::string(15, 'x'))->size(), 24u);
    EXPECT_EQ(Enc(std::string(16, 'x'))->size(), 44u);
    EXPECT_EQ(Enc("")->size(), 24u);
    // Key and IV are the same on each call, so equal texts encrypt equally. Finding an entry by
    // its encrypted key depends on that.
    EXPECT_EQ(Enc("ACORN"), Enc("ACORN"));
    EXPECT_NE(Enc("ACORN"), Enc("ACORM"));

    // The fixed seed makes a failure repeatable. Lengths from 0 to 39 give one to three blocks,
    // and the characters are printable ASCII, free of the line breaks at which Dec stops.
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i) {
        std::string s;
        size_t n = rng() % 40;
        for (size_t k = 0; k < n; ++k) s.push_back(static_cast<char>(0x20 + rng() % 95));
        auto e = Enc(s);
        ASSERT_TRUE(e.has_value());
        // Cipher texts never need escaping in the store file.
        EXPECT_EQ(e->find_first_of(":;\\ "), std::string::npos) << *e;
        EXPECT_EQ(Dec(*e), s);
    }
    EXPECT_EQ(Dec(*Enc("2024_1_5 \xE3\x83\xA2")), "2024_1_5 \xE3\x83\xA2");
}

TEST_F(StoreAes, DecryptStopsAtTheFirstLineBreak) {
    EXPECT_EQ(Dec(*Enc("first\nsecond")), "first");
    // The carriage return before the line feed goes as well, so only text of a single line
    // survives a round trip.
    EXPECT_EQ(Dec(*Enc("first\r\nsecond")), "first");
}

TEST_F(StoreAes, DecryptFailuresAreReported) {
    std::string good = *Enc("12345");
    auto bytes = *cipher::Base64Decode(good);
    bytes.back() ^= 0x5A;  // spoils the padding
    // The cut text still decodes: 20 of its 24 characters give 15 bytes, one short of a block. The
    // text that is not UTF-8 encrypts normally and is refused only once it has been decrypted.
    const std::string bad[] = {
        "0",                                      // not Base64
        "not base64!",                            // not Base64
        cipher::Base64Encode("short"),            // not a whole block
        cipher::Base64Encode(bytes),              // bad padding
        *Enc("\xFF\xFE"),                         // not UTF-8
        good.substr(0, 20),                       // cut
    };
    for (const auto& b : bad) EXPECT_FALSE(Dec(b).has_value()) << b;
}

TEST(StoreCipherTables, MalformedSettingsAreRefused) {
    // mkdtemp overwrites the X characters in place, so the template must be a writable array.
    char tmpl[] = "/tmp/mole_tables_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    std::string path = engine::files::Join(tmpl, "store.json");
    // In order: no JSON at all, an array instead of an object, a va_1 of seven characters, a
    // number too large for a byte, and a missing vb_2.
    const std::string docs[] = {
        "",
        "[]",
        R"({"va_1":"1234567","va_2":[1,2,3,4,5,6,7,8],"vb_1":"12345678","vb_2":[65,65,65,65,65,65,65,65]})",
        R"({"va_1":"12345678","va_2":[65,65,65,65,65,65,65,300],"vb_1":"12345678","vb_2":[65,65,65,65,65,65,65,65]})",
        R"({"va_1":"12345678","va_2":[65,65,65,65,65,65,65,65],"vb_1":"12345678"})",
    };
    for (const auto& d : docs) {
        ASSERT_TRUE(engine::files::WriteAtomic(path, d));
        // Declared inside the loop, so a message left from the previous document cannot satisfy
        // the check below.
        std::string why;
        EXPECT_FALSE(AES::LoadTables(path, &why)) << d;
        EXPECT_FALSE(why.empty());
    }
    EXPECT_FALSE(AES::LoadTables(engine::files::Join(tmpl, "missing.json")));
    // The shipped tables load.
    EXPECT_TRUE(AES::LoadTables(AES::SettingsPath()));
    std::filesystem::remove_all(tmpl);
}

}  // namespace
