// The cloud copy of the save: the save and load flows with their dialogs, the
// check of a downloaded copy, the reload after a load, and the leaderboard.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <locale>
#include <stdexcept>
#include <sys/stat.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "core/AES.h"
#include "core/PlayerPrefs.h"
#include "dig_support.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "media/SoundManager.h"
#include "services/GPGS.h"
#include "services/GameCenterManager.h"
#include "services/PlayGamesLocal.h"
#include "services/WebMediator.h"
#include "town/Hindrance.h"
#include "town/Item.h"
#include "ui/UI.h"
#include "ui/UICloudSave.h"
#include "ui/UISettings.h"
#include "world/Territory.h"

namespace {

using Type = UICloudSave::Type;
using Local = PlayGamesLocal;
using json = nlohmann::json;

std::string ReadFile(const std::string& path) {
    auto t = engine::files::ReadAll(path);
    return t ? *t : std::string("<missing>");
}

class CloudTest : public DigTest {
protected:
    std::string cloud;
    void SetUp() override {
        DigTest::SetUp();
        cloud = dir + "_cloud";
        std::filesystem::remove_all(cloud);
    }
    void TearDown() override {
        DigTest::TearDown();
        std::filesystem::remove_all(cloud);
    }
    // A game with some progress, its save file written.
    void BootWithProgress() {
        BootTunnel({{10.0f, -10.0f}, {11.0f, -10.0f}, {12.0f, -10.0f}});
        Local::SetCloudDir(cloud);
        data->AddAcorn(77);
        data->AddItem(Item::Type::Garnet);
        ASSERT_TRUE(Data::Flush());
    }
    std::string Prefs() const { return ReadFile(dir + "/PlayerPrefs.txt"); }
    static void PutCopy(const std::string& bytes, const std::string& cloud_dir) {
        std::filesystem::create_directories(cloud_dir);
        ASSERT_TRUE(engine::files::WriteAtomic(cloud_dir + "/mole_snapshot.snapshot", bytes));
    }
    static UICloudSave* Dialog() { return UICloudSave::Current(); }
    static bool Showing(Type t) { return Dialog() && Dialog()->type == t; }
    static bool SettingsShown() {
        return UI::instance && UI::instance->ui_settings && UI::instance->ui_settings->gameObject()->activeSelf();
    }
    // Picker, LoadStart, OK: runs until the flow shows something other than Accessing.
    void StartLoad() {
        GPGS::ShowSelectUI();
        ASSERT_TRUE(RunUntil([] { return Showing(Type::LoadStart); }, 200));
        EXPECT_FALSE(SettingsShown());
        Dialog()->OnOK();
        ASSERT_TRUE(Showing(Type::Accessing));
        // Stops at the outcome, or as soon as a reload has begun.
        RunUntil([] { return !Showing(Type::Accessing) || GPGS::reloads > 0; }, 200);
    }
    void SaveToCloud() {
        GPGS::PreSaveToCloud();
        ASSERT_TRUE(Showing(Type::SaveStart));
        Dialog()->OnOK();
        ASSERT_TRUE(RunUntil([] { return Showing(Type::SaveSuccess); }, 200));
    }
};

// Every hostile copy leaves the save byte for byte and the game running.
TEST_F(CloudTest, HostileCopiesChangeNothing) {
    BootWithProgress();
    // As from the settings screen: screen mode on.
    UI::instance->ui_settings->gameObject()->SetActive(true);
    Manager::SetUI();
    ASSERT_TRUE(Data::Flush());
    const std::string good = Data::ExportToJson();
    const std::string before = Prefs();
    ASSERT_NE(before, "<missing>");

    // A copy with one entry changed by `edit`.
    auto edited = [&](const std::function<void(json&)>& edit) {
        json doc = json::parse(good);
        for (auto& e : doc["entries"]) edit(e);
        return doc.dump(4);
    };
    auto is_encrypted = [](const json& e) {
        return AES::Decrypt(e["key"].get<std::string>(), AES::a(), AES::b()).has_value() &&
               e["value"].get<std::string>().size() >= 24;
    };
    bool corrupted = false;
    const std::string bad_value = edited([&](json& e) {
        if (!corrupted && is_encrypted(e)) {
            e["value"] = "AAAAAAAAAAAAAAAAAAAAAA==";
            corrupted = true;
        }
    });
    ASSERT_TRUE(corrupted);
    const std::string bad_key = edited([&](json& e) {
        if (is_encrypted(e)) e["key"] = "QUJDREVGR0hJSktMTU5PUFFSU1RVVldY";
    });
    const int build = WebMediator::GetBuildVersion();
    const std::string newer = edited([&](json& e) {
        if (e["key"] == "BUILD_VERSION") e["value"] = std::to_string(build + 1);
    });
    ASSERT_NE(newer, good);
    const std::string not_a_number = edited([&](json& e) {
        if (e["key"] == "BUILD_VERSION") e["value"] = "12x";
    });
    json huge = json::parse(good);
    huge["entries"].push_back({{"key", "PAD"}, {"value", std::string(5u << 20, 'a')}});
    // Plain entries the start-up reads, set to garbage.
    auto plain_garbage = [&](const std::string& prefix) {
        return edited([&](json& e) {
            if (e["key"].get<std::string>().rfind(prefix, 0) == 0) e["value"] = "garbage here";
        });
    };
    const std::string garbage_nodes = plain_garbage("NODE_0_");
    ASSERT_NE(garbage_nodes, good);
    const std::string garbage_map = plain_garbage("MAP_0_");
    ASSERT_NE(garbage_map, good);
    const std::string garbage_numbers = plain_garbage("BGM_TIME");
    ASSERT_NE(garbage_numbers, good);
    // An encrypted entry that decrypts, to a text no item record reads as.
    json odd_item = json::parse(good);
    odd_item["entries"].push_back({{"key", *AES::Encrypt("ITEM_3", AES::a(), AES::b())},
                                   {"value", *AES::Encrypt("1 x y z w v", AES::a(), AES::b())}});
    const std::string far_ahead = edited([&](json& e) {
        if (e["key"] == "BUILD_VERSION") e["value"] = "99999999999";
    });

    // Snapshots that are no file of bytes at all.
    const std::string snapshot = cloud + "/mole_snapshot.snapshot";
    auto special = [&](const std::function<void()>& make) {
        return [&, make] {
            std::filesystem::create_directories(cloud);
            std::filesystem::remove_all(snapshot);
            make();
        };
    };
    const auto sparse_gib = special([&] {
        std::ofstream(snapshot) << "{";
        std::filesystem::resize_file(snapshot, 1ull << 30);
    });
    const auto directory = special([&] { std::filesystem::create_directories(snapshot); });
    const auto fifo = special([&] { ASSERT_EQ(::mkfifo(snapshot.c_str(), 0644), 0); });
    const auto device = special([&] { std::filesystem::create_symlink("/dev/zero", snapshot); });
    const auto loop = special([&] { std::filesystem::create_symlink(snapshot, snapshot); });

    struct Case {
        const char* name;
        std::string bytes;
        Type shows;
        Local::Faults faults{};
        std::function<void()> make = nullptr;  // instead of `bytes`
    };
    Local::Faults open_error, read_error, no_answer;
    open_error.open = Local::Fault::Error;
    read_error.read = Local::Fault::Error;
    no_answer.read = Local::Fault::NoAnswer;
    const std::vector<Case> cases = {
        {"empty", "", Type::NoData},
        {"no entries", R"({"entries": []})", Type::NoData},
        {"not JSON", "this is not a save", Type::LoadError},
        {"not UTF-8", "{\"entries\": [{\"key\": \"\xff\xfe\", \"value\": \"1\"}]}", Type::LoadError},
        {"an array", "[1, 2, 3]", Type::LoadError},
        {"entries not a list", R"({"entries": {"key": "LANG", "value": "1"}})", Type::LoadError},
        {"entry without value", R"({"entries": [{"key": "LANG"}]})", Type::LoadError},
        {"number value", R"({"entries": [{"key": "LANG", "value": 1}]})", Type::LoadError},
        {"undecryptable value", bad_value, Type::LoadError},
        {"undecryptable key", bad_key, Type::LoadError},
        {"newer build", newer, Type::NeedUpdate},
        {"build not a number", not_a_number, Type::LoadError},
        {"huge", huge.dump(), Type::LoadError},
        {"cut in the middle", good.substr(0, good.size() / 2), Type::LoadError},
        {"open fails", good, Type::LoadError, open_error},
        {"read fails", good, Type::LoadError, read_error},
        {"no answer", good, Type::LoadError, no_answer},
        {"node records garbage", garbage_nodes, Type::LoadError},
        {"map rows garbage", garbage_map, Type::LoadError},
        {"a plain number garbage", garbage_numbers, Type::LoadError},
        {"an item that decrypts to garbage", odd_item.dump(), Type::LoadError},
        {"a build far ahead", far_ahead, Type::NeedUpdate},
        {"a sparse GiB", "", Type::LoadError, {}, sparse_gib},
        {"a directory", "", Type::LoadError, {}, directory},
        {"a pipe", "", Type::LoadError, {}, fifo},
        {"a link to a device", "", Type::LoadError, {}, device},
        {"a link loop", "", Type::LoadError, {}, loop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.make) c.make();
        else PutCopy(c.bytes, cloud);
        Local::faults = c.faults;
        StartLoad();
        Local::faults = {};
        // The timeout of a call that never answers is long: step it.
        if (Showing(Type::Accessing)) RunUntil([] { return !Showing(Type::Accessing); }, 70 * 40);
        ASSERT_TRUE(Showing(c.shows)) << (Dialog() ? static_cast<int>(Dialog()->type) : -1);
        EXPECT_TRUE(Prefs() == before);
        EXPECT_EQ(GPGS::reloads, 0);
        // Cancel brings the settings screen back; the game goes on.
        Dialog()->OnCancel();
        EXPECT_FALSE(UICloudSave::instance);
        EXPECT_TRUE(SettingsShown());
        Frames(3);
        ASSERT_NE(Manager::instance, nullptr);
        EXPECT_EQ(DataHolder::Get()->GetAcorn(), 77);
        std::filesystem::remove_all(snapshot);
    }
}

// A copy made in another data folder loads, and the map scene starts again
// from it: tunnels, acorns, items, the gems' territories and the map rectangles.
TEST_F(CloudTest, AGoodCopyFromAnotherFolderReloadsTheGame) {
    const std::string other = dir + "_other";
    std::filesystem::remove_all(other);
    opt.data_dir = other;
    BootTunnel({{20.0f, -12.0f}, {21.0f, -12.0f}, {22.0f, -12.0f}, {23.0f, -12.0f}});
    Local::SetCloudDir(cloud);
    data->AddAcorn(321);
    data->AddItem(Item::Type::Garnet);
    data->SetItemTerritory(Item::Type::Garnet, Territory::Type::HomeLower);
    SoundManager::SetBgmVolume(0.0f, true);
    ASSERT_TRUE(Data::Flush());
    std::vector<engine::Vec2> their_tunnel;
    for (auto& [id, h] : topo->holes) their_tunnel.push_back(h->pos());
    SaveToCloud();
    auto meta = json::parse(ReadFile(cloud + "/mole_snapshot.meta.json"));
    EXPECT_EQ(meta["description"].get<std::string>().rfind("Save: ", 0), 0u) << meta.dump();
    const size_t their_holes = topo->holes.size();

    ResetGameForTests();
    std::filesystem::remove_all(other);
    opt.data_dir = dir;
    BootTunnel({{-30.0f, -20.0f}, {-31.0f, -20.0f}});
    Local::SetCloudDir(cloud);
    data->AddAcorn(5);
    data->SetItemTerritory(Item::Type::Garnet, Territory::Type::HomeUpper);
    Item::SetTerritory(Item::Type::Garnet, Territory::Type::HomeUpper);
    data->SetMapHindrance(Hindrance::Type::ForestPipe);
    Hindrance::MapHindrances.erase(Hindrance::Type::ForestPipe);
    Data::SetDeter(true);
    data->AddAcorn(1000);  // queued, never to reach the imported store
    ASSERT_FALSE(Data::DeterQueue().empty());

    StartLoad();
    ASSERT_EQ(GPGS::reloads, 1);
    EXPECT_TRUE(Showing(Type::Accessing));
    EXPECT_FALSE(Data::IsDeter());
    EXPECT_TRUE(Data::DeterQueue().empty());
    // The old scene, still fading out, writes nothing into the imported store.
    const std::string imported = Prefs();
    EXPECT_NE(imported.find("BUILD_VERSION"), std::string::npos);
    DataHolder::Get()->AddAcorn(9);
    Data::SetString("OLD_SCENE", "x");
    Data::Flush();
    Frames(20);
    EXPECT_TRUE(Prefs() == imported);

    engine::Handle<Manager> old = Manager::instance;
    ASSERT_TRUE(RunUntil([&old] { return !old && Manager::instance && !UICloudSave::instance; }, 300));
    EXPECT_FALSE(GPGS::reloading);
    Frames(3);
    Data* d = DataHolder::Get();
    EXPECT_EQ(d->GetAcorn(), 321);
    EXPECT_EQ(SoundManager::GetBgmVolume(), 0.0f);
    EXPECT_EQ(SoundManager::GetSeVolume(), 1.0f);
    EXPECT_TRUE(d->HasItem(Item::Type::Garnet));
    EXPECT_EQ(Item::GetTerritory(Item::Type::Garnet), Territory::Type::HomeLower);
    EXPECT_TRUE(Hindrance::MapHindrances.contains(Hindrance::Type::ForestPipe));
    Topology* t = Topology::Instance();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->holes.size(), their_holes);
    for (engine::Vec2 p : their_tunnel) {
        bool found = false;
        for (auto& [id, h] : t->holes) found |= (h->pos() - p).magnitude() < 0.01f;
        EXPECT_TRUE(found) << p.x << "," << p.y;
    }
    EXPECT_EQ(Data::GetString("OLD_SCENE", "none"), "none");
    // The reloaded game writes again.
    d->AddAcorn(1);
    ASSERT_TRUE(Data::Flush());
    EXPECT_NE(Prefs(), imported);
    ResetGameForTests();
    std::filesystem::remove_all(other);
}

