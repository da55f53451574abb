/*
 * Runs the interstitial and the rewarded video as two separate state machines, which go from NONE
 * through LOADING, LOAD_COMPLETED and PLAYING back to NONE. Static calls from the game send
 * requests through WebMediator; the answers arrive by name in OnMessage, whose handlers move the
 * state on and run the stored callbacks. Starting an ad pauses the game, and its end message, good
 * or bad, resumes it. Init has to come first: without the instance the static calls refuse or
 * report failure.
 */
#include "services/AdManager.h"
#include "services/GPGS.h"

#include <random>

#include "core/Manager.h"
#include "core/Utils.h"
#include "engine/Application.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "services/WebMediator.h"
#include "ui/UIPurchaseAcorn.h"

AdManager* AdManager::instance = nullptr;

namespace {
constexpr int64_t TicksPerSecond = engine::Clock::TicksPerSecond;
// Unsigned, to match the interstitial timer it is compared with.
uint64_t Now() { return static_cast<uint64_t>(engine::Clock::NowTicks()); }
}  // namespace

// May be called again: the object is made once and keeps the data of that first call, and a later
// call leaves a timer that is already set alone.
AdManager* AdManager::Init(Data* data) {
    if (!instance) {
        engine::Object* obj = engine::World::CreateObject("AdManager");
        engine::World::DontDestroyOnLoad(obj);
        instance = obj->AddComponent<AdManager>();
        instance->data = data;
    }
    if (instance->interstitial.timer == 0) {
        // The toolbox's own generator: drawing here must not shift the world's
        // seeded sequence (acorns, pedestrians) of the run.
        std::uniform_int_distribution<int> d(FirstDelayMin, FirstDelayMax);
        int r = d(Utils::OwnRandom());
        instance->first_delay = r;
        // A draw of 120 puts the first possible interstitial 120 seconds of wall clock from now.
        // The timer is then no longer 0, so no second draw follows.
        instance->interstitial.timer = Now() + static_cast<uint64_t>(r) * TicksPerSecond;
    }
    return instance;
}

void AdManager::OnDestroy() {
    // The test keeps a stray second component from clearing the pointer to the live one.
    if (instance == this) instance = nullptr;
}

// ---- Interstitials ---------------------------------------------------------

bool AdManager::ShowInterstitial(Action callback) {
    // True means the ad was started and the callback waits for its end message. On false the
    // callback is dropped without being called, so the caller has to carry on by itself.
    if (!instance) return false;
    Interstitial& it = instance->interstitial;
    if (Now() < it.timer) return false;
    switch (it.state) {
    case State::NONE:
        // The first call after the wait only requests an ad. A later call shows it, once
        // interstitialAdLoaded has come in.
        LoadInterstitial();
        return false;
    case State::LOAD_COMPLETED:
        Manager::Pause();
        // Callback and state are in place before the bridge is called, so an answer that came back
        // at once would already find PLAYING.
        it.callback = std::move(callback);
        it.state = State::PLAYING;
        WebMediator::ShowInterstitial();
        return true;
    default:
        return false;
    }
}

bool AdManager::LoadInterstitial() {
    // Starts from NONE alone, so a request under way or an ad already loaded is never asked for
    // twice.
    if (!instance || instance->interstitial.state != State::NONE) return false;
    instance->interstitial.state = State::LOADING;
    WebMediator::LoadInterstitial();
    return true;
}

void AdManager::interstitialAdLoaded() {
    // A load answer must not take the ad off the screen: the game stays
    // paused until that ad's own end message.
    if (interstitial.state == State::PLAYING) return;
    interstitial.state = State::LOAD_COMPLETED;
}

void AdManager::interstitialAdFailedToLoad() {
    engine::Log::Info("interstitialAdFailedToLoad");
    if (interstitial.state == State::PLAYING) return;
    // Back to NONE, so that the next ShowInterstitial past the timer can ask again.
    interstitial.state = State::NONE;
}

void AdManager::interstitialAdShowed() {
    // An end message counts only while PLAYING. A repeated one would otherwise run the callback
    // twice and resume a game that something else had paused.
    if (interstitial.state != State::PLAYING) {
        Utils::Warning("interstitialAdShowed while no interstitial plays: ignored");
        return;
    }
    interstitial.state = State::NONE;
    if (interstitial.callback) interstitial.callback();
    shown_at.push_back(engine::Clock::NowTicks());
    // Keeps the last eight times; the oldest goes first.
    if (shown_at.size() > 8) shown_at.erase(shown_at.begin());
    // The wait runs from the end message, not from the start of the ad: an ad that ends at
    // 12:00:00 holds the next one back until 12:05:00.
    interstitial.timer = Now() + static_cast<uint64_t>(Interstitial::TIME_LIMIT) * TicksPerSecond;
    Manager::Resume();
}

void AdManager::interstitialAdFailedToShow() {
    engine::Log::Info("interstitialAdFailedToShow");
    if (interstitial.state != State::PLAYING) {
        Utils::Warning("interstitialAdFailedToShow while no interstitial plays: ignored");
        return;
    }
    // Unlike after a shown ad, the timer stays where it was, so the next ShowInterstitial may
    // request a new ad without another five minutes of waiting.
    interstitial.state = State::NONE;
    if (interstitial.callback) interstitial.callback();
    Manager::Resume();
}

// ---- Rewarded videos -------------------------------------------------------

