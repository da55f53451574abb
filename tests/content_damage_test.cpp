// Damaged content files, each run as a player would run the game: a load
// error naming the file and a non-zero exit, never an abort.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "TestSupport.h"
#include "engine/Application.h"
#include "engine/Files.h"

namespace fs = std::filesystem;

namespace {

// Copies the game's content to a scratch folder, damages one file at a time and runs the game on
// the copy through RunMole, then judges each run by its wait status and standard error. All rows
// share that one copy, so every iteration puts the original bytes back before it asserts anything.
// Slurp turns an unreadable file into an empty string, so the test first asserts that the texts it
// cuts and edits are not empty.
std::string Slurp(const std::string& path) { return engine::files::ReadAll(path).value_or(""); }

TEST(ContentDamage, EachDamagedFileIsALoadErrorNamingIt) {
    const std::string base = FreshDir("content_damage");
    const std::string content = base + "/content";
    fs::copy(engine::Application::contentPath(), content, fs::copy_options::recursive);
    const std::string en = Slurp(content + "/texts/en.json");
    const std::string map = Slurp(content + "/scenes/map_0.json");
    const std::string clip = Slurp(content + "/clips/mole_root_stay.json");
    ASSERT_FALSE(en.empty());
    ASSERT_FALSE(map.empty());
    ASSERT_FALSE(clip.empty());
    // Takes the text by value, so the source strings stay whole for later rows, and changes the
    // first match only. A pattern that is not found fails the test and returns the text undamaged.
    // ASSERT would not compile here, since it returns without a value.
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };

    struct Row {
        const char* name;
        std::string file;      // under the content folder
        // An empty string, unlike null, hands over to text; when that is empty too, the file is
        // written with zero bytes.
        const char* bytes;     // null: the file is removed
        std::string text = {}; // used when bytes is empty
        std::string message = {};  // in standard error; the file name when empty
    };
    // The bytes 0xFF and 0xFE occur nowhere in valid UTF-8, so one pair after the first quote is
    // enough to spoil the file.
    const std::vector<Row> rows = {
        {"texts missing", "texts/en.json", nullptr},
        {"texts cut", "texts/en.json", "", en.substr(0, en.size() / 2)},
        {"texts empty", "texts/en.json", ""},
        {"texts of the wrong type", "texts/en.json", "[\"Word\"]"},
        {"texts not UTF-8", "texts/en.json", "", replaced(en, "\"", "\"\xff\xfe")},
        {"a clip length that is no number", "clips/mole_root_stay.json", "", replaced(clip, "2.0", "\"x\"")},
        {"a clip length of 0", "clips/mole_root_stay.json", "", replaced(clip, "\"length\": 2.0", "\"length\": 0")},
        {"a clip length below 0", "clips/mole_root_stay.json", "", replaced(clip, "\"length\": 2.0", "\"length\": -1")},
        {"clip tracks that are no list", "clips/mole_root_stay.json", R"({"length": 1, "tracks": {"path": ""}})"},
        {"the map scene missing", "scenes/map_0.json", nullptr, {}, "the map scene \"map_0\" did not load"},
        {"the map scene cut", "scenes/map_0.json", "", map.substr(0, map.size() / 3), "scenes/map_0.json"},
        {"a camera that sees nothing", "scenes/map_0.json", "",
         replaced(map, "\"orthographicSize\": 8.0", "\"orthographicSize\": 0"), "orthographicSize"},
        {"links empty", "settings/links.json", ""},
        {"links without entries", "settings/links.json", "{}"},
        {"service settings of the wrong type", "settings/play_games.json", R"({"answer_frames": "12"})"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = content + "/" + row.file;
        // Read before the damage, because the restore after the run writes these bytes back and so
        // also recreates a removed file.
        const std::string original = Slurp(path);
        // The temporary stream closes at the end of its statement, so the damaged bytes are on
        // disk before the game starts.
        if (!row.bytes) fs::remove(path);
        else std::ofstream(path, std::ios::binary | std::ios::trunc) << (*row.bytes ? std::string(row.bytes) : row.text);
        // Each run gets its own data folder (data0, data1 and so on), so nothing saved by one run
        // can change the next.
        const std::string dir = base + "/data" + std::to_string(n++);
        MoleRun r = RunMole("--headless --quiet --frames 10 --clock 2026-12-26T09:00:00 --content-dir " + content +
                                " --data-dir " + dir,
                            base);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << original;
        // WEXITSTATUS means something only after a normal exit, so a run ended by a signal stops
        // the test here.
        ASSERT_TRUE(WIFEXITED(r.status)) << "killed by a signal: " << r.err;
        EXPECT_NE(WEXITSTATUS(r.status), 0) << r.err;
        // The GNU C++ runtime prints this text when an exception is not caught.
        EXPECT_EQ(r.err.find("terminate called"), std::string::npos) << r.err;
        const std::string& message = row.message.empty() ? row.file : row.message;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
    fs::remove_all(base);
}

}  // namespace