// The save flow: its dialogs, the success shown only once the cloud confirmed.
TEST_F(CloudTest, SaveFlowDialogsAndFailures) {
    BootWithProgress();
    auto& settings = UI::instance->ui_settings;
    settings->gameObject()->SetActive(true);

    // Cancel and the back key on the question bring the screen back.
    settings->SetEnabled(false);
    GPGS::PreSaveToCloud();
    ASSERT_TRUE(Showing(Type::SaveStart));
    EXPECT_TRUE(UICloudSave::ForceClose());
    EXPECT_FALSE(UICloudSave::instance);
    EXPECT_TRUE(SettingsShown());

    // While waiting, the back key is taken and changes nothing.
    Local::faults.commit = Local::Fault::NoAnswer;
    settings->SetEnabled(false);
    GPGS::PreSaveToCloud();
    Dialog()->OnOK();
    Frames(40);
    ASSERT_TRUE(Showing(Type::Accessing));
    EXPECT_TRUE(UICloudSave::ForceClose());
    EXPECT_TRUE(Showing(Type::Accessing));
    EXPECT_FALSE(engine::files::Exists(cloud + "/mole_snapshot.snapshot"));
    // No answer ends in the error, never in success.
    ASSERT_TRUE(RunUntil([] { return !Showing(Type::Accessing); }, 70 * 40));
    EXPECT_TRUE(Showing(Type::SaveError));
    Dialog()->OnCancel();

    for (auto fault : {&Local::Faults::open, &Local::Faults::read, &Local::Faults::commit}) {
        Local::faults = {};
        Local::faults.*fault = Local::Fault::Error;
        GPGS::PreSaveToCloud();
        Dialog()->OnOK();
        ASSERT_TRUE(RunUntil([] { return !Showing(Type::Accessing); }, 200));
        EXPECT_TRUE(Showing(Type::SaveError));
        EXPECT_FALSE(engine::files::Exists(cloud + "/mole_snapshot.snapshot"));
        EXPECT_TRUE(UICloudSave::ForceClose());
    }
    Local::faults = {};
    SaveToCloud();
    EXPECT_EQ(ReadFile(cloud + "/mole_snapshot.snapshot"), Data::ExportToJson());
    Dialog()->OnCancel();
    EXPECT_TRUE(SettingsShown());

    // The picker closed without a choice: the screen stays, no dialog.
    Local::picker = Local::Pick::Cancel;
    GPGS::ShowSelectUI();
    Frames(40);
    EXPECT_FALSE(UICloudSave::instance);
    EXPECT_TRUE(SettingsShown());
}

