/*
 * Tests the store through its files: a test sets values, flushes and reads the text back, or
 * writes a file by hand and checks what the store makes of it. PlayerPrefs keeps static state, so
 * entries and the changed mark last until Restart drops them, and the next store call loads again.
 * A file or log capture meant for that load must therefore be in place before the call. An older
 * encrypted file takes precedence over the plain one until a successful flush replaces it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/AES.h"
#include "engine/Cipher.h"
#include "engine/Log.h"
#include "tests/store_fixture.h"

using Nimbrel::PlayerPrefs;

namespace {

class StoreFile : public StoreFixture {
protected:
    // The legacy file's DES key: the literal from the settings and the start
    // of the device id, built here independently of the store.
    std::string LegacyKey() {
        auto text = engine::files::ReadAll(AES::SettingsPath());
        // EXPECT is used because ASSERT needs a function that returns void.
        EXPECT_TRUE(text.has_value());
        auto literal = nlohmann::json::parse(*text).at("legacy_key").get<std::string>();
        return literal + engine::Application::deviceUniqueIdentifier().substr(0, 4);
    }
    void WriteLegacy(const std::string& plain) {
        std::string key = LegacyKey();
        // One text serves as both key and IV, so it must be exactly eight bytes long, four of them
        // from the device id.
        auto enc = engine::cipher::DesCbcEncrypt(key, key, plain);
        ASSERT_TRUE(enc.has_value());
        WriteFile("AdvancedPlayerPrefs.txt", engine::cipher::Base64Encode(*enc));
    }
};

TEST_F(StoreFile, WorkedExampleIsWrittenByteForByte) {
    PlayerPrefs::SetString("LANG", "1");
    PlayerPrefs::SetString("a:b", "c;d\\e");
    ASSERT_TRUE(PlayerPrefs::Flush());
    // Separators count only with their spaces, yet each colon, semicolon and backslash inside a
    // text is escaped, so "a:b" becomes "a\:b".
    EXPECT_EQ(ReadFile("PlayerPrefs.txt"), "LANG : 1 ; a\\:b : c\\;d\\\\e");
    EXPECT_FALSE(PlayerPrefs::IsSigned());

    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("a:b", "x"), "c;d\\e");
    EXPECT_EQ(PlayerPrefs::Count(), 2u);
}

TEST_F(StoreFile, AwkwardTextsSurviveFlushAndReload) {
    // Each row puts separators, spaces, backslashes or line breaks where a plain split would go
    // wrong. The value " ; ", for one, is itself the separator between entries.
    const PlayerPrefs::Table table = {
        {"a : b", " ; "},
        {" lead", "trail "},
        {"empty", ""},
        {"", "empty key"},
        {"\\", "\\\\"},
        {"\\;", "\\:"},
        {";;::", "x ; y : z"},
        {"back\\ ; slash\\", "end\\"},
        {"lines", "one\ntwo\r\nthree"},
        {"utf8 \xE3\x83\xA2", "\xF0\x9F\x90\xBE"},
        {"sp ", " "},
    };
    for (auto& [k, v] : table) PlayerPrefs::SetString(k, v);
    ASSERT_TRUE(PlayerPrefs::Flush());
    std::string file = ReadFile("PlayerPrefs.txt");
    EXPECT_EQ(file, PlayerPrefs::Serialize(table));
    EXPECT_EQ(PlayerPrefs::Parse(file), table);

    // The capture starts before Restart because warnings about the file would be logged by the
    // load that ExportAll sets off.
    engine::LogCapture log;
    Restart();
    EXPECT_EQ(PlayerPrefs::ExportAll(), table);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(StoreFile, MissingKeyIsStoredWithTheFirstDefault) {
    // HasKey only looks, whereas GetString on a missing key stores the default and marks the store
    // as changed. Tests that count entries or check the mark must do so before such a read.
    EXPECT_FALSE(PlayerPrefs::HasKey("K"));
    EXPECT_FALSE(PlayerPrefs::IsSigned());
    EXPECT_EQ(PlayerPrefs::GetString("K", "first"), "first");
    EXPECT_TRUE(PlayerPrefs::IsSigned());
    EXPECT_TRUE(PlayerPrefs::HasKey("K"));
    EXPECT_EQ(PlayerPrefs::GetString("K", "second"), "first");
    ASSERT_TRUE(PlayerPrefs::Flush());
    EXPECT_EQ(ReadFile("PlayerPrefs.txt"), "K : first");
}

TEST_F(StoreFile, ChangedMarkDecidesWhetherFlushWrites) {
    PlayerPrefs::SetString("A", "1");
    ASSERT_TRUE(PlayerPrefs::Flush());
    // A flush with nothing changed leaves the file alone.
    WriteFile("PlayerPrefs.txt", "outside edit");
    ASSERT_TRUE(PlayerPrefs::Flush());
    EXPECT_EQ(ReadFile("PlayerPrefs.txt"), "outside edit");
    // Setting the same value still counts as a change.
    PlayerPrefs::SetString("A", "1");
    EXPECT_TRUE(PlayerPrefs::IsSigned());
    ASSERT_TRUE(PlayerPrefs::Flush());
    // Flush writes the table held in memory without reading the file again, so the outside edit is
    // lost.
    EXPECT_EQ(ReadFile("PlayerPrefs.txt"), "A : 1");

    // Deleting a missing key is no change; deleting the last key writes an
    // empty file.
    PlayerPrefs::DeleteKey("nothing");
    EXPECT_FALSE(PlayerPrefs::IsSigned());
    PlayerPrefs::DeleteKey("A");
    EXPECT_TRUE(PlayerPrefs::IsSigned());
    ASSERT_TRUE(PlayerPrefs::Flush());
    // The file stays, with no content. DeleteAll differs in this: it removes the file.
    EXPECT_EQ(ReadFile("PlayerPrefs.txt"), "");

    PlayerPrefs::Signed(true);
    EXPECT_TRUE(PlayerPrefs::IsSigned());
    PlayerPrefs::Signed(false);
    EXPECT_FALSE(PlayerPrefs::IsSigned());
}

TEST_F(StoreFile, DeleteAllRemovesTheFileAndFlushWritesNothing) {
    PlayerPrefs::SetString("A", "1");
    ASSERT_TRUE(PlayerPrefs::Flush());
    PlayerPrefs::SetString("B", "2");
    // B was never flushed, so this must drop the pending change along with the saved entries. It
    // also clears the mark; otherwise the flush below would create the file again.
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(PlayerPrefs::Count(), 0u);
    EXPECT_FALSE(PlayerPrefs::IsSigned());
    EXPECT_FALSE(Has("PlayerPrefs.txt"));
    ASSERT_TRUE(PlayerPrefs::Flush());
    EXPECT_FALSE(Has("PlayerPrefs.txt"));
}

TEST_F(StoreFile, FileEndingsAndByteOrderMark) {
    struct Case {
        std::string file;
        std::string key;
        std::string value;
    };
    // One final line feed, with a carriage return before it if there is one, is not part of the
    // last value. A byte order mark and empty pieces between separators are skipped.
    const Case cases[] = {
        {"A : 1 ; B : 2\r\n", "B", "2"},
        {"A : 1 ; B : 2\n", "B", "2"},
        {"A : 1 ; B : 2\r", "B", "2\r"},   // a lone CR is part of the value
        {"A : 1 ; B : 2\n\n", "B", "2\n"}, // only one line feed goes
        {"\xEF\xBB\xBF" "A : 1", "A", "1"},
        {"A : 1 ; B : 2 ; ", "B", "2"},
        {" ; A : 1 ;  ; ", "A", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Must come before the first read, or the store would answer from the previous row's
        // table.
        Restart();
        WriteFile("PlayerPrefs.txt", c.file);
        EXPECT_EQ(PlayerPrefs::GetString(c.key, "missing"), c.value);
        EXPECT_EQ(PlayerPrefs::GetString("A", "missing"), "1");
    }
}

TEST_F(StoreFile, DamagedFilesLoadWhatTheyCan) {
    // The rows below cut this text at chosen places. Cut at "0.5", the node entry is still a key
    // with a shorter value, so it counts and nothing is warned about. Cut after the first Z, the
    // last piece has no separator and is dropped with a warning.
    std::string good = PlayerPrefs::Serialize(
        {{"ACORN", "12"}, {"LANG", "1"}, {"NODE_0_1", "1 0 0.5 1 "}, {"ZZZ", "end"}});
    std::string huge_key(1 << 20, 'k');
    struct Case {
        const char* name;
        std::string file;
        PlayerPrefs::Table expect;  // entries that must be there
        size_t count;
        bool warns;
    };
    // The explicit length in the garbage row keeps its leading zero byte, where a plain C string
    // would end. With three parts the second one becomes the value, and a repeated key keeps its
    // last value without a warning. A backslash before an ordinary character, or at the end,
    // stands for itself.
    const Case cases[] = {
        {"empty", "", {}, 0, false},
        {"cut in a value", good.substr(0, good.find("0.5")), {{"ACORN", "12"}, {"LANG", "1"}}, 3,
         false},
        {"cut in a key", good.substr(0, good.find("ZZ") + 1), {{"NODE_0_1", "1 0 0.5 1 "}}, 3, true},
        {"garbage bytes", std::string("\x00\xFF\xFE :\x01 ; \x80", 11) + " ; LANG : 1",
         {{"LANG", "1"}}, 1, true},
        {"piece without separator", "A : 1 ; lonely ; B : 2", {{"A", "1"}, {"B", "2"}}, 2, true},
        {"three parts", "A : 1 : 2 ; B : 2", {{"A", "1"}, {"B", "2"}}, 2, true},
        {"key twice", "A : 1 ; A : 2", {{"A", "2"}}, 1, false},
        {"huge key", huge_key + " : v ; B : 2", {{huge_key, "v"}, {"B", "2"}}, 2, false},
        {"stray escapes", "A\\ : \\x ; B : \\", {{"A\\", "\\x"}, {"B", "\\"}}, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Frees the name, so that this row's copy is the one found under ".bad" below.
        std::filesystem::remove(PlainPath() + ".bad");
        WriteFile("PlayerPrefs.txt", c.file);
        engine::LogCapture log;
        // Count comes first because it loads the file without adding anything, while a GetString
        // that missed its key would raise the number.
        EXPECT_EQ(PlayerPrefs::Count(), c.count);
        for (auto& [k, v] : c.expect) EXPECT_EQ(PlayerPrefs::GetString(k, "missing"), v);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning) > 0, c.warns);
        if (c.warns) {
            // The damaged original is kept beside the file before any flush
            // rewrites it.
            EXPECT_EQ(ReadFile("PlayerPrefs.txt.bad"), c.file);
        }
        // The store stays usable.
        PlayerPrefs::SetString("after", "ok");
        ASSERT_TRUE(PlayerPrefs::Flush());
        Restart();
        EXPECT_EQ(PlayerPrefs::GetString("after", "missing"), "ok");
    }
}

TEST_F(StoreFile, ExtraSeparatorsAreWarnedAboutWithTheSpecifiedText) {
    WriteFile("PlayerPrefs.txt", "A : 1 : 2 : 3");
    engine::LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetString("A", "x"), "1");
    // The four elements are A, 1, 2 and 3; the first two make the entry and the rest are ignored.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "PlayerPrefs::Deserialize() parameterContent has 4 elements"));
    // Starts without a flush in between keep one copy of the same damage.
    Restart();
    PlayerPrefs::Count();
    EXPECT_EQ(ReadFile("PlayerPrefs.txt.bad"), "A : 1 : 2 : 3");
    // The second load meets the same damage, but a copy with the same bytes is already there, so
    // no numbered one is added.
    EXPECT_FALSE(Has("PlayerPrefs.txt.1.bad"));
}

TEST_F(StoreFile, FailedWriteLeavesTheOldFileAndTheMark) {
    PlayerPrefs::SetString("A", "old");
    ASSERT_TRUE(PlayerPrefs::Flush());
    const std::string before = ReadFile("PlayerPrefs.txt");

    PlayerPrefs::SetString("A", std::string(4096, 'n'));
    // Lets the write break off after 100 bytes; the new text is 4100 bytes long, so it fails
    // midway. The setting works once, which is why the flush at the end succeeds without a reset.
    engine::files::g_fail_next_write_after = 100;
    engine::LogCapture log;
    EXPECT_FALSE(PlayerPrefs::Flush());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "PlayerPrefs::Flush() opening file for writing failed: " + PlainPath()));
    EXPECT_EQ(ReadFile("PlayerPrefs.txt"), before);
    // The mark has to survive the failure, or the next flush would see nothing to do and the new
    // value would never reach the disk.
    EXPECT_TRUE(PlayerPrefs::IsSigned());
    for (auto& e : std::filesystem::directory_iterator(dir_))
        EXPECT_NE(e.path().filename().string().rfind("PlayerPrefs.txt.tmp", 0), 0u) << e.path();

    // A start after the failure still finds the old save.
    {
        // Restart discards what was not flushed, so the table is saved here and put back
        // afterwards. SetString also sets the changed mark again for the last flush.
        PlayerPrefs::Table mem = PlayerPrefs::ExportAll();
        Restart();
        EXPECT_EQ(PlayerPrefs::GetString("A", "x"), "old");
        Restart();
        for (auto& [k, v] : mem) PlayerPrefs::SetString(k, v);
    }
    // The next flush tries again.
    ASSERT_TRUE(PlayerPrefs::Flush());
    EXPECT_EQ(ReadFile("PlayerPrefs.txt"), "A : " + std::string(4096, 'n'));
}

TEST_F(StoreFile, LegacyFileIsReadOnceAndRemovedByTheNextFlush) {
    WriteLegacy("LANG : 3 ; a\\:b : c\\;d");
    WriteFile("PlayerPrefs.txt", "LANG : 9 ; PLAIN : 1");

    // Both files have LANG, and the legacy value 3 wins over the plain 9. The two files are not
    // merged, so PLAIN is absent as well.
    EXPECT_EQ(PlayerPrefs::GetString("LANG", "x"), "3");
    EXPECT_EQ(PlayerPrefs::GetString("a:b", "x"), "c;d");
    EXPECT_FALSE(PlayerPrefs::HasKey("PLAIN"));  // the plain file is ignored

    // DeleteAll leaves the legacy file for the next start.
    PlayerPrefs::DeleteAll();
    EXPECT_TRUE(Has("AdvancedPlayerPrefs.txt"));
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("LANG", "x"), "3");

    PlayerPrefs::SetString("NEW", "1");
    ASSERT_TRUE(PlayerPrefs::Flush());
    EXPECT_FALSE(Has("AdvancedPlayerPrefs.txt"));
    // Entries are written in byte order of their keys, not in the order they were set: NEW came
    // last but stands before "a:b", since capitals sort before small letters.
    EXPECT_EQ(ReadFile("PlayerPrefs.txt"), "LANG : 3 ; NEW : 1 ; a\\:b : c\\;d");
}

TEST_F(StoreFile, LegacyFileStaysWhenTheFlushFails) {
    WriteLegacy("LANG : 3");
    PlayerPrefs::SetString("NEW", "1");
    // Zero makes the write fail at once. Until the plain file is written, the legacy file is the
    // only copy of its entries on disk, so it may be removed only after a write that succeeded.
    engine::files::g_fail_next_write_after = 0;
    EXPECT_FALSE(PlayerPrefs::Flush());
    EXPECT_TRUE(Has("AdvancedPlayerPrefs.txt"));
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("LANG", "x"), "3");
}

TEST_F(StoreFile, UnreadableLegacyFileIsMovedAside) {
    const std::string cases[] = {
        "not base64 at all!",
        engine::cipher::Base64Encode("12345678"),  // decodes, does not decrypt
        engine::cipher::Base64Encode("1234567"),   // not a whole block
    };
    for (const auto& legacy : cases) {
        SCOPED_TRACE(legacy);
        Restart();
        // A plain file would be read in place of the unreadable one, and the count of 0 below
        // would not hold.
        std::filesystem::remove(PlainPath());
        // Each row expects its file under ".bad" itself; a name still taken would lead to a
        // numbered one.
        std::filesystem::remove(LegacyPath() + ".bad");
        WriteFile("AdvancedPlayerPrefs.txt", legacy);
        engine::LogCapture log;
        EXPECT_EQ(PlayerPrefs::Count(), 0u);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "moved aside"));
        EXPECT_FALSE(Has("AdvancedPlayerPrefs.txt"));
        EXPECT_EQ(ReadFile("AdvancedPlayerPrefs.txt.bad"), legacy);
    }
    // With a plain file beside it, that one is read instead.
    Restart();
    WriteFile("AdvancedPlayerPrefs.txt", "garbage");
    WriteFile("PlayerPrefs.txt", "A : 1");
    EXPECT_EQ(PlayerPrefs::GetString("A", "x"), "1");
    // The last row's copy still holds the name ".bad", so this file gets the next free number and
    // the earlier copy is not overwritten.
    EXPECT_EQ(ReadFile("AdvancedPlayerPrefs.txt.1.bad"), "garbage");
}

// An empty legacy file counts as a valid store without entries, not as an unreadable one. It hides
// the plain file, so A is not loaded, and the next flush replaces that file with B alone.
TEST_F(StoreFile, EmptyLegacyFileGivesAnEmptyStore) {
    WriteFile("AdvancedPlayerPrefs.txt", "");
    WriteFile("PlayerPrefs.txt", "A : 1");
    EXPECT_EQ(PlayerPrefs::Count(), 0u);
    PlayerPrefs::SetString("B", "2");
    ASSERT_TRUE(PlayerPrefs::Flush());
    EXPECT_FALSE(Has("AdvancedPlayerPrefs.txt"));
    EXPECT_EQ(ReadFile("PlayerPrefs.txt"), "B : 2");
}

}  // namespace
