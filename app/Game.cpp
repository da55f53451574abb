/*
 * Boots the game from its options, saves it, reports on it and tears it down, for the executable
 * and the benchmarks alike. BootGame checks the clock, takes the data directory and its store,
 * sets language, seeds and time, and only then loads content and the boot scene; the caller runs
 * the frames itself. At the end the order is SaveGame, GameSummary, ShutdownGame: the summary
 * reads live objects and counts the error a failed save logs. SaveGame and ShutdownGame share
 * saved_at_exit, so the final write is tried once.
 */
#include "app/Game.h"

#include <cctype>
#include <cstring>

#include "core/DataHolder.h"
#include "core/Loading.h"
#include "core/Manager.h"
#include "core/PlayerPrefs.h"
#include "core/Utils.h"
#include "engine/Application.h"
#include "engine/Components.h"
#include "engine/Content.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/TextMeasure.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "services/GameCenterManager.h"
#include "services/WebMediator.h"
#include "town/Bonus.h"
#include "town/Hindrance.h"
#include "town/TownLife.h"
#include "ui/LinkEvent.h"
#include "ui/UICloudSave.h"
#include "ui/UIDailyBonus.h"
#include "ui/UIReport.h"
#include "ui/UISettings.h"
#include "ui/UISleeping.h"
#include "world/Acorn.h"
#include "world/Mole.h"

namespace {
// True once SaveGame has tried the final write, even if it failed; ShutdownGame then skips its
// own.
bool saved_at_exit = false;

// One game per data directory: a second one would write the same save.
bool LockDataDir(std::string& error) {
    const std::string& dir = engine::Application::persistentDataPath();
    std::string why;
    // The lock comes before the store is opened, so a refused directory has had nothing read from
    // it or removed.
    const auto lock = engine::files::LockDir(dir, &why);
    if (lock == engine::files::LockStatus::Busy) {
        error = "the data directory " + dir + " is in use by another game (" + why + "); nothing was changed";
        return false;
    }
    // Without the lock a second game could write the same save: refused alike.
    if (lock == engine::files::LockStatus::Unavailable) {
        error = "the data directory " + dir + " cannot be locked (" + why + "); nothing was changed";
        return false;
    }
    if (!Nimbrel::PlayerPrefs::Open(why)) {
        error = why;
        return false;
    }
    // Reached only after the store opened, so a store that cannot be read leaves the temporary
    // files where they are.
    if (lock == engine::files::LockStatus::Locked) {
        // Left by writes that a crash cut short; no other game writes here now.
        engine::files::RemoveStaleTemps(Nimbrel::PlayerPrefs::FileName());
        engine::files::RemoveStaleTemps(engine::files::Join(dir, "device_id"));
    }
    return true;
}
}  // namespace

