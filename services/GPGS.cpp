/*
 * Saves the whole store to one cloud snapshot and loads it back, with a dialog for each stage. A
 * save or load is a chain of asynchronous PlayGamesLocal calls; before each link Await sets a
 * deadline and Guarded ties the answer to it, while OnUpdate fires the timeout. A loaded copy is
 * checked whole, imported over the local save, and followed by a reload of the map scene. Between
 * import and scene start the store is sealed; SceneStarting opens it, and the next Init applies
 * the loaded volumes.
 */
#include "services/GPGS.h"

#include <cstdio>
#include <functional>

#include "core/AES.h"
#include "core/AnimationManager.h"
#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/PlayerPrefs.h"
#include "core/Utils.h"
#include "engine/Application.h"
#include "engine/Cipher.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/Number.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "media/SoundManager.h"
#include "services/WebMediator.h"
#include "ui/UI.h"
#include "ui/UICloudSave.h"
#include "ui/UISettings.h"
#include "world/Acorn.h"

GPGS* GPGS::instance = nullptr;
// Written by ProcessAuthentication and by the host's loginStatus message through AdManager; the
// later one wins.
bool GPGS::is_login = false;
std::string GPGS::last_description;
bool GPGS::reloading = false;
bool GPGS::applied_reload = false;
int GPGS::reloads = 0;

namespace {
using Status = PlayGamesLocal::Status;
using Type = UICloudSave::Type;
using Purpose = UICloudSave::Purpose;

// One service call is awaited at a time; an answer after its deadline (or
// after a newer call) is dropped.
int g_token = 0;
// In unscaled time, so a paused game does not stop it; negative while nothing is awaited.
double g_deadline = -1.0;
std::function<void()> g_on_timeout;

// Takes the token at the moment of wrapping, so Await must run before Guarded for the same call.
// If Await raises the token from 4 to 5, the wrapper holds 5; a timeout makes it 6 and the late
// answer falls through. In the opposite order every answer would be dropped.
template <class F>
auto Guarded(F f) {
    return [token = g_token, f = std::move(f)](auto&&... args) {
        if (token != g_token) return;
        // The deadline is cleared before the handler runs, since the handler may call Await for
        // the next link and its new deadline has to survive.
        g_deadline = -1.0;
        g_on_timeout = nullptr;
        f(std::forward<decltype(args)>(args)...);
    };
}

// Raising the token makes the answers to earlier calls stale; the deadline and timeout action of
// such a call are replaced too.
void Await(std::function<void()> on_timeout) {
    ++g_token;
    g_deadline = engine::Time::unscaledTime() + PlayGamesLocal::Config().timeout_seconds;
    g_on_timeout = std::move(on_timeout);
}

void ShowSettings() {
    if (UI::instance && UI::instance->ui_settings) UI::instance->ui_settings->SetEnabled(true);
}

void HideSettings() {
    if (UI::instance && UI::instance->ui_settings) UI::instance->ui_settings->SetEnabled(false);
}

// The common end of every save and load: the dialog in use is closed, the result shown, and
// ShowSettings handed over as the way back.
void ShowOutcome(Type type, Purpose purpose) {
    UICloudSave::OnClose();
    UICloudSave::Show(type, purpose, nullptr, ShowSettings);
}

std::string Description() {
    // Short date and long time, in the user's own format.
    return "Save: " + engine::Clock::LocalDateTimeText(engine::Clock::NowTicks());
}

}  // namespace

void GPGS::Init() {
    if (instance) {
        // After a cloud load: what lives on across scene loads follows the
        // state just read from the imported store.
        if (applied_reload) {
            applied_reload = false;
            if (Data* d = DataHolder::Get()) {
                SoundManager::SetBgmVolume(d->settings.bgm_volume, false);
                SoundManager::SetSeVolume(d->settings.se_volume, false);
            }
        }
        return;
    }
    engine::Object* obj = Utils::Load(GPGS_Path, nullptr);
    // With no template the instance stays null, so the next Init tries again.
    if (!obj) return;
    obj->name = "GPGS";
    engine::World::DontDestroyOnLoad(obj);
    instance = obj->GetComponent<GPGS>();
    Data::SetBuildVersion();
}

void GPGS::OnUpdate() {
    // Pumped before the deadline test, so an answer delivered in this frame still counts even if
    // its time has just run out.
    PlayGamesLocal::Pump();
    if (g_deadline >= 0.0 && engine::Time::unscaledTime() > g_deadline) {
        g_deadline = -1.0;
        ++g_token;  // a late answer is dropped
        // Moved out and cleared before the call, so that a timeout action which starts a new wait
        // does not have it wiped afterwards.
        auto on_timeout = std::move(g_on_timeout);
        g_on_timeout = nullptr;
        if (on_timeout) on_timeout();
    }
}

// ---- Sign-in -------------------------------------------------------------

void GPGS::ManualLoginGooglePlayGames() {
    // Goes without Await: a sign-in has no deadline here and does not disturb a save or load in
    // progress.
    PlayGamesLocal::Authenticate(true, [](Status s) { ProcessAuthentication(s); });
}

