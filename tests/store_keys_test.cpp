/*
 * Checks the layer that turns typed values under a Prefix into the text keys and values
 * PlayerPrefs holds. A write builds the key from the prefix name and its indices, formats the
 * value, encrypts both for some prefixes, and then goes to the table, or to a queue while SetDeter
 * is on. A read goes the other way and falls back to the caller's default when the text is
 * missing, malformed or does not decrypt. Most checks look at the raw PlayerPrefs text as well as
 * the typed result, because existing saves depend on that exact text. Flush moves the table,
 * without the queue, to the file.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <locale>

#include "core/AES.h"
#include "engine/Cipher.h"
#include "engine/Log.h"
#include "tests/store_fixture.h"

using Nimbrel::PlayerPrefs;
using P = Data::Prefix;

namespace {

class StoreKeys : public StoreFixture {
protected:
    // Gives the exact text the store should hold for an encrypted key or value, so tests can look
    // entries up directly. This works only while encryption of the same text gives the same
    // result.
    static std::string Enc(const std::string& s) {
        AES::Init();
        return AES::Encrypt(s, AES::a(), AES::b()).value();
    }
};

TEST_F(StoreKeys, KeyTexts) {
    EXPECT_EQ(Data::GetKey(P::NODE, "", {0, 12}), "NODE_0_12");
    // The second argument leaves the key unchanged; only the prefix and the indices shape it.
    EXPECT_EQ(Data::GetKey(P::NODE, "whatever", {0, 12}), "NODE_0_12");
    EXPECT_EQ(Data::GetKey(P::LANG, ""), "LANG");
    EXPECT_EQ(Data::GetKey(P::KEY, "", {5}), "KEY_5");
    EXPECT_EQ(Data::GetKey(P::MAP, "", {0, -3}), "MAP_0_-3");
    EXPECT_EQ(Data::GetKey(P::CHECKED_MAP_HINDRANCE, "", {22}), "CHECKED_MAP_HINDRANCE_22");
    EXPECT_EQ(Data::PrefixName(P::CLOUD_SAVE_MAPS), "CLOUD_SAVE_MAPS");
}

TEST_F(StoreKeys, TheFifteenEncryptedPrefixes) {
    std::vector<std::string> names;
    // Walks the whole enum, so a prefix that gains or loses encryption fails here. That change
    // would make entries in existing saves unreachable under their old keys. The expected names
    // stand in enum order.
    for (int p = 0; p < static_cast<int>(P::Max); ++p) {
        if (Data::IsEncrypt(static_cast<P>(p))) names.push_back(Data::PrefixName(static_cast<P>(p)));
    }
    EXPECT_EQ(names, (std::vector<std::string>{
                         "ABILITY_NAIL", "ABILITY_SPEED", "ABILITY_POWER", "ABILITY_SMELL",
                         "ABILITY_ACORN", "STOMACH", "SLEEPING", "ACORN", "TOTAL_ACORN", "ITEM",
                         "VIDEO_ACORN", "VIDEO_WAKEUP", "PLAY_DATE", "DAILY_ACORN",
                         "TOTAL_LOGIN"}));
}

// Floats are written with at most seven significant digits and switch to an exponent when very
// small or large: 1/3 becomes 0.3333333. 12345678 becomes 1.234568E+07, which stands for 12345680,
// so digits past the seventh are lost. Enums are stored as their number, and split data ends with
// a space.
TEST_F(StoreKeys, ValueTexts) {
    Data::SetInt(P::REVIEW, -5);
    Data::SetLong(P::VIDEO_ACORN_TIME, 638400000000000000LL);
    Data::SetFloat(P::BGM, 0.5f);
    Data::SetFloat(P::SE, 0.00001f);
    Data::SetFloat(P::STOMACH_TIME, 12345678.0f);
    Data::SetFloat(P::BONUS_TIME, 1.0f / 3.0f);
    Data::SetEnum(P::MOLE_SOUNDS, Data::MoleSounds::Few);
    Data::SetString(P::NODE, Data::SetSplitData({1, 0, -1}), {0, 3});
    EXPECT_EQ(PlayerPrefs::GetString("REVIEW", ""), "-5");
    EXPECT_EQ(PlayerPrefs::GetString("VIDEO_ACORN_TIME", ""), "638400000000000000");
    EXPECT_EQ(PlayerPrefs::GetString("BGM", ""), "0.5");
    EXPECT_EQ(PlayerPrefs::GetString("SE", ""), "1E-05");
    EXPECT_EQ(PlayerPrefs::GetString("STOMACH_TIME", ""), "1.234568E+07");
    EXPECT_EQ(PlayerPrefs::GetString("BONUS_TIME", ""), "0.3333333");
    EXPECT_EQ(PlayerPrefs::GetString("MOLE_SOUNDS", ""), "1");
    EXPECT_EQ(PlayerPrefs::GetString("NODE_0_3", ""), "1 0 -1 ");

    EXPECT_EQ(Data::GetInt(P::REVIEW, 0), -5);
    EXPECT_EQ(Data::GetLong(P::VIDEO_ACORN_TIME, 0), 638400000000000000LL);
    EXPECT_EQ(Data::GetFloat(P::BGM, 1.0f), 0.5f);
    EXPECT_EQ(Data::GetFloat(P::SE, 1.0f), 0.00001f);
    EXPECT_EQ(Data::GetEnum(P::MOLE_SOUNDS, Data::MoleSounds::Many), Data::MoleSounds::Few);
}

TEST_F(StoreKeys, NumbersIgnoreTheProcessLocale) {
    // A decimal comma for C++ streams, and for C where such a locale exists.
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // The new locale owns the facet and deletes it, so there is no delete here.
    std::locale old = std::locale::global(std::locale(std::locale::classic(), new Comma));
    // Copied into a string because later setlocale calls may overwrite the buffer behind the
    // returned pointer.
    std::string old_c = std::setlocale(LC_ALL, nullptr);
    // Stops at the first locale the machine has. With none installed the C locale stays as it is
    // and only the C++ half is put to the test.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_ALL, name)) break;
    }
    Data::SetFloat(P::BGM, 0.5f);
    Data::SetFloat(P::SE, 1234.5f);
    EXPECT_EQ(PlayerPrefs::GetString("BGM", ""), "0.5");
    EXPECT_EQ(PlayerPrefs::GetString("SE", ""), "1234.5");
    EXPECT_EQ(Data::GetFloat(P::BGM, 1.0f), 0.5f);
    // A comma is not a decimal point even under a comma locale, so the read gives the default 1.0
    // and not 0.5.
    PlayerPrefs::SetString("SE", "0,5");
    EXPECT_EQ(Data::GetFloat(P::SE, 1.0f), 1.0f);
    // Both locales belong to the whole process and would leak into later tests. The checks above
    // are EXPECT and not ASSERT, so a failed one still reaches these lines.
    std::setlocale(LC_ALL, old_c.c_str());
    std::locale::global(old);
}

TEST_F(StoreKeys, StoredTextsThatDoNotParseGiveTheDefault) {
    struct Case {
        const char* text;
        int as_int;  // with default 7
    };
    // Spaces, tabs and newlines around the number and a leading plus are accepted. Grouping,
    // fractions, hex and exponents are not. 99999999999 does not fit an int and gives the default
    // 7; it is neither clamped nor wrapped.
    const Case cases[] = {
        {"42", 42},     {" 42 ", 42},   {"\t-3\n", -3}, {"+8", 8},     {"abc", 7},
        {"", 7},        {"1,000", 7},   {"1 000", 7},   {"4.0", 7},    {"0x10", 7},
        {"99999999999", 7}, {"--1", 7}, {"1e3", 7},
    };
    for (const auto& c : cases) {
        PlayerPrefs::SetString("REVIEW", c.text);
        EXPECT_EQ(Data::GetInt(P::REVIEW, 7), c.as_int) << c.text;
        EXPECT_EQ(PlayerPrefs::GetString("REVIEW", ""), c.text);  // nothing written back
    }
    PlayerPrefs::SetString("BGM", "1,5");
    EXPECT_EQ(Data::GetFloat(P::BGM, 0.25f), 0.25f);
    // Unlike integers, floats may carry an exponent: 2.5E-1 reads as 0.25, with the spaces around
    // it ignored.
    PlayerPrefs::SetString("BGM", " 2.5E-1 ");
    EXPECT_EQ(Data::GetFloat(P::BGM, 1.0f), 0.25f);

    // A missing key reads the default and stores the default's text.
    EXPECT_EQ(Data::GetInt(P::PLAY_TIME, 12), 12);
    EXPECT_EQ(PlayerPrefs::GetString("PLAY_TIME", ""), "12");
    EXPECT_EQ(Data::GetFloat(P::BONUS_TIME, 0.1f), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetString("BONUS_TIME", ""), "0.1");
}

TEST_F(StoreKeys, EncryptedEntries) {
    // A missing encrypted entry stores its default in plain text under the
    // encrypted key and reads back without decryption.
    EXPECT_EQ(Data::GetInt(P::ACORN, 0), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("ACORN"));
    EXPECT_EQ(PlayerPrefs::GetString(Enc("ACORN"), "missing"), "0");
    EXPECT_EQ(Data::GetInt(P::ACORN, 0), 0);

    // Writing the same 0 explicitly changes the stored text from plain "0" to its encrypted form.
    // Reads have to accept both.
    Data::SetInt(P::ACORN, 0);
    EXPECT_EQ(PlayerPrefs::GetString(Enc("ACORN"), ""), Enc("0"));
    EXPECT_EQ(Data::GetInt(P::ACORN, 0), 0);

    Data::SetInt(P::ACORN, 1234);
    Data::SetLong(P::SLEEPING, 638400000000000000LL);
    Data::SetString(P::ITEM, "1 0 1 0 -3.5 2 1 ", {17});
    Data::SetString(P::PLAY_DATE, "2024_1_5");
    EXPECT_EQ(PlayerPrefs::GetString(Enc("ACORN"), ""), Enc("1234"));
    EXPECT_TRUE(PlayerPrefs::HasKey(Enc("ITEM_17")));
    EXPECT_EQ(Data::GetInt(P::ACORN, 0), 1234);
    EXPECT_EQ(Data::GetLong(P::SLEEPING, 0), 638400000000000000LL);
    EXPECT_EQ(Data::GetString(P::PLAY_DATE, Data::StrIgnore), "2024_1_5");
    auto item = Data::GetSplitData(P::ITEM, {17});
    ASSERT_TRUE(item.has_value());
    // Seven values and one empty piece after the trailing space.
    EXPECT_EQ(item->size(), 8u);

    // No plain key text of an encrypted prefix ever reaches the store.
    for (auto& [k, v] : PlayerPrefs::ExportAll()) {
        EXPECT_EQ(k.find("ACORN"), std::string::npos);
        EXPECT_EQ(k.find("ITEM"), std::string::npos);
    }

    Data::RemoveString(P::ITEM, {17});
    EXPECT_FALSE(PlayerPrefs::HasKey(Enc("ITEM_17")));
    EXPECT_FALSE(Data::GetSplitData(P::ITEM, {17}).has_value());
}

TEST_F(StoreKeys, DamagedEncryptedValueReadsTheDefaultAndIsKept) {
    // Four kinds of damage: a character outside the Base64 alphabet; a cut text whose 20
    // characters hold 15 bytes, less than one 16-byte AES block; a value that decrypts to bytes
    // that are not UTF-8; and a full block that Encrypt did not make.
    const std::string bad[] = {
        "garbage!", Enc("5").substr(0, 20), Enc("\xFF\xFE"),
        engine::cipher::Base64Encode(std::string(16, 'z')),
    };
    for (const auto& v : bad) {
        PlayerPrefs::SetString(Enc("STOMACH"), v);
        engine::LogCapture log;
        EXPECT_EQ(Data::GetInt(P::STOMACH, 100), 100) << v;
        // An ASSERT, because the next line reads the first log entry.
        ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1);
        const std::string& msg = log.Entries()[0].message;
        EXPECT_NE(msg.find("STOMACH"), std::string::npos) << msg;
        // The warning names the entry but must not quote its stored value.
        EXPECT_EQ(msg.find(v), std::string::npos) << msg;
        EXPECT_EQ(msg.find(AES::a()), std::string::npos);
        EXPECT_EQ(msg.find(AES::b()), std::string::npos);
        EXPECT_EQ(PlayerPrefs::GetString(Enc("STOMACH"), ""), v);  // left as stored
    }
}

TEST_F(StoreKeys, SplitData) {
    // A missing entry gives no value, yet the read leaves the marker "Ignore" in the store. Later
    // reads have to treat that marker as absent too.
    EXPECT_FALSE(Data::GetSplitData(P::MAP, {0, 34}).has_value());
    EXPECT_EQ(PlayerPrefs::GetString("MAP_0_34", ""), "Ignore");
    EXPECT_EQ(Data::SetSplitData({1, 0, 1}), "1 0 1 ");
    EXPECT_EQ(Data::SetSplitData({}), "");
    Data::SetString(P::MAP, Data::SetSplitData({1, 0, 1}), {0, 34});
    // Splitting keeps empty pieces, so three written values come back as four, the last one empty.
    // Callers that check the size must count it.
    EXPECT_EQ(Data::GetSplitData(P::MAP, {0, 34}),
              (std::vector<std::string>{"1", "0", "1", ""}));
    PlayerPrefs::SetString("MAP_0_1", "a  b");
    EXPECT_EQ(Data::GetSplitData(P::MAP, {0, 1}), (std::vector<std::string>{"a", "", "b"}));
    // Empty text is a present entry with one empty piece, which differs from the missing entry
    // above. An empty list, written as "", therefore does not come back empty.
    PlayerPrefs::SetString("MAP_0_2", "");
    EXPECT_EQ(Data::GetSplitData(P::MAP, {0, 2}), (std::vector<std::string>{""}));
}

TEST_F(StoreKeys, DeferredWritesReplayTheLatestOperationPerKey) {
    // write, delete, write: the last write wins.
    Data::SetDeter(true);
    Data::SetInt(P::ACORN, 5);
    Data::RemoveString(P::ACORN);
    Data::SetInt(P::ACORN, 7);
    EXPECT_FALSE(PlayerPrefs::HasKey(Enc("ACORN")));
    // Queued operations do not mark the store as changed; only the replay does.
    EXPECT_FALSE(PlayerPrefs::IsSigned());
    Data::SetDeter(false);
    EXPECT_EQ(PlayerPrefs::GetString(Enc("ACORN"), ""), Enc("7"));
    EXPECT_TRUE(Data::DeterQueue().empty());

    // write, write, delete: absent after the replay.
    Data::SetDeter(true);
    Data::SetInt(P::ACORN, 8);
    Data::SetInt(P::ACORN, 9);
    // The store still holds 7 from the first part, so the key can be absent afterwards only if the
    // delete itself is replayed. Dropping the two writes would not be enough.
    Data::RemoveString(P::ACORN);
    Data::SetDeter(false);
    EXPECT_FALSE(PlayerPrefs::HasKey(Enc("ACORN")));

    // A, B, A: replayed as A (second value), then B; the queue holds store
    // keys and values as the store will see them.
    Data::SetDeter(true);
    // A repeated key keeps its first place in the queue and takes the newest value: REVIEW=1,
    // ACORN=2, REVIEW=3 leaves REVIEW=3, then ACORN=2.
    Data::SetInt(P::REVIEW, 1);
    Data::SetInt(P::ACORN, 2);
    Data::SetInt(P::REVIEW, 3);
    auto q = Data::DeterQueue();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].first, "REVIEW");
    EXPECT_EQ(q[0].second.value, "3");
    EXPECT_EQ(q[1].first, Enc("ACORN"));
    EXPECT_EQ(q[1].second.value, Enc("2"));
    // Reads never look into the queue.
    EXPECT_EQ(Data::GetInt(P::REVIEW, 0), 0);
    Data::SetDeter(true);  // on while on: nothing replayed
    EXPECT_EQ(Data::DeterQueue().size(), 2u);
    Data::SetDeter(false);
    EXPECT_EQ(Data::GetInt(P::REVIEW, 0), 3);
    EXPECT_EQ(Data::GetInt(P::ACORN, 0), 2);

    // CleanDeterQueue drops what is queued.
    Data::SetDeter(true);
    Data::SetInt(P::REVIEW, 99);
    Data::CleanDeterQueue();
    Data::SetDeter(false);
    EXPECT_EQ(Data::GetInt(P::REVIEW, 0), 3);
}

TEST_F(StoreKeys, FlushWhileDeferredWritesOnlyWhatReachedTheStore) {
    Data::SetInt(P::REVIEW, 1);
    Data::SetDeter(true);
    Data::SetInt(P::PLAY_TIME, 50);
    ASSERT_TRUE(Data::Flush());
    EXPECT_EQ(ReadFile("PlayerPrefs.txt"), "REVIEW : 1");
    Data::SetDeter(false);
    // The replay changed the table, so the file is behind again until the next Flush.
    EXPECT_TRUE(Data::IsSigned());
    ASSERT_TRUE(Data::Flush());
    // Entries are written in key order, not in the order they were set: PLAY_TIME came later but
    // stands first.
    EXPECT_EQ(ReadFile("PlayerPrefs.txt"), "PLAY_TIME : 50 ; REVIEW : 1");
}

TEST_F(StoreKeys, DeleteAllWipesStoreFileAndQueue) {
    Data::SetInt(P::REVIEW, 1);
    ASSERT_TRUE(Data::Flush());
    Data::SetDeter(true);
    // Waits in the queue during the wipe. If DeleteAll left it there, SetDeter(false) would bring
    // ACORN back into the emptied store.
    Data::SetInt(P::ACORN, 500);
    engine::LogCapture log;
    Data::DeleteAll();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "data deleted all"));
    EXPECT_FALSE(Has("PlayerPrefs.txt"));
    Data::SetDeter(false);
    EXPECT_EQ(PlayerPrefs::Count(), 0u);
}

TEST_F(StoreKeys, StateSettersWriteThroughTheKeyLayer) {
    // The system language is shared by the whole process, so it is kept here and put back at the
    // end.
    const std::string system_lang = engine::Application::systemLanguage();
    engine::Application::SetSystemLanguage("de_DE");
    Data data;
    // On an empty store, Init takes its defaults and stores them: the system's de_DE becomes
    // Lang::De, saved as "5", and stomach is saved as a plain 100 under its encrypted key.
    data.Init(false);
    EXPECT_EQ(data.settings.lang, Data::Lang::De);
    EXPECT_EQ(PlayerPrefs::GetString("LANG", ""), "5");
    EXPECT_EQ(data.status.stomach, 100);
    EXPECT_EQ(PlayerPrefs::GetString(Enc("STOMACH"), ""), "100");

    data.SetPlayTime(100);
    // SetPlayTime adds to the total, 100 + 30 = 130, and does not replace it.
    data.SetPlayTime(30);
    data.SetBgmTime(42);
    data.SetBgmType(3);
    data.SetAchieved(Data::Key::GetMap);
    EXPECT_EQ(data.settings.play_time, 130);
    EXPECT_EQ(PlayerPrefs::GetString("PLAY_TIME", ""), "130");
    EXPECT_EQ(PlayerPrefs::GetString("BGM_TIME", ""), "42");
    EXPECT_EQ(PlayerPrefs::GetString("BGM_TYPE", ""), "3");
    // An achieved Key is stored as "1" under the KEY prefix with the enum's number as index, so
    // renumbering that enum would reassign flags in existing saves.
    EXPECT_EQ(PlayerPrefs::GetString("KEY_8", ""), "1");
    ASSERT_TRUE(Data::Flush());

    Restart();
    // A different system language shows that the saved one wins: Init must still report De.
    engine::Application::SetSystemLanguage("ja");
    Data again;
    again.Init(false);
    EXPECT_EQ(again.settings.lang, Data::Lang::De);
    EXPECT_EQ(again.settings.play_time, 130);
    EXPECT_EQ(again.settings.bgm_time, 42);
    EXPECT_EQ(again.settings.bgm_type, 3);
    EXPECT_TRUE(again.IsAcheved(Data::Key::GetMap));
    EXPECT_FALSE(again.IsAcheved(Data::Key::Opening));
    engine::Application::SetSystemLanguage(system_lang);
}

}  // namespace