// A conflict while opening ends with the unmerged version: a load takes it,
// a save commits over it.
TEST_F(CloudTest, AConflictTakesTheUnmergedVersion) {
    BootWithProgress();
    const std::string mine = Data::ExportToJson();
    PutCopy(mine, cloud);
    json theirs = json::parse(mine);
    for (auto& e : theirs["entries"])
        if (e["key"] == "BGM_TIME") e["value"] = "123";
    ASSERT_TRUE(engine::files::WriteAtomic(Local::ConflictPath(GPGS::SNAPSHOT_NAME), theirs.dump()));
    StartLoad();
    ASSERT_EQ(GPGS::reloads, 1);
    EXPECT_NE(Prefs().find("BGM_TIME : 123"), std::string::npos);
    EXPECT_FALSE(engine::files::Exists(Local::ConflictPath(GPGS::SNAPSHOT_NAME)));
    engine::Handle<Manager> old = Manager::instance;
    ASSERT_TRUE(RunUntil([&old] { return !old && Manager::instance; }, 300));
    ASSERT_TRUE(engine::files::WriteAtomic(Local::ConflictPath(GPGS::SNAPSHOT_NAME), theirs.dump()));
    SaveToCloud();
    EXPECT_EQ(ReadFile(Local::SnapshotPath(GPGS::SNAPSHOT_NAME)), Data::ExportToJson());
    EXPECT_FALSE(engine::files::Exists(Local::ConflictPath(GPGS::SNAPSHOT_NAME)));
}