void GPGS::ProcessAuthentication(Status status) {
    if (status == Status::Success) {
        Utils::Log(std::string("Login Success : ") + PlayGamesLocal::StatusName(status));
        SetLoginStatus(true);
    } else {
        SetLoginStatus(false);
        Utils::Log(std::string("Login Unsuccessful : ") + PlayGamesLocal::StatusName(status));
    }
}

void GPGS::SetLoginStatus(bool onoff) { is_login = onoff; }

// ---- Save ----------------------------------------------------------------

void GPGS::PreSaveToCloud() {
    Data::SetBuildVersion();
    UICloudSave::Show(Type::SaveStart, Purpose::Save, [] {
        UICloudSave::Show(Type::Accessing, Purpose::Save, nullptr, nullptr);
        Await([] { ShowOutcome(Type::SaveError, Purpose::Save); });
        PlayGamesLocal::Open(SNAPSHOT_NAME, Guarded([](Status s, const PlayGamesLocal::Snapshot&) {
            if (s != Status::Success) {
                Utils::Error("スナップショット開けなかった");
                return ShowOutcome(Type::SaveError, Purpose::Save);
            }
            // The open answer has ended its own wait, so the read gets a full timeout of its own.
            Await([] { ShowOutcome(Type::SaveError, Purpose::Save); });
            // The bytes read are not used; the read only has to succeed before the snapshot is
            // overwritten.
            PlayGamesLocal::Read(SNAPSHOT_NAME, Guarded([](Status rs, const std::string&) {
                if (rs != Status::Success) {
                    Utils::Error("クラウドデータ読み取り失敗");
                    return ShowOutcome(Type::SaveError, Purpose::Save);
                }
                CommitToCloud();
            }));
        }));
    }, ShowSettings);
}

void GPGS::CommitToCloud() {
    // The store is exported here, after open and read, so the copy holds the state at commit time
    // rather than when the dialog opened.
    std::string bytes = Data::ExportToJson();
    std::string description = Description();
    Await([] { ShowOutcome(Type::SaveError, Purpose::Save); });
    // The description is captured so that last_description later holds the very text that was
    // sent, not one with a newer time.
    PlayGamesLocal::Commit(SNAPSHOT_NAME, description, bytes, Guarded([description](Status s) {
        if (s != Status::Success) {
            Utils::Error(std::string("セーブ失敗: ") + PlayGamesLocal::StatusName(s));
            return ShowOutcome(Type::SaveError, Purpose::Save);
        }
        // Success is shown only once the cloud has confirmed the write.
        last_description = description;
        ShowOutcome(Type::SaveSuccess, Purpose::Save);
    }));
}

// ---- Load ----------------------------------------------------------------

void GPGS::ShowSelectUI() {
    PlayGamesLocal::ShowSelect([](Status s, std::optional<PlayGamesLocal::Snapshot> snap) {
        Utils::Log(std::string("SelectUI status=") + PlayGamesLocal::StatusName(s));
        if (snap) {
            // The chosen snapshot is only logged; the steps below open SNAPSHOT_NAME whatever was
            // picked.
            Utils::Log("Snapshot: " + snap->name + " desc=" + snap->description + " played=00:00:00");
        }
        // A cancelled or failed selection ends here and starts no load dialog.
        if (s != Status::Success) return;
        HideSettings();
        UICloudSave::Show(Type::LoadStart, Purpose::Load, [] {
            UICloudSave::Show(Type::Accessing, Purpose::Load, nullptr, nullptr);
            Await([] { ShowOutcome(Type::LoadError, Purpose::Load); });
            PlayGamesLocal::Open(SNAPSHOT_NAME, Guarded([](Status os, const PlayGamesLocal::Snapshot&) {
                if (os != Status::Success) {
                    Utils::Error(std::string("ロード用スナップショットオープン失敗: ") + PlayGamesLocal::StatusName(os));
                    return ShowOutcome(Type::LoadError, Purpose::Load);
                }
                Await([] { ShowOutcome(Type::LoadError, Purpose::Load); });
                PlayGamesLocal::Read(SNAPSHOT_NAME, Guarded([](Status rs, const std::string& bytes) {
                    if (rs != Status::Success) {
                        Utils::Error(std::string("クラウド読み込み失敗: ") + PlayGamesLocal::StatusName(rs));
                        return ShowOutcome(Type::LoadError, Purpose::Load);
                    }
                    std::string why;
                    // Checked here to pick the right dialog; ApplyCloudAndReload checks again for
                    // itself, so it can also be called directly.
                    switch (CheckCloudCopy(bytes, nullptr, &why)) {
                        case Copy::Empty: return ShowOutcome(Type::NoData, Purpose::Load);
                        case Copy::NeedUpdate: return ShowOutcome(Type::NeedUpdate, Purpose::Load);
                        case Copy::Damaged:
                            Utils::Warning("cloud copy refused: " + why);
                            return ShowOutcome(Type::LoadError, Purpose::Load);
                        case Copy::Ok: break;
                    }
                    // The Accessing dialog stays until the reload removes it.
                    if (!ApplyCloudAndReload(bytes)) ShowOutcome(Type::LoadError, Purpose::Load);
                }));
            }));
        }, ShowSettings);
    });
    ShowSettings();
}

