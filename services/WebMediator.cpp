/*
 * Carries the game's ad, login, version and score calls to a HostActivity, or simulates them when
 * no_native is set. Install chooses the mode and loads the component whose settings and coroutines
 * the rest relies on. Host answers enter through Post and wait in a queue until OnUpdate passes
 * them to Deliver in a later frame, while the simulation calls Deliver directly. Deliver hands the
 * message to the AdManager component. Simulated ads share one overlay camera and one cancel flag.
 * Calls and deliveries are noted in a short list that Summary reads.
 */
#include "services/WebMediator.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "core/Utils.h"
#include "engine/Application.h"
#include "engine/Content.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Number.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "services/AdManager.h"
#include "services/HostActivity.h"
#include "ui/CustomText.h"

WebMediator* WebMediator::instance = nullptr;
bool WebMediator::no_native = true;

namespace {
bool g_installed = false;
// Shared ownership lets whoever attached a host keep its own pointer, for instance to script
// answers or read the log.
std::shared_ptr<HostActivity> g_host;
struct PendingMessage {
    std::string name, arg;
    int64_t frame = 0;
};
std::deque<PendingMessage> g_pending;
std::deque<WebMediator::Record> g_recent;
constexpr size_t RecentMax = 64;

// The messages a host activity may send back.
const char* const kMessages[] = {
    "interstitialAdLoaded", "interstitialAdFailedToLoad", "interstitialAdShowed", "interstitialAdFailedToShow",
    "videoAdLoaded",        "videoAdFailedToLoad",        "videoAdPlayed",        "videoAdFailedToPlay",
    "changedConsentState",  "loginStatus",
};

// A missing key and a value of another type both give an empty string, so a damaged setting does
// not throw.
std::string Text(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

WebMediator::AdmobUnitID Units(const nlohmann::json& j) {
    WebMediator::AdmobUnitID u;
    if (!j.is_object()) return u;
    u.app = Text(j, "app");
    u.banner = Text(j, "banner");
    u.interstitial = Text(j, "interstitial");
    u.video = Text(j, "video");
    u.rewardinterstitial = Text(j, "rewardinterstitial");
    return u;
}
}  // namespace

// The setting block is taken as raw JSON; ReadSetting turns it into the typed fields the other
// methods use.
void WebMediator::Fields(engine::FieldVisitor& v) {
    v("setting", setting_json);
    v("build_version", build_version);
    v("video_camera", video_camera);
    v("interstitial_camera", interstitial_camera);
    v("video_weights", video_weights);
    v("video_seconds", video_seconds);
}

void WebMediator::ReadSetting() {
    const nlohmann::json& j = setting_json;
    if (!j.is_object()) {
        Utils::Warning("WebMediator: the template has no setting");
        return;
    }
    setting.log_tag = Text(j, "log_tag");
    setting.publisher_id = Text(j, "publisher_id");
    setting.privacy_policy_url = Text(j, "privacy_policy_url");
    if (auto it = j.find("android"); it != j.end()) setting.android = Units(*it);
    if (auto it = j.find("ios"); it != j.end()) setting.ios = Units(*it);
    setting.object_name = Text(j, "object_name");
    // Another name only causes a warning. It is kept, and Deliver will look for an object of that
    // name.
    if (setting.object_name != "AdManager")
        Utils::Warning("WebMediator: object_name should be \"AdManager\", not \"" + setting.object_name + "\"");
    // The two lists are read by the same index, so their lengths must match. Three weights with
    // two durations, for example, are both replaced by a single entry of 30 seconds.
    if (video_weights.size() != video_seconds.size() || video_weights.empty()) {
        Utils::Warning("WebMediator: video_weights and video_seconds differ; a 30 s video is used");
        video_weights = {1};
        video_seconds = {30};
    }
}

void WebMediator::OnAwake() { ReadSetting(); }

void WebMediator::OnDestroy() {
    // The comparison keeps the destruction of some other copy from clearing the pointer to the
    // installed one.
    if (instance == this) instance = nullptr;
}

void WebMediator::Install(bool __no_native) {
    if (g_installed) return;
    // Set before the load, so a template that fails to load is not tried again by a later call.
    g_installed = true;
    no_native = __no_native;
    engine::Object* obj = Utils::Load(WebMediatorPath, nullptr);
    if (obj) {
        obj->name = WebMediatorPath;
        // The bridge has to outlive scene changes, since its OnUpdate empties the message queue
        // and its coroutines run the simulated ads.
        engine::World::DontDestroyOnLoad(obj);
        instance = obj->GetComponent<WebMediator>();
    }
    if (!instance) Utils::Warning("WebMediator: the template \"WebMediator\" did not load");
    // A host attached before Install is kept. This must come before InstallPlatform, which already
    // makes the first host call.
    if (!no_native && !g_host) g_host = std::make_shared<HostActivity>();
    InstallPlatform();
    // The store carries the running build's number from the start on (the cloud
    // load compares it).
    Data::SetBuildVersion();
}

void WebMediator::InstallPlatform() {
    if (no_native) {
        Utils::Log("InstallPlatform");
        return;
    }
    // Without a loaded template the host still gets its start-up call, filled with default
    // settings.
    NativeSetting s = instance ? instance->setting : NativeSetting{};
    // The ids go to the host only: nothing here writes them to the log.
    CallHost(HostActivity::InitMethod, {s.log_tag, s.publisher_id, s.android.app, s.android.banner,
                                        s.android.interstitial, s.android.video, s.android.rewardinterstitial,
                                        s.privacy_policy_url, s.object_name});
}

void WebMediator::AttachHost(std::shared_ptr<HostActivity> host) { g_host = std::move(host); }
HostActivity* WebMediator::Host() { return g_host.get(); }

void WebMediator::Note(const std::string& what, const std::string& arg) {
    // Past 64 records the oldest is dropped, so the list stays bounded over a long session.
    g_recent.push_back({what, arg, engine::Time::frameCount(), engine::Clock::NowTicks()});
    while (g_recent.size() > RecentMax) g_recent.pop_front();
}

const std::deque<WebMediator::Record>& WebMediator::Recent() { return g_recent; }

std::string WebMediator::CallHost(const std::string& method, const std::vector<std::string>& args) {
    // Noted before the mode and host tests, so a call that finds no host still shows up. Only the
    // last argument is kept: for a score call with a board id and "120" that is "120". The
    // start-up call is noted without arguments to keep its ids out.
    Note(method, method == HostActivity::InitMethod || args.empty() ? std::string() : args.back());
    if (no_native) return {};
    if (!g_host) {
        Utils::Warning("WebMediator: no host activity for " + method);
        return {};
    }
    return g_host->Invoke(method, args);
}

// ---- Calls -----------------------------------------------------------------

std::string WebMediator::GetVersion() {
    if (no_native) return engine::Application::version();
    return CallHost("getVersion");
}

int WebMediator::GetBuildVersion() {
    // In simulation the number comes from the template, or is 0 when no template was loaded.
    if (no_native) return instance ? instance->build_version : 0;
    int v = 0;
    std::string text = CallHost("getBuildVersion");
    if (!engine::num::ParseInt(text, v)) {
        Utils::Warning("WebMediator: the host's build number is not a number");
        return 0;
    }
    return v;
}

bool WebMediator::IsEEA() {
    if (no_native) return false;
    // Anything but the exact text "true" counts as no, including the empty answer of a missing
    // host.
    return CallHost("isEEA") == "true";
}

void WebMediator::SetConsentForm() {
    if (no_native) {
        Note("setConsentForm");
        Utils::Log("SetContentForm...");
        return;
    }
    CallHost("setConsentForm");
}

void WebMediator::CheckGoogleLogin() {
    // The simulation sends no loginStatus, so callers must not wait for one in this mode.
    if (no_native) return;
    CallHost("checkLogin");
}

void WebMediator::LoadInterstitial() {
    if (no_native) {
        Note("loadInterstitial");
        Utils::Log("no_native: LoadInterstitial");
        // The loaded message comes from a coroutine after 0.1 seconds, not within this call.
        if (instance) instance->StartCoroutine(instance->SimulateLoadInterstitial());
        return;
    }
    CallHost("loadInterstitial");
}

void WebMediator::ShowInterstitial() {
    if (no_native) {
        Note("showInterstitial");
        Utils::Log("no_native: ShowInterstitial");
        // A coroutine needs the component to run on. Without it the failure is delivered at once,
        // so the ad service is not left waiting for an ad that cannot start; PlayVideo does the
        // same.
        if (instance) instance->StartCoroutine(instance->SimulateInterstitial());
        else Deliver("interstitialAdFailedToShow", "");
        return;
    }
    CallHost("showInterstitial");
}

void WebMediator::LoadVideo() {
    if (no_native) {
        Note("loadVideo");
        // Delivered within the call, so the ad service's handler has already run when LoadVideo
        // returns. With a host the answer arrives in a later frame.
        Deliver("videoAdLoaded", "");
        return;
    }
    CallHost("loadVideo");
}

void WebMediator::PlayVideo() {
    if (no_native) {
        Note("showVideo");
        if (instance) instance->StartCoroutine(instance->SimulateVideo());
        else Deliver("videoAdFailedToPlay", "");
        return;
    }
    CallHost("showVideo");
}

void WebMediator::SendScore(const std::string& board_id, int value) {
    if (no_native) {
        Note("sendScoreforAndroid", std::to_string(value));
        Utils::Log("SendScore : " + std::to_string(value));
        return;
    }
    // The score goes last because CallHost notes only the last argument.
    CallHost("sendScoreforAndroid", {board_id, std::to_string(value)});
}

WebMediator::ScreenInfo WebMediator::GetScreenInfo() {
    ScreenInfo s;
    s.Width = static_cast<float>(engine::Input::screenWidth());
    s.Height = static_cast<float>(engine::Input::screenHeight());
    return s;
}

std::string WebMediator::GetPrivacyPolicy() { return instance ? instance->setting.privacy_policy_url : std::string(); }

// ---- Messages --------------------------------------------------------------

bool WebMediator::IsMessage(const std::string& name) {
    // The match is exact and case-sensitive. A new host message has to be added to the table, or
    // both Post and Deliver will drop it.
    return std::any_of(std::begin(kMessages), std::end(kMessages), [&](const char* m) { return name == m; });
}

void WebMediator::Post(const std::string& name, const std::string& arg) {
    if (!IsMessage(name)) {
        Utils::Warning("WebMediator: dropped an unknown message from the host: " + name);
        return;
    }
    // Stamped with the current frame, which OnUpdate uses to hold the message back until the next
    // one.
    g_pending.push_back({name, arg, engine::Time::frameCount()});
}

void WebMediator::OnUpdate() {
    if (g_pending.empty()) return;
    // Only what came in before this frame; handlers may post more.
    const int64_t frame = engine::Time::frameCount();
    std::vector<PendingMessage> due;
    // A message posted in frame 50 stays queued during frame 50 and goes out in frame 51. Messages
    // are appended in frame order, so the loop can stop at the first one that is too new.
    while (!g_pending.empty() && g_pending.front().frame < frame) {
        due.push_back(std::move(g_pending.front()));
        g_pending.pop_front();
    }
    // Delivery starts only after the due messages have left the queue, so a handler that posts
    // again does not disturb this loop.
    for (auto& m : due) Deliver(m.name, m.arg);
}

void WebMediator::Deliver(const std::string& name, const std::string& arg) {
    // Tested again because simulated messages come here without passing through Post.
    if (!IsMessage(name)) {
        Utils::Warning("WebMediator: dropped an unknown message: " + name);
        return;
    }
    // The arrow marks an incoming message, so the list tells answers from calls.
    Note("<- " + name, arg);
    std::string target = instance && !instance->setting.object_name.empty() ? instance->setting.object_name
                                                                            : std::string("AdManager");
    // Looked up for each message, so no pointer to the ad service is held across scene changes. If
    // the object or its component is absent, the message is dropped with a warning and not queued
    // again.
    engine::Object* obj = engine::World::FindRoot(target);
    AdManager* ads = obj ? obj->GetComponent<AdManager>() : nullptr;
    if (!ads) {
        Utils::Warning("WebMediator: no \"" + target + "\" for " + name);
        return;
    }
    ads->OnMessage(name, arg);
}

// ---- Simulation ------------------------------------------------------------

engine::Camera* WebMediator::OpenOverlay(const std::string& path, const char* kind) {
    // Only one overlay may exist, because the camera, kind, count and cancel flag are single
    // fields.
    CloseOverlay();
    engine::Object* obj = path.empty() ? nullptr : Utils::Load(path, nullptr);
    engine::Camera* cam = obj ? obj->GetComponent<engine::Camera>() : nullptr;
    if (!cam) {
        Utils::Warning("WebMediator: the overlay \"" + path + "\" has no camera");
        // The object was loaded but cannot be used as an overlay, and nothing else keeps a pointer
        // to it, so it is destroyed here.
        if (obj) engine::World::Destroy(obj);
        return nullptr;
    }
    // The camera has to be set before the watcher starts, since WatchCancel ends as soon as it
    // finds none. The flag is cleared here so that an earlier cancel does not end the new ad.
    debug_camera = cam;
    overlay_kind_ = kind;
    cancel_ad = false;
    watcher_ = StartCoroutine(WatchCancel());
    return cam;
}

void WebMediator::CloseOverlay() {
    // Stops the watcher before its camera is destroyed. The whole method can also be called with
    // no overlay open, as OpenOverlay does.
    if (watcher_) StopCoroutine(watcher_);
    watcher_ = {};
    if (engine::Camera* cam = debug_camera.get()) engine::World::Destroy(cam->gameObject());
    debug_camera = nullptr;
    overlay_kind_.clear();
    overlay_count_ = 0;
}

engine::Routine WebMediator::SimulateLoadInterstitial() {
    co_await engine::WaitForSeconds(0.1f);
    Deliver("interstitialAdLoaded", "");
}

engine::Routine WebMediator::SimulateInterstitial() {
    // The interstitial has no time limit: it stays until cancel_ad is set, and that counts as
    // having been shown.
    if (!OpenOverlay(interstitial_camera, "interstitial")) {
        Deliver("interstitialAdFailedToShow", "");
        co_return;
    }
    while (!cancel_ad) co_await engine::WaitForSeconds(0.1f);
    // Closed before the message goes out, because the handler runs inside Deliver; if it opened
    // another overlay, closing afterwards would remove the new one.
    CloseOverlay();
    Deliver("interstitialAdShowed", "");
}

engine::Routine WebMediator::SimulateVideo() {
    // Weighted draw as Utils::GetRandomIndex does it, from the toolbox's own
    // generator so a simulated ad leaves the world's sequence alone.
    int sum = 0, index = -1;
    // Negative weights count as 0. If the sum is 0 the draw is skipped, as a range from 1 to 0 is
    // not valid, and the index stays -1.
    for (int w : video_weights) sum += std::max(w, 0);
    if (sum > 0) {
        // With weights 3 and 1 the draw is 1 to 4: 1, 2 and 3 pick the first entry and 4 the
        // second. Starting at 1 means an entry of weight 0 is not picked.
        int r = std::uniform_int_distribution<int>(1, sum)(Utils::OwnRandom());
        for (size_t i = 0, run = 0; i < video_weights.size(); ++i) {
            run += static_cast<size_t>(std::max(video_weights[i], 0));
            if (static_cast<int>(run) >= r) {
                index = static_cast<int>(i);
                break;
            }
        }
    }
    // Falls back to 30 seconds when nothing was drawn or the index has no matching duration.
    int duration = index >= 0 && index < static_cast<int>(video_seconds.size()) ? video_seconds[index] : 30;
    engine::Camera* cam = OpenOverlay(video_camera, "video");
    if (!cam) {
        Deliver("videoAdFailedToPlay", "");
        co_return;
    }
    engine::TextMesh* label = Utils::GetComponent<engine::TextMesh>(cam->gameObject(), "count");
    int count = duration;
    float elapsed = 0.0f;
    // The count includes both ends: a duration of 5 shows 5, 4, 3, 2, 1, 0 with a one-second wait
    // after each. A cancel is noticed only when the current wait ends.
    while (elapsed <= static_cast<float>(duration) && !cancel_ad) {
        overlay_count_ = count;
        if (label) {
            // A label with a CustomText component is set through it; otherwise the text mesh is
            // written directly.
            if (auto* ct = label->GetComponent<CustomText>()) ct->SetText(std::to_string(count));
            else label->text = std::to_string(count);
        }
        --count;
        co_await engine::WaitForSeconds(1.0f);
        elapsed += 1.0f;
    }
    bool cancelled = cancel_ad;
    CloseOverlay();
    // Unlike the interstitial, a cancelled video is reported as failed, so only a full run gives
    // videoAdPlayed.
    Deliver(cancelled ? "videoAdFailedToPlay" : "videoAdPlayed", "");
}

engine::Routine WebMediator::WatchCancel() {
    while (true) {
        engine::Camera* cam = debug_camera.get();
        if (!cam) co_return;
        // Looks for a pointer release once per frame, converted to world coordinates because the
        // collider test works there. An overlay without a "b_cancel" box can still be ended
        // through CancelOverlay.
        if (engine::Input::pointerUp()) {
            engine::Vec3 w = cam->ScreenToWorldPoint(engine::Input::pointerPosition());
            auto* box = Utils::GetComponent<engine::BoxCollider2D>(cam->gameObject(), "b_cancel");
            if (box && box->OverlapPoint({w.x, w.y})) {
                // Only raises the flag; the ad's own coroutine closes the overlay and sends the
                // message.
                cancel_ad = true;
                co_return;
            }
        }
        co_await engine::NextFrame{};
    }
}

std::string WebMediator::OverlayKind() { return instance ? instance->overlay_kind_ : std::string(); }
bool WebMediator::CancelOverlay() {
    if (!instance || !instance->debug_camera) return false;
    // Same flag as the cancel button, so the overlay is still open on return and closes when the
    // ad's coroutine next wakes.
    instance->cancel_ad = true;
    return true;
}

// Counts down only for a video; an interstitial leaves it at 0.
int WebMediator::OverlayCount() { return instance ? instance->overlay_count_ : 0; }

// ---- Summary ---------------------------------------------------------------

namespace {
std::string ClockText(int64_t ticks) {
    // No time recorded gives an empty string instead of a made-up date.
    if (ticks <= 0) return {};
    auto d = engine::Clock::ToDateTime(ticks);
    char buf[40];
    // Milliseconds are cut to tenths, not rounded: 480 ms prints as ".4".
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%01d", d.year, d.month, d.day, d.hour, d.minute,
                  d.second, d.millisecond / 100);
    return buf;
}
}  // namespace

