// Saves damaged where only the state notices it (node records, items, numbers):
// a copy of the file as read is kept before anything is written, every valid
// entry stays byte for byte, or the run refuses with exit 1 and writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "TestSupport.h"
#include "core/AES.h"
#include "core/PlayerPrefs.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "tests/store_fixture.h"

namespace fs = std::filesystem;
using Nimbrel::PlayerPrefs;

namespace {

std::string Slurp(const std::string& path) { return engine::files::ReadAll(path).value_or("<unreadable>"); }

class StoreDamage : public ::testing::Test {
protected:
    void SetUp() override { base_ = FreshDir("damage"); }
    void TearDown() override { fs::remove_all(base_); }

    MoleRun Run(const std::string& dir) {
        return RunMole("--headless --quiet --frames 30 --clock 2026-12-26T09:00:00 --data-dir " + dir, base_);
    }
    void Put(const std::string& dir, const std::string& bytes) {
        fs::create_directories(dir);
        ASSERT_TRUE(engine::files::WriteAtomic(dir + "/PlayerPrefs.txt", bytes));
    }

    std::string base_;
};

TEST_F(StoreDamage, ACopyIsKeptAndOnlyTheDamageIsTouched) {
    // A save as the game writes it, and what a run on it leaves alone.
    const std::string first = base_ + "/first";
    ASSERT_EQ(Run(first).status, 0);
    const std::string healthy = Slurp(first + "/PlayerPrefs.txt");
    const auto entries = PlayerPrefs::Parse(healthy);
    ASSERT_TRUE(entries.contains("NODE_0_10170"));
    Put(base_ + "/control", healthy);
    ASSERT_EQ(Run(base_ + "/control").status, 0);
    const auto control = PlayerPrefs::Parse(Slurp(base_ + "/control/PlayerPrefs.txt"));
    std::vector<std::string> stable;
    for (const auto& [k, v] : entries)
        if (control.contains(k) && control.at(k) == v) stable.push_back(k);
    ASSERT_GT(stable.size(), 1500u);

    // A save whose entry `key` has the value `value`.
    auto with = [&](const std::string& key, const std::string& value) {
        auto t = entries;
        t[key] = value;
        return PlayerPrefs::Serialize(t);
    };
    AES::Init();
    std::string item_key;
    for (const auto& [k, v] : entries) {
        auto plain = AES::Decrypt(k, AES::a(), AES::b());
        if (plain && *plain == "ITEM_3") item_key = k;
    }
    ASSERT_FALSE(item_key.empty());

    struct Row {
        std::string name;
        std::string key;    // the damaged entry
        std::string save;
        int copies = 0;     // copies kept beside the save already
        bool noticed = true;  // the game can tell (a flip may make another valid record)
    };
    std::vector<Row> rows = {
        {"a NUL in a node's links", "NODE_0_10170", with("NODE_0_10170", std::string("1 164 0 0 0 -1 -1 0 2 10169 1") + '\0' + "71")},
        {"a node without its count", "NODE_0_10170", with("NODE_0_10170", "1 164 0 0 0 -1 -1 0 0")},
        {"an item that no longer decrypts", item_key, with(item_key, "AAAAAAAAAAAAAAAAAAAAAA==")},
        {"a tutorial flag that is no number", "KEY_3", with("KEY_3", "abc")},
        {"a hundred copies kept", "NODE_0_10170", with("NODE_0_10170", "1 164 0 0 0 -1 -1 0 2 10169 10x71"), 100},
    };
    // Single bit flips in node records away from where the mole stands.
    std::mt19937 rng(60);
    std::vector<std::string> nodes;
    for (const auto& [k, v] : entries)
        if (k.rfind("NODE_0_101", 0) == 0 && k.size() == 12 && k >= "NODE_0_10100") nodes.push_back(k);
    ASSERT_GT(nodes.size(), 20u);
    for (int i = 0; i < 8; ++i) {
        const std::string& key = nodes[rng() % nodes.size()];
        std::string value = entries.at(key);
        value[rng() % value.size()] ^= static_cast<char>(1 << (rng() % 7));
        rows.push_back({"bit flip " + std::to_string(i) + " in " + key, key, with(key, value), 0, false});
    }

    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string dir = base_ + "/row" + std::to_string(n++);
        Put(dir, row.save);
        for (int i = 0; i < row.copies; ++i)
            std::ofstream(dir + "/PlayerPrefs.txt." + (i == 0 ? std::string() : std::to_string(i) + ".") + "bad")
                << "copy " << i;
        MoleRun r = Run(dir);
        const std::string after = Slurp(dir + "/PlayerPrefs.txt");
        if (r.status != 0) {
            // Refused: said so, and nothing written.
            EXPECT_EQ(WEXITSTATUS(r.status), 1) << r.err;
            EXPECT_NE(r.err.find("kept unwritten"), std::string::npos) << r.err;
            EXPECT_TRUE(after == row.save);
            continue;
        }
        EXPECT_EQ(row.copies, 0) << "a damaged save with no room for its copy was written";
        if (row.noticed || fs::exists(dir + "/PlayerPrefs.txt.bad")) {
            EXPECT_TRUE(Slurp(dir + "/PlayerPrefs.txt.bad") == row.save) << "no copy of the save as it was";
        }
        const auto now = PlayerPrefs::Parse(after);
        for (const std::string& k : stable) {
            if (k == row.key) continue;
            ASSERT_TRUE(now.contains(k)) << k;
            EXPECT_EQ(now.at(k), entries.at(k)) << k;
        }
    }
}

// The copy aside cannot be written (no room on the disk): the damaged save is
// held as it is, and flushes fail saying why.
class StoreDamageNoRoom : public StoreFixture {};

TEST_F(StoreDamageNoRoom, ASaveWhoseCopyCannotBeMadeIsHeld) {
    WriteFile("PlayerPrefs.txt", "A : 1 ; broken");
    engine::files::g_fail_next_write_after = 0;
    engine::LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetString("A", "x"), "1");
    EXPECT_TRUE(PlayerPrefs::IsHeld());
    PlayerPrefs::SetString("B", "2");
    EXPECT_FALSE(PlayerPrefs::Flush());
    EXPECT_EQ(ReadFile("PlayerPrefs.txt"), "A : 1 ; broken");
    EXPECT_FALSE(Has("PlayerPrefs.txt.bad"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "could not be copied"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "kept unwritten"));

    // Damage the state notices later is copied aside at once, before a write.
    Restart();
    WriteFile("PlayerPrefs.txt", "A : 1 ; B : 2");
    EXPECT_EQ(PlayerPrefs::GetString("A", "x"), "1");
    EXPECT_FALSE(Has("PlayerPrefs.txt.bad"));
    EXPECT_TRUE(PlayerPrefs::KeepDamaged("entry B cannot be used"));
    EXPECT_EQ(ReadFile("PlayerPrefs.txt.bad"), "A : 1 ; B : 2");
    PlayerPrefs::SetString("B", "3");
    EXPECT_TRUE(PlayerPrefs::Flush());
    EXPECT_TRUE(PlayerPrefs::KeepDamaged("entry A cannot be used"));
    EXPECT_FALSE(Has("PlayerPrefs.txt.1.bad"));
}

}  // namespace