// The tests run from cheap to costly, and the build number comes before the entries: a newer build
// may write values this one cannot read, and that should ask for an update, not report damage. The
// reason is filled only for Damaged, and out only for Ok.
GPGS::Copy GPGS::CheckCloudCopy(const std::string& bytes, Data::CloudSaveData* out, std::string* why) {
    auto damaged = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return Copy::Damaged;
    };
    if (bytes.empty()) return Copy::Empty;
    // Tested before any parsing; a copy of exactly the limit passes.
    if (bytes.size() > PlayGamesLocal::Config().max_copy_bytes) {
        return damaged("the copy is too large (" + std::to_string(bytes.size()) + " bytes)");
    }
    if (!AES::IsUtf8(bytes)) return damaged("the copy is not UTF-8 text");
    Data::CloudSaveData doc;
    std::string parse_why;
    if (!Data::ParseCloudSaveData(bytes, doc, &parse_why)) return damaged(parse_why);
    if (doc.entries.empty()) return Copy::Empty;

    // With build 120 here, a copy from 120 or earlier goes on and one from 121 gives NeedUpdate. A
    // copy without a BUILD_VERSION entry is not refused for that.
    const int64_t build = WebMediator::GetBuildVersion();
    for (const auto& e : doc.entries) {
        if (e.key != Data::PrefixName(Data::Prefix::BUILD_VERSION)) continue;
        int64_t v = 0;
        if (!engine::num::ParseInt64(e.value, v)) {
            // Digits beyond any build number are a build far ahead all the same.
            const bool digits = !e.value.empty() && e.value.find_first_not_of("0123456789") == std::string::npos;
            // "12a" or an empty value is damage, while twenty nines, too big for 64 bits, are all
            // digits and fall through to NeedUpdate.
            if (!digits) return damaged("BUILD_VERSION is not a number");
            return Copy::NeedUpdate;
        }
        if (v > build) return Copy::NeedUpdate;
    }

    // Whole: every entry the start-up reads must read as it would there.
    for (const auto& e : doc.entries) {
        std::string reason;
        if (!Data::CheckEntry(e.key, e.value, &reason)) return damaged(reason);
    }
    if (out) *out = std::move(doc);
    return Copy::Ok;
}

// Up to and including a failed import, false leaves the running game as it was. After the import
// there is no way back: the data in memory is dropped and the scene has to be loaded again.
bool GPGS::ApplyCloudAndReload(const std::string& json) {
    std::string why;
    if (CheckCloudCopy(json, nullptr, &why) != Copy::Ok) {
        Utils::Warning("cloud copy not applied: " + (why.empty() ? std::string("no entries") : why));
        return false;
    }
    // The save file is replaced whole by rename: there is always one on disk.
    // Queued writes of the old store are dropped and the queue switched off.
    if (!Data::ImportFromJson(json)) return false;
    DataHolder::Clear();
    Data::Flush();
    // The old scene goes on drawing while it fades out, but writes nothing,
    // takes no input and runs no step of its own.
    Nimbrel::PlayerPrefs::Seal(true);
    Manager::Seal();
    reloading = true;
    ++reloads;
    Acorn::Reset();
    // Its registry entries stay valid until the new scene starts.
    AnimationManager::Reset();
    // The fade runs as a coroutine on the service object, so it needs a live, active one.
    // Otherwise map_0 is loaded directly, without a fade.
    if (instance && instance->gameObject()->activeInHierarchy()) {
        instance->StartCoroutine(instance->Reload());
    } else {
        engine::World::LoadSceneAsync("map_0", false);
    }
    return true;
}

// Loads the map that is open now: with "map_2" loaded it is "map_2" again, and "map_0" when no
// scene name starts with "map_". If several match, the last in the list is taken.
engine::Routine GPGS::Reload() {
    co_await UI::FadeOut(1.0f);
    std::string map = "map_0";
    for (engine::Scene* s : engine::World::loadedScenes())
        if (s->name.rfind("map_", 0) == 0) map = s->name;
    engine::World::LoadSceneAsync(map, false);
}

void GPGS::SceneStarting() {
    // An ordinary scene start changes nothing; only the one that follows an import lifts the seal.
    if (!reloading) return;
    reloading = false;
    // Hands over to Init, which has to run after this to pick up the loaded volumes.
    applied_reload = true;
    Nimbrel::PlayerPrefs::Seal(false);
}

void GPGS::ResetForTests() {
    instance = nullptr;
    is_login = false;
    last_description.clear();
    reloading = false;
    applied_reload = false;
    reloads = 0;
    g_token = 0;
    g_deadline = -1.0;
    g_on_timeout = nullptr;
    // Undoes the seal of a reload that never reached its scene start.
    Nimbrel::PlayerPrefs::Seal(false);
    PlayGamesLocal::ResetForTests();
}

MOLE_COMPONENT(GPGS);
