// Damaged and hostile saves, data directories and runner inputs: the game
// boots with every valid entry kept, or refuses with its reason and touches
// nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "core/PlayerPrefs.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "tests/store_fixture.h"

namespace fs = std::filesystem;
using Nimbrel::PlayerPrefs;

namespace {

std::string Slurp(const std::string& path) { return engine::files::ReadAll(path).value_or("<unreadable>"); }

void Put(const std::string& path, const std::string& bytes) {
    fs::remove_all(path);
    ASSERT_TRUE(engine::files::WriteAtomic(path, bytes)) << path;
}

PlayerPrefs::Table ParseSave(const std::string& text, int* damaged = nullptr) {
    return PlayerPrefs::Parse(text, damaged);
}

bool IsRoot() { return ::geteuid() == 0; }

class StoreHostile : public ::testing::Test {
protected:
    void SetUp() override { base_ = FreshDir("hostile"); }
    void TearDown() override {
        // Undo the permission rows so the folder can go.
        for (auto& e : fs::recursive_directory_iterator(base_, fs::directory_options::skip_permission_denied))
            ::chmod(e.path().c_str(), 0755);
        ::chmod(base_.c_str(), 0755);
        fs::remove_all(base_);
    }

    // A save as the game writes it, with two entries of our own that no start
    // rewrites; made once and copied into each row's folder.
    const std::string& Healthy() {
        if (healthy_.empty()) {
            std::string dir = base_ + "/healthy";
            MoleRun r = RunMole("--headless --quiet --frames 3 --clock 2026-12-26T09:00:00 --data-dir " + dir, base_);
            EXPECT_EQ(r.status, 0) << r.err;
            healthy_ = Slurp(dir + "/PlayerPrefs.txt");
            healthy_ += " ; KEEP_A : 42 ; KEEP_B : a\\;b";
        }
        return healthy_;
    }