// A copy of this build, and one without BUILD_VERSION, load.
TEST_F(CloudTest, ACopyOfTheSameBuildOrWithoutABuildLoads) {
    BootWithProgress();
    json doc = json::parse(Data::ExportToJson());
    EXPECT_EQ(GPGS::CheckCloudCopy(doc.dump()), GPGS::Copy::Ok);
    json without = {{"entries", json::array()}};
    for (auto& e : doc["entries"])
        if (e["key"] != "BUILD_VERSION") without["entries"].push_back(e);
    EXPECT_EQ(GPGS::CheckCloudCopy(without.dump()), GPGS::Copy::Ok);
    PutCopy(without.dump(), cloud);
    StartLoad();
    EXPECT_EQ(GPGS::reloads, 1);
}

// Killing the game at any moment of loads never leaves the folder without a readable save.
TEST_F(CloudTest, KilledDuringLoadsTheSaveStaysReadable) {
    BootWithProgress();
    const std::string a = Data::ExportToJson();
    data->AddAcorn(500);
    data->AddItem(Item::Type::Ruby);
    const std::string b = Data::ExportToJson();
    ASSERT_TRUE(Data::Flush());
    ResetGameForTests();

    std::mt19937 rng(7);
    std::uniform_int_distribution<int> delay_ms(20, 900);
    int killed = 0;
    for (int round = 0; round < 12; ++round) {
        std::fflush(nullptr);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child loads copy after copy until it is killed.
            engine::Log::SetEcho(false);
            std::string err;
            if (!BootGame(opt, err)) ::_exit(2);
            for (int i = 0; i < 3; ++i) engine::World::Frame(1.0f / 70.0f);
            for (int n = 0;; ++n) {
                GPGS::ApplyCloudAndReload(n % 2 ? a : b);
                for (int i = 0; i < 80; ++i) engine::World::Frame(1.0f / 70.0f);
            }
        }
        ::usleep(static_cast<useconds_t>(delay_ms(rng)) * 1000);
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        killed += WIFSIGNALED(status) ? 1 : 0;
        const std::string text = ReadFile(dir + "/PlayerPrefs.txt");
        ASSERT_NE(text, "<missing>") << "round " << round;
        int damaged = 0;
        auto table = Nimbrel::PlayerPrefs::Parse(text, &damaged);
        EXPECT_EQ(damaged, 0) << "round " << round;
        EXPECT_TRUE(table.contains("BUILD_VERSION")) << "round " << round;
    }
    EXPECT_EQ(killed, 12);
}