bool AdManager::LoadVideo() {
    // No network, no video: the simulated bridge is no exception.
    if (!instance || !engine::Application::internetReachable()) return false;
    VideoRwd& v = instance->load_video;
    switch (v.state) {
    case State::NONE:
        v.state = State::LOADING;
        WebMediator::LoadVideo();
        return true;
    case State::PLAYING:
        return false;
    default:
        // LOADING and LOAD_COMPLETED answer true without a second request: a video is on its way
        // or ready.
        return true;
    }
}

AdManager::State AdManager::GetVideoState() { return instance ? instance->load_video.state : State::NONE; }

void AdManager::PlayVideo(Action completed_cb, Action failed_cb) {
    if (!instance) {
        // Without the service the failure is reported at once and the game is not paused, as no
        // end message would come to resume it.
        if (failed_cb) failed_cb();
        return;
    }
    Manager::Pause();
    // The end handlers accept their message only in PLAYING, so the state and both callbacks are
    // set before the bridge is called.
    instance->load_video.state = State::PLAYING;
    instance->load_video.play_video_completed_cb = std::move(completed_cb);
    instance->load_video.play_video_failed_cb = std::move(failed_cb);
    WebMediator::PlayVideo();
}

void AdManager::videoAdLoaded(const std::string&) {
    // Only LOADING moves on, so a late answer cannot overwrite PLAYING and make the end message be
    // ignored.
    if (load_video.state == State::LOADING) load_video.state = State::LOAD_COMPLETED;
    if (UIPurchaseAcorn::IsActive()) UIPurchaseAcorn::SetAdButtonEnable(true);
}

void AdManager::videoAdFailedToLoad(const std::string&) {
    if (load_video.state == State::LOADING) load_video.state = State::NONE;
}

void AdManager::videoAdPlayed(const std::string&) {
    if (load_video.state != State::PLAYING) {
        Utils::Warning("videoAdPlayed while no video plays: ignored");
        return;
    }
    // Set before the callback runs, so that a LoadVideo from inside it finds NONE and sends a new
    // request.
    load_video.state = State::NONE;
    // A copy: the callback may start the next video and replace the pair.
    Action cb = load_video.play_video_completed_cb;
    if (cb) cb();
    Manager::Resume();
}

void AdManager::videoAdFailedToPlay(const std::string&) {
    if (load_video.state != State::PLAYING) {
        Utils::Warning("videoAdFailedToPlay while no video plays: ignored");
        return;
    }
    load_video.state = State::NONE;
    Action cb = load_video.play_video_failed_cb;
    if (cb) cb();
    Manager::Resume();
}

// ---- Other messages --------------------------------------------------------

void AdManager::changedConsentState() {
    engine::Log::Info("changedConsentState");
    WebMediator::IOSLog("changedConsentState");
}

// Only the exact text TRUE counts as signed in; "true" or an empty text means signed out. The
// result also replaces the sign-in state held by GPGS.
void AdManager::loginStatus(const std::string& text) { login_status = text == "TRUE"; GPGS::SetLoginStatus(login_status); }

// The names are the contract with the host: a renamed handler needs the same string here and on
// the sending side. The argument is passed on just for the video and login messages.
void AdManager::OnMessage(const std::string& name, const std::string& arg) {
    if (name == "interstitialAdLoaded") interstitialAdLoaded();
    else if (name == "interstitialAdFailedToLoad") interstitialAdFailedToLoad();
    else if (name == "interstitialAdShowed") interstitialAdShowed();
    else if (name == "interstitialAdFailedToShow") interstitialAdFailedToShow();
    else if (name == "videoAdLoaded") videoAdLoaded(arg);
    else if (name == "videoAdFailedToLoad") videoAdFailedToLoad(arg);
    else if (name == "videoAdPlayed") videoAdPlayed(arg);
    else if (name == "videoAdFailedToPlay") videoAdFailedToPlay(arg);
    else if (name == "changedConsentState") changedConsentState();
    else if (name == "loginStatus") loginStatus(arg);
    else Utils::Warning("AdManager: no handler for " + name);
}

// ---- Summary ---------------------------------------------------------------

const char* AdManager::StateName(State s) {
    switch (s) {
    case State::NONE: return "NONE";
    case State::LOADING: return "LOADING";
    case State::LOAD_COMPLETED: return "LOAD_COMPLETED";
    case State::PLAYING: return "PLAYING";
    }
    // Reached only by a value outside the enum.
    return "NONE";
}

nlohmann::json AdManager::Summary() {
    // A JSON null, not an empty object, when the service was never started.
    if (!instance) return nullptr;
    const AdManager& a = *instance;
    nlohmann::json j;
    const uint64_t now = Now();
    nlohmann::json in;
    in["state"] = StateName(a.interstitial.state);
    in["first_delay"] = a.first_delay;
    // Whole seconds until ShowInterstitial acts; 0 once it does.
    in["wait"] = a.interstitial.timer > now ? static_cast<int64_t>((a.interstitial.timer - now) / TicksPerSecond) : 0;
    nlohmann::json shown = nlohmann::json::array(), spacing = nlohmann::json::array();
    for (size_t i = 0; i < a.shown_at.size(); ++i) {
        auto d = engine::Clock::ToDateTime(a.shown_at[i]);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", d.hour, d.minute, d.second);
        shown.push_back(buf);
        // Seconds between neighbours, so the list is one shorter than shown: three ads give two
        // gaps.
        if (i > 0) spacing.push_back((a.shown_at[i] - a.shown_at[i - 1]) / TicksPerSecond);
    }
    in["shown"] = shown;
    in["spacing"] = spacing;
    j["interstitial"] = in;
    j["video"] = {{"state", StateName(a.load_video.state)}};
    j["login"] = a.login_status;
    return j;
}