    std::string base_;
    std::string healthy_;
};

TEST_F(StoreHostile, EachInputBootsOrRefusesAsSaid) {
    struct Row {
        const char* name;
        std::function<void(const std::string& dir)> setup;
        std::string args;      // more flags; the data directory is added
        bool boots;            // a summary is printed
        int status;            // 0 or non-zero
        std::string message;   // in standard error
        bool untouched;        // the save file's bytes stay as they were
        bool needs_non_root;   // permissions do not hold root back
    };
    const std::string save = "/PlayerPrefs.txt";
    auto with_save = [&](std::string extra) {
        return [this, extra, save](const std::string& dir) {
            fs::create_directories(dir);
            Put(dir + save, Healthy() + extra);
        };
    };
    const Row rows[] = {
        {"a key that is not UTF-8", with_save(" ; NODE_0_\xff : 1"), "", true, 0, "NODE_0_\\xFF", false, false},
        {"a value with a stray byte", with_save(" ; KEEP_C : 4\xc3" "2"), "", true, 0, "", false, false},
        {"a save that is a pipe",
         [&](const std::string& dir) {
             fs::create_directories(dir);
             ASSERT_EQ(::mkfifo((dir + save).c_str(), 0644), 0);
         },
         "", false, 1, "cannot be read", false, false},
        {"a legacy save that is a directory beside a good save",
         [&](const std::string& dir) {
             with_save("")(dir);
             fs::create_directories(dir + "/AdvancedPlayerPrefs.txt");
         },
         "", true, 0, "is a directory", false, false},
        {"a save without read permission",
         [&](const std::string& dir) {
             with_save("")(dir);
             ::chmod((dir + save).c_str(), 0200);
         },
         "", false, 1, "cannot be read", true, true},
        {"a data directory that is a file", [&](const std::string& dir) { Put(dir, "just a file"); }, "", false, 1,
         "cannot be locked", false, false},
        {"a lock file that is a dangling link",
         [&](const std::string& dir) {
             with_save("")(dir);
             fs::create_symlink(dir + "/gone/mole.lock", dir + "/mole.lock");
         },
         "", false, 1, "cannot be locked", true, false},
        {"a clock jump past any double", with_save(""), "--script {dir}/../huge.txt", false, 2, "script line 1",
         true, false},
        {"a frame time past any double", with_save(""), "--dt 1e400", false, 2, "bad --dt", true, false},
        {"a save path that is a directory", [&](const std::string& dir) { fs::create_directories(dir + save); }, "",
         true, 1, "could not be saved", false, false},
        {"a read-only data directory",
         [&](const std::string& dir) {
             with_save("")(dir);
             ::chmod(dir.c_str(), 0555);
         },
         "", true, 1, "could not be saved", true, true},
        {"a clock jump that is not a number", with_save(""), "--script {dir}/../nan.txt", false, 2, "script line 2",
         true, false},
        {"a clock jump of ten thousand years", with_save(""), "--script {dir}/../far.txt", false, 2,
         "script line 1", true, false},
        {"a tap far off any screen", with_save(""), "--script {dir}/../tap.txt", false, 2, "script line 1", true,
         false},
        {"a script that never ends", with_save(""), "--script /dev/zero", false, 2, "not a regular file", true,
         false},
        {"a script that is a directory", with_save(""), "--script {dir}", false, 2, "is a directory", true, false},
        {"the 31st of February", with_save(""), "--clock 2026-02-31T09:00:00", false, 1, "bad --clock", true, false},
        {"a negative hour", with_save(""), "--clock 2026-12-26T-1:00:00", false, 1, "bad --clock", true, false},
    };
    Put(base_ + "/nan.txt", "0 tap 10 10\n1 advance nan\n");
    Put(base_ + "/far.txt", "0 advance 3e11\n");
    Put(base_ + "/huge.txt", "0 advance 1e400\n");
    Put(base_ + "/tap.txt", "0 tap 1e9 5\n");
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.needs_non_root && IsRoot()) continue;
        const std::string dir = base_ + "/row" + std::to_string(n++);
        row.setup(dir);
        const std::string before = Slurp(dir + save);
        std::string args = row.args;
        for (size_t at; (at = args.find("{dir}")) != std::string::npos;) args.replace(at, 5, dir);
        MoleRun r = RunMole("--headless --quiet --frames 30 --clock 2026-12-26T09:00:00 --data-dir " + dir + " " + args,
                            base_);
        EXPECT_EQ(r.status == 0, row.status == 0) << r.err;
        if (row.status != 0) {
            EXPECT_EQ(WEXITSTATUS(r.status), row.status) << r.err;
        }
        if (!row.message.empty()) {
            EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
        }
        if (row.boots) {
            auto j = nlohmann::json::parse(r.out, nullptr, false);
            if (j.is_discarded()) {
                ADD_FAILURE() << "no summary: " << r.out;
                continue;
            }
            EXPECT_EQ(j["scenes"], nlohmann::json::array({"map_0"}));
            // A save that could not be written is counted as an error.
            if (row.status != 0) {
                EXPECT_GE(j["errors"].get<int>(), 1);
            }
        } else {
            EXPECT_TRUE(r.out.empty()) << r.out;
        }
        ::chmod(dir.c_str(), 0755);
        if (engine::files::Exists(dir + save)) ::chmod((dir + save).c_str(), 0644);
        const std::string after = Slurp(dir + save);
        if (row.untouched) {
            EXPECT_EQ(after, before);
        }
        // Nothing is moved aside or copied for a save that is there but cannot be read.
        if (!row.boots) {
            EXPECT_FALSE(fs::exists(dir + save + ".bad"));
        }
        if (!row.boots || row.untouched) continue;
        if (before.rfind(Healthy(), 0) != 0) continue;
        // Every entry of the save is still there; the start rewrites some values.
        const auto old_entries = ParseSave(before);
        const auto new_entries = ParseSave(after);
        for (const auto& [key, value] : old_entries) EXPECT_TRUE(new_entries.contains(key)) << key;
        EXPECT_EQ(new_entries.at("KEEP_A"), "42");
        EXPECT_EQ(new_entries.at("KEEP_B"), "a;b");
        for (const auto& [key, value] : old_entries) {
            if (key.rfind("KEEP_", 0) == 0 || key.rfind("NODE_0_\xff", 0) == 0) {
                EXPECT_EQ(new_entries.at(key), value) << key;
            }
        }
    }
}