// Posted scores go to the board at once; the board keeps the best across runs.
TEST_F(CloudTest, TheLeaderboardKeepsPostedScoresAcrossRuns) {
    Boot();
    for (int score : {10, 40, 25}) GameCenterManager::SendScore(score, GameCenterManager::BoardId::Daily_Ranking);
    auto s = GameCenterManager::Summary();
    EXPECT_EQ(s["best"], 40);
    EXPECT_EQ(s["last"], 25);
    EXPECT_EQ(s["id"], "board_acorns");
    ResetGameForTests();
    // Another run of the game, in a process of its own, reads the same board.
    auto run = RunMole("--headless --frames 5 --data-dir " + dir + " --clock 2026-12-26T09:00:00", dir);
    ASSERT_EQ(run.status, 0) << run.err;
    auto summary = json::parse(run.out.substr(run.out.find('{')));
    EXPECT_EQ(summary["leaderboard"]["best"], 40);
    EXPECT_EQ(summary["leaderboard"]["posts"], 3);
    EXPECT_EQ(summary["leaderboard"]["posted_this_run"], 0);
}

// Sign-in: one silent sign-in per process; the interactive one sets and clears the flag.
TEST_F(CloudTest, SignInState) {
    Boot();
    EXPECT_EQ(GameCenterManager::sign_ins, 1);
    EXPECT_TRUE(GameCenterManager::is_authentication);
    Frames(20);
    EXPECT_FALSE(GameCenterManager::is_authentication);
    GameCenterManager::Init();
    EXPECT_EQ(GameCenterManager::sign_ins, 1);
    EXPECT_FALSE(GPGS::IsLogin());
    GPGS::SetLoginStatus(true);  // the host's answer to the check at start
    Local::faults.sign_in = Local::Fault::Error;
    GPGS::ManualLoginGooglePlayGames();
    Frames(20);
    EXPECT_FALSE(GPGS::IsLogin());
    Local::faults = {};
    GPGS::ManualLoginGooglePlayGames();
    Frames(20);
    EXPECT_TRUE(GPGS::IsLogin());
}

