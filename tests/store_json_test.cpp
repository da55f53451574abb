/*
 * Checks the JSON form in which Data hands the store over and takes it back. Fill or direct Set
 * calls build a table, ExportToJson turns it into one "entries" list, and ImportFromJson swaps the
 * whole table and its file for a document. An import either replaces both or leaves both as they
 * were, so the refusal tests compare the table and the file's bytes with copies taken beforehand.
 * The deferred-write switch matters here too: queued writes are not exported, and an import
 * neither passes through the queue nor lets it replay afterwards.
 */
#include <gtest/gtest.h>

#include "engine/Files.h"

#include <nlohmann/json.hpp>

#include "core/AES.h"
#include "engine/Log.h"
#include "tests/store_fixture.h"

using Nimbrel::PlayerPrefs;
using P = Data::Prefix;

namespace {

class StoreJson : public StoreFixture {
protected:
    // Init runs before the parameters are read. The tests use the result to look up keys, so equal
    // text must encrypt to equal text each time.
    static std::string Enc(const std::string& s) {
        AES::Init();
        return AES::Encrypt(s, AES::a(), AES::b()).value();
    }
    // Leaves six entries, covering plain, encrypted and indexed keys. The last one holds quotes, a
    // backslash, the save's own " : " and ";" marks and a three-byte UTF-8 character, so both JSON
    // escaping and the save's escaping are exercised.
    void Fill() {
        Data::SetInt(P::LANG, 1);
        Data::SetInt(P::BUILD_VERSION, 42);
        Data::SetInt(P::ACORN, 300);
        Data::GetInt(P::STOMACH, 100);  // plain default under an encrypted key
        Data::SetString(P::NODE, "0 1 -2.5 3.25 1 90 -1 -1 0 4 ", {0, 7});
        PlayerPrefs::SetString("odd \"quoted\"\\ : ;", "line\nbreak\t\xE3\x83\xA2");
    }
};

TEST_F(StoreJson, ExportImportRoundTrip) {
    Fill();
    const auto before = PlayerPrefs::ExportAll();
    const std::string json = Data::ExportToJson();
    ASSERT_TRUE(Data::Flush());

    PlayerPrefs::DeleteAll();
    ASSERT_TRUE(Data::ImportFromJson(json));
    EXPECT_EQ(PlayerPrefs::ExportAll(), before);
    // The import replaces the file in the same step: there is always one.
    EXPECT_FALSE(PlayerPrefs::IsSigned());
    EXPECT_TRUE(Has("PlayerPrefs.txt"));
    // No Flush comes between the import and this restart, so the table can match only if the
    // import itself wrote the file.
    Restart();
    EXPECT_EQ(PlayerPrefs::ExportAll(), before);
    EXPECT_EQ(Data::GetInt(P::ACORN, 0), 300);
}

TEST_F(StoreJson, DocumentShape) {
    Fill();
    const std::string json = Data::ExportToJson();
    // Pins the indented layout, which the parse below would not notice.
    EXPECT_NE(json.find("\n    \"entries\": [\n"), std::string::npos) << json;
    auto doc = nlohmann::json::parse(json);
    ASSERT_EQ(doc.size(), 1u);
    const auto& entries = doc.at("entries");
    // Compared before the entries go into a map, since the map would hide a key listed twice.
    ASSERT_EQ(entries.size(), PlayerPrefs::Count());
    std::map<std::string, std::string> got;
    for (const auto& e : entries) {
        ASSERT_EQ(e.size(), 2u);
        EXPECT_EQ(e.begin().key(), "key");
        got[e.at("key").get<std::string>()] = e.at("value").get<std::string>();
    }
    // Encrypted entries travel as stored: Base64 key and value; the plain
    // default stays plain; numbers keep their text.
    EXPECT_EQ(got.at(Enc("ACORN")), Enc("300"));
    EXPECT_EQ(got.at(Enc("STOMACH")), "100");
    EXPECT_EQ(got.at("BUILD_VERSION"), "42");
    EXPECT_EQ(got.at("NODE_0_7"), "0 1 -2.5 3.25 1 90 -1 -1 0 4 ");
    EXPECT_EQ(got.count("ACORN"), 0u);

    // An empty store exports an empty list.
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(nlohmann::json::parse(Data::ExportToJson()), nlohmann::json::parse(R"({"entries":[]})"));
}

TEST_F(StoreJson, QueuedOperationsAreNotExported) {
    Data::SetInt(P::REVIEW, 1);
    Data::SetDeter(true);
    Data::SetInt(P::PLAY_TIME, 9);
    auto doc = nlohmann::json::parse(Data::ExportToJson());
    ASSERT_EQ(doc["entries"].size(), 1u);
    EXPECT_EQ(doc["entries"][0]["key"], "REVIEW");
}

TEST_F(StoreJson, ImportTakesTheLastOfARepeatedKeyAndWritesStraight) {
    PlayerPrefs::SetString("OLD", "x");
    Data::SetDeter(true);
    Data::SetInt(P::REVIEW, 5);  // queued for the store that is replaced
    // LANG comes twice, "1" then "3", and ends as "3". Unknown members, in an entry or at the top,
    // are ignored. OLD goes, and the queued REVIEW must not appear when the queue is switched off
    // below.
    ASSERT_TRUE(Data::ImportFromJson(
        R"({"entries":[{"key":"LANG","value":"1"},{"key":"BUILD_VERSION","value":"42"},)"
        R"({"key":"LANG","value":"3","extra":true}],"other":0})"));
    EXPECT_EQ(PlayerPrefs::Count(), 2u);  // not through the queue
    Data::SetDeter(false);
    EXPECT_EQ(PlayerPrefs::ExportAll(),
              (PlayerPrefs::Table{{"BUILD_VERSION", "42"}, {"LANG", "3"}}));
}

TEST_F(StoreJson, AFailedWriteDuringImportLeavesTheOldSave) {
    Fill();
    ASSERT_TRUE(Data::Flush());
    const auto before = PlayerPrefs::ExportAll();
    const std::string file = ReadFile("PlayerPrefs.txt");
    Data::SetDeter(true);
    // Makes one write fail and then clears itself: the second import below succeeds with no reset.
    engine::files::g_fail_next_write_after = 10;
    EXPECT_FALSE(Data::ImportFromJson(R"({"entries":[{"key":"LANG","value":"3"}]})"));
    EXPECT_EQ(PlayerPrefs::ExportAll(), before);
    EXPECT_EQ(ReadFile("PlayerPrefs.txt"), file);
    EXPECT_TRUE(Data::IsDeter());  // still the old store's phase
    Data::SetDeter(false);
    ASSERT_TRUE(Data::ImportFromJson(R"({"entries":[{"key":"LANG","value":"3"}]})"));
    EXPECT_EQ(ReadFile("PlayerPrefs.txt"), "LANG : 3");
}

TEST_F(StoreJson, BadDocumentsLeaveStoreAndFileAlone) {
    Fill();
    ASSERT_TRUE(Data::Flush());
    // Makes the table differ from the file, so a refused import that reloaded or flushed would
    // show up in one of the comparisons.
    PlayerPrefs::SetString("UNFLUSHED", "1");
    const auto before = PlayerPrefs::ExportAll();
    const std::string file = ReadFile("PlayerPrefs.txt");
    // One bad entry refuses the whole document, even after a good one. The empty list is refused
    // as well, although an empty store exports exactly that. The \xFF row is an ordinary literal
    // because a raw one would keep the backslash as text.
    const char* docs[] = {
        "",
        "not json",
        "[]",
        "{}",
        R"({"entries":{}})",
        R"({"entries":[1]})",
        R"({"entries":[{"key":"A","value":"1"},{"key":2,"value":"x"}]})",
        R"({"entries":[{"key":"A"}]})",
        R"({"entries":[{"key":"A","value":null}]})",
        R"({"entries":[{"key":"A","value":"1"}]} trailing)",
        "{\"entries\":[{\"key\":\"A\",\"value\":\"\xFF\"}]}",
        R"({"entries":[]})",
        R"({"entries":[{"key":"A","value":"1"})",
    };
    for (const char* d : docs) {
        SCOPED_TRACE(d);
        engine::LogCapture log;
        EXPECT_FALSE(Data::ImportFromJson(d));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "store left as it was"));
        EXPECT_EQ(PlayerPrefs::ExportAll(), before);
        EXPECT_EQ(ReadFile("PlayerPrefs.txt"), file);
        // Still set: the refusal must not lose the fact that UNFLUSHED has yet to be written.
        EXPECT_TRUE(PlayerPrefs::IsSigned());
    }
}

TEST_F(StoreJson, CloudDocumentCanBeCheckedBeforeImport) {
    Data::SetInt(P::BUILD_VERSION, 42);
    Data::CloudSaveData doc;
    // Parsing fills a separate object and reports success by its return value, so a caller can
    // look at the entries before choosing to import. Values stay text here, "42" and not a number.
    ASSERT_TRUE(Data::ParseCloudSaveData(Data::ExportToJson(), doc));
    ASSERT_EQ(doc.entries.size(), 1u);
    EXPECT_EQ(doc.entries[0].key, "BUILD_VERSION");
    EXPECT_EQ(doc.entries[0].value, "42");
}

}  // namespace