// A second game on a running game's folder refuses without touching it, and
// the first one's save, read again and again by this process, is always whole.
TEST_F(StoreHostile, SecondGameOnOneDataDirectoryRefuses) {
    const std::string dir = base_ + "/shared";
    const std::string save = dir + "/PlayerPrefs.txt";
    // The first game reads its opening with the back key, so its mole goes
    // about and writes the save while it runs.
    const std::string script = base_ + "/read_opening.txt";
    std::ofstream(script) << "60 back\n61 back\n62 back\n63 back\n";
    const std::string cmd = std::string(MOLE_BINARY) +
                            " --headless --quiet --frames 6000 --dt 0.05 --clock 2026-12-26T09:00:00 --data-dir " +
                            dir + " --script " + script + " 2>" + base_ + "/first.txt";
    FILE* first = ::popen(cmd.c_str(), "r");
    ASSERT_NE(first, nullptr);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!engine::files::Exists(save) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(engine::files::Exists(save));

    MoleRun second = RunMole("--headless --frames 30 --data-dir " + dir, base_);
    EXPECT_NE(second.status, 0);
    EXPECT_NE(second.err.find("is in use by another game"), std::string::npos) << second.err;
    EXPECT_TRUE(second.out.empty());

    // The keys of the first whole save (but the tunnel nodes, which come and
    // go) are in every later read; a cut or empty file would lack some.
    std::set<std::string> must;
    std::set<std::string> seen;
    int reads = 0;
    const std::string stem = "PlayerPrefs.txt.tmp";
    size_t most_temps = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        auto text = engine::files::ReadAll(save);
        ASSERT_TRUE(text.has_value());
        int damaged = 0;
        auto table = ParseSave(*text, &damaged);
        ASSERT_EQ(damaged, 0) << *text;
        ASSERT_FALSE(table.empty());
        if (must.empty())
            for (const auto& [k, v] : table)
                if (k.rfind("NODE_", 0) != 0) must.insert(k);
        for (const auto& k : must) ASSERT_TRUE(table.contains(k)) << k << " missing after " << reads << " reads";
        seen.insert(*text);
        ++reads;
        size_t temps = 0;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind(stem, 0) == 0) ++temps;
        most_temps = std::max(most_temps, temps);
        // Done when the first game has ended: its lock is free again.
        if (engine::files::LockDir(dir) == engine::files::LockStatus::Locked) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    engine::files::UnlockDir();
    // Its summary, to the end: then the first game has ended.
    std::string summary;
    char buf[4096];
    for (size_t got; (got = std::fread(buf, 1, sizeof buf, first)) > 0;) summary.append(buf, got);
    EXPECT_EQ(::pclose(first), 0) << Slurp(base_ + "/first.txt");
    EXPECT_FALSE(nlohmann::json::parse(summary, nullptr, false).is_discarded()) << summary;
    EXPECT_GE(seen.size(), 3u) << "the first game should have flushed several times";
    EXPECT_LE(most_temps, 1u);
    EXPECT_GT(reads, 10);
}

// A save written with other store key tables: warned about once, and its
// file is left byte for byte, so the right tables still read it later.
TEST_F(StoreHostile, SaveOfOtherKeyTablesIsKeptAsItIs) {
    const std::string other = base_ + "/content";
    fs::copy(engine::Application::contentPath(), other, fs::copy_options::recursive);
    auto tables = nlohmann::json::parse(Slurp(other + "/settings/store.json"));
    tables["vb_2"][0] = tables["vb_2"][0].get<int>() == 65 ? 66 : 65;
    Put(other + "/settings/store.json", tables.dump());
    const std::string dir = base_ + "/tables";
    const std::string run = "--headless --quiet --frames 30 --clock 2026-12-26T09:00:00 --data-dir " + dir;
    MoleRun first = RunMole(run + " --content-dir " + other, base_);
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string written = Slurp(dir + "/PlayerPrefs.txt");

    MoleRun mismatched = RunMole(run, base_);
    EXPECT_NE(mismatched.status, 0);
    const std::string warning = "encrypted entries decrypts with the key tables of settings/store.json";
    size_t at = mismatched.err.find(warning);
    ASSERT_NE(at, std::string::npos) << mismatched.err;
    EXPECT_EQ(mismatched.err.find(warning, at + 1), std::string::npos) << "warned once";
    EXPECT_EQ(Slurp(dir + "/PlayerPrefs.txt"), written);

    // With its own tables the save reads as before: no entry fails to decrypt.
    MoleRun again = RunMole(run + " --content-dir " + other, base_);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err.find("does not decrypt"), std::string::npos) << again.err;
    EXPECT_EQ(again.err.find(warning), std::string::npos);
}