bool KnownLanguageTag(const std::string& tag) {
    std::string t;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 may be. "zh-Hant" becomes "zh_hant" here and then matches "zh" followed by
    // '_'.
    for (char c : tag) t.push_back(c == '-' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    for (const char* code : {"en", "ja", "de", "fr", "es", "ko", "zh"}) {
        // compare clips to the length of t, so a tag shorter than the code, or an empty one,
        // simply does not match. t[n] is read only when the code matched and t is longer than it.
        const size_t n = std::strlen(code);
        // "de", "de_AT", "de.UTF-8", not "dex"
        if (t.compare(0, n, code) == 0 && (t.size() == n || t[n] == '_' || t[n] == '.' || t[n] == '@')) return true;
    }
    return false;
}

bool BootGame(const GameOptions& opt, std::string& error) {
    // Both are left from an earlier run when one process boots more than once, as the benchmarks
    // do.
    saved_at_exit = false;
    Loading::boot_error.clear();
    int64_t ticks = 0;
    // The clock is parsed before the directory is touched, so a bad --clock changes nothing on
    // disk; the value is applied further down.
    if (opt.clock.empty()) {
        ticks = engine::Clock::HostLocalNow();
    } else if (!engine::Clock::ParseIso(opt.clock, ticks)) {
        error = "bad --clock '" + opt.clock + "' (want 2026-12-26T09:00:00)";
        return false;
    }
    // The path must be set before LockDataDir, which asks the engine for it.
    if (!opt.data_dir.empty()) engine::Application::SetPersistentDataPath(opt.data_dir);
    if (!opt.content_dir.empty()) engine::Application::SetContentPath(opt.content_dir);
    if (!LockDataDir(error)) return false;
    // An unknown tag is only warned about and still handed on; it does not stop the boot.
    if (!opt.lang.empty()) {
        if (!KnownLanguageTag(opt.lang))
            engine::Log::Warning("--lang '" + opt.lang + "' is not a language of the game; it plays in English. "
                                 "Accepted: en, ja, de, fr, es, ko, zh_cn (or zh, zh_hans), zh_tw (or zh_hant, zh_hk)");
        engine::Application::SetSystemLanguage(opt.lang);
    }
    // Both generators are seeded before the scene loads, so draws made while loading repeat too.
    // The second seed is computed in 64 bits and cut to the low 32: seed 2 gives 5308871619, which
    // is cut to 1013904323.
    engine::Random::Seed(opt.seed);
    // The toolbox's own generator follows the seed too, so a seeded run repeats.
    Utils::OwnRandom().seed(static_cast<uint32_t>(opt.seed * 2654435761u + 97u));
    engine::Clock::SetNow(ticks);
    engine::Content::Install();
    // Both backends read the sprite table and the font settings at start, so
    // a broken file is a load error in the log either way.
    engine::Sprites::count();
    engine::TextMeasure::FontCount();
    LinkEvent::Config();
    // The text tables are read whole before the game starts: a damaged one
    // would stop it at its first text.
    std::string texts_error;
    if (!TextAsset::Verify(texts_error)) {
        // Logged as well as returned: the log keeps its error count, and the caller prints the
        // message.
        engine::Log::Error("content: " + texts_error);
        error = "the text tables did not load: " + texts_error;
        return false;
    }
    if (!engine::World::LoadScene("loading", false)) {
        error = "the boot scene \"loading\" did not load: " + engine::Content::lastError();
        return false;
    }
    return true;
}

std::string BootFailure() { return Loading::boot_error; }

// Goes through Manager::ConvWorldPos and then the main camera. When it returns false, sx and sy
// are left as they were.
bool WorldPlaneToScreen(float x, float y, float& sx, float& sy) {
    engine::Camera* cam = engine::Camera::main();
    if (!Manager::instance || !cam) return false;
    engine::Vec2 w = Manager::ConvWorldPos({x, y});
    engine::Vec2 s = cam->WorldToScreenPoint({w.x, w.y, 0.0f});
    sx = s.x;
    sy = s.y;
    return true;
}

bool SaveGame() {
    // Set before the flush, so that a failed write is reported once here and not tried again by
    // ShutdownGame.
    saved_at_exit = true;
    Manager::ReleaseHeldWrites(true);
    if (Data::Flush()) return true;
    engine::Log::Error("save: the game could not be saved: " + Nimbrel::PlayerPrefs::FlushError());
    return false;
}

// Does nothing before there is any game data. It leaves saved_at_exit alone, so the final write
// still takes place when the game ends.
void PauseGame() {
    if (!DataHolder::Get()) return;
    // A game in the background may be ended without another word.
    Manager::ReleaseHeldWrites(false);
    Data::Flush();
}

void ShutdownGame() {
    // The way out for a caller that did not call SaveGame. The write has to come before
    // World::Reset takes the world down.
    if (!saved_at_exit) {
        Manager::ReleaseHeldWrites(true);
        Data::Flush();
    }
    saved_at_exit = false;
    engine::World::Reset();
}

nlohmann::json GameSummary(int64_t frames) {
    nlohmann::json j;
    j["frames"] = frames;
    Mole* mole = Manager::instance && Manager::instance->mole ? Manager::instance->mole.get() : nullptr;
    if (mole) {
        auto p = mole->transform()->localPosition();
        // The braced pairs become a JSON object; "node" is null while the mole has no node.
        j["mole"] = {{"x", p.x}, {"y", p.y}, {"node", mole->node ? nlohmann::json(mole->node->id) : nlohmann::json()}};
    } else {
        j["mole"] = nullptr;
    }
    Data* data = DataHolder::Get();
    // Without game data these two keys are absent, whereas "mole" and "node_count" are then
    // written as null.
    if (data) {
        j["stomach"] = data->status.stomach;
        j["acorns"] = data->GetAcorn();
    }
    if (Topology* topo = Topology::Instance()) {
        j["node_count"] = topo->nodes.size();
        j["dug_nodes"] = topo->hole_count;
    } else {
        j["node_count"] = nullptr;
    }
    j["store_entries"] = Nimbrel::PlayerPrefs::Count();
    j["leaderboard"] = GameCenterManager::Summary();
    std::vector<std::string> scenes;
    for (auto* s : engine::World::loadedScenes()) scenes.push_back(s->name);
    j["scenes"] = scenes;
    j["warnings"] = engine::Log::WarningCount();
    j["errors"] = engine::Log::ErrorCount();
    j["recent_warnings"] = engine::Log::RecentWarnings();
    j["sound"] = SoundManager::Summary();
    j["services"] = WebMediator::Summary();
    j["ui"] = UIReport::Summary();
    j["sleep"] = UISleeping::Summary();
    j["bonus"] = UIDailyBonus::Summary();
    j["cloud"] = UICloudSave::Summary();
    j["town"] = TownLife::Summary();
    return j;
}

#include "engine/Animation.h"
#include "engine/Input.h"
#include "media/FontAsset.h"
#include "media/MaterialAsset.h"
#include "media/SpriteAsset.h"
#include "services/AdManager.h"
#include "services/GPGS.h"
#include "ui/ErrorMsg.h"
#include "ui/IrisOut.h"
#include "ui/Message.h"
#include "ui/PromptAcorn.h"
#include "ui/Review.h"
#include "ui/UI.h"

void ResetGameForTests() {
    // The world goes first, while the data, pools and singletons reset below are still there for
    // its objects.
    engine::World::Reset();
    engine::Time::Reset();
    engine::Input::Reset();
    engine::Content::DropCache();
    engine::Sprites::Reset();
    engine::TextMeasure::Reset();
    engine::Application::ResetQuit();
    // Releases the directory so that the next boot can lock it again, as when a benchmark boots
    // twice over one folder.
    engine::files::UnlockDir();
    DataHolder::ResetForTests();
    Data::CleanDeterQueue();
    Data::SetDeter(false);
    Nimbrel::PlayerPrefs::Unload();
    TextAsset::data = nullptr;
    WebMediator::ResetForTests();
    GPGS::ResetForTests();
    GameCenterManager::ResetForTests();
    AdManager::ResetForTests();
    SpriteAsset::ResetForTests();
    FontAsset::ResetForTests();
    MaterialAsset::ResetForTests();
    SoundManager::ResetForTests();
    Pool::ResetForTests();
    Acorn::ResetForTests();
    // Empties the pool through the pointer, which stays the same for whoever holds it; it may
    // still be null if no pool was made.
    if (Node::pool_bonus) *Node::pool_bonus = Pool();
    AnimationManager::Reset();
    Manager::instance = nullptr;
    Manager::startup_log.clear();
    UI::ResetForTests();
    Common::Message::ResetForTests();
    Common::Review::instance.reset();
    Common::PromptAcorn::instance.reset();
    Common::IrisOut::instance.reset();
    UICloudSave::waiting = false;
    ErrorMsg::ResetForTests();
    Bonus::current = nullptr;
    Hindrance::cond.reset();
    UISettings::ranking_opens = 0;
    engine::AnimationClip::DropCache();
}