// The copy's description carries the date and time as the user's locale
// writes them: its short date and its long time.
TEST_F(CloudTest, TheSaveDescriptionIsInTheUsersFormat) {
    BootWithProgress();
    const char* was = std::getenv("LC_ALL");
    const std::string saved = was ? was : "";
    struct Restore {
        bool had;
        std::string value;
        ~Restore() {
            if (had) ::setenv("LC_ALL", value.c_str(), 1);
            else ::unsetenv("LC_ALL");
        }
    } restore{was != nullptr, saved};
    struct Case {
        const char* locale;
        const char* prefix;  // up to the minutes: the seconds run on
    } cases[] = {{"C.UTF-8", "Save: 12/26/26 09:00:"},
                 {"de_DE.UTF-8", "Save: 26.12.2026 09:00:"},
                 {"en_US.UTF-8", "Save: 12/26/2026 09:00:"}};
    int tried = 0;
    for (const Case& c : cases) {
        try {
            std::locale probe(c.locale);
        } catch (const std::runtime_error&) {
            continue;  // not on this machine
        }
        SCOPED_TRACE(c.locale);
        ++tried;
        ::setenv("LC_ALL", c.locale, 1);
        SaveToCloud();
        Dialog()->OnCancel();
        const auto meta = json::parse(ReadFile(cloud + "/mole_snapshot.meta.json"));
        EXPECT_EQ(meta["description"].get<std::string>().rfind(c.prefix, 0), 0u) << meta.dump();
    }
    EXPECT_GE(tried, 1);
}

}  // namespace