// Damaged copies are kept from the first on: a full set is never overwritten,
// and a legacy file that cannot be moved aside is not deleted either.
class StoreCopies : public StoreFixture {
protected:
    // Quick writes: the hundred copies need no fsync.
    void Quick(const std::string& name, const std::string& text) { std::ofstream(Path(name)) << text; }
};

TEST_F(StoreCopies, KeptCopiesAreNeverOverwritten) {
    auto copy = [&](int i) { return i == 0 ? PlainPath() + ".bad" : PlainPath() + "." + std::to_string(i) + ".bad"; };
    for (int i = 0; i < 99; ++i) Quick(fs::path(copy(i)).filename(), "copy " + std::to_string(i));
    WriteFile("PlayerPrefs.txt", "A : 1 ; broken");
    engine::LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetString("A", "x"), "1");
    EXPECT_EQ(ReadFile(fs::path(copy(99)).filename()), "A : 1 ; broken");

    // All hundred names are taken: the next damaged save is held as it is.
    Restart();
    WriteFile("PlayerPrefs.txt", "B : 2 ; broken again");
    EXPECT_EQ(PlayerPrefs::GetString("B", "x"), "2");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "100 copies are kept beside it already"));
    PlayerPrefs::SetString("C", "3");
    EXPECT_FALSE(PlayerPrefs::Flush());
    EXPECT_EQ(ReadFile("PlayerPrefs.txt"), "B : 2 ; broken again");
    for (int i = 0; i < 99; ++i) EXPECT_EQ(ReadFile(fs::path(copy(i)).filename()), "copy " + std::to_string(i));
    EXPECT_EQ(ReadFile(fs::path(copy(99)).filename()), "A : 1 ; broken");

    // A legacy file that does not decrypt stays when it cannot be moved aside.
    Restart();
    fs::remove(PlainPath());
    for (int i = 0; i < 100; ++i) {
        std::string name = i == 0 ? "AdvancedPlayerPrefs.txt.bad" : "AdvancedPlayerPrefs.txt." + std::to_string(i) + ".bad";
        Quick(name, "old");
    }
    WriteFile("AdvancedPlayerPrefs.txt", "garbage");
    PlayerPrefs::SetString("C", "3");
    ASSERT_TRUE(PlayerPrefs::Flush());
    EXPECT_EQ(ReadFile("AdvancedPlayerPrefs.txt"), "garbage");
    EXPECT_EQ(ReadFile("AdvancedPlayerPrefs.txt.bad"), "old");
}

TEST_F(StoreCopies, WritesUseTheirOwnTemporariesAndBootClearsStaleOnes) {
    PlayerPrefs::SetString("A", "1");
    ASSERT_TRUE(PlayerPrefs::Flush());
    WriteFile("PlayerPrefs.txt.tmpAbC123", "cut sav");
    WriteFile("PlayerPrefs.txt.tmp", "older cut");
    WriteFile("PlayerPrefs.txt.tmpnote.txt", "not ours");
    EXPECT_EQ(engine::files::RemoveStaleTemps(PlainPath()), 2);
    EXPECT_TRUE(Has("PlayerPrefs.txt.tmpnote.txt"));
    EXPECT_EQ(ReadFile("PlayerPrefs.txt"), "A : 1");
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"PlayerPrefs.txt", "PlayerPrefs.txt.tmpnote.txt"}));
}

}  // namespace