nlohmann::json WebMediator::Summary() {
    nlohmann::json j;
    j["mode"] = no_native ? "simulation" : "host";
    j["overlay"] = OverlayKind();
    nlohmann::json calls = nlohmann::json::array();
    // Starts at the last 16 records: with 40 in the list, from is 24. The size test comes first
    // because the unsigned subtraction would wrap on a shorter list.
    size_t from = g_recent.size() > 16 ? g_recent.size() - 16 : 0;
    for (size_t i = from; i < g_recent.size(); ++i) {
        const Record& r = g_recent[i];
        nlohmann::json e = {{"call", r.what}, {"clock", ClockText(r.clock)}, {"frame", r.frame}};
        // The key is left out when there is no argument, so readers must not expect it in every
        // entry.
        if (!r.arg.empty()) e["arg"] = r.arg;
        calls.push_back(e);
    }
    j["calls"] = calls;
    j["pending"] = g_pending.size();
    j["ads"] = AdManager::Summary();
    return j;
}

bool WebMediator::installed() { return g_installed; }

// Clears the shared state so that Install can run again. The loaded object itself is only
// forgotten, not destroyed.
void WebMediator::ResetForTests() {
    g_installed = false;
    instance = nullptr;
    no_native = true;
    g_host.reset();
    g_pending.clear();
    g_recent.clear();
}

MOLE_COMPONENT(WebMediator);
