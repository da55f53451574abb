#pragma once
// The ad service: interstitials when menus close (spaced out on the wall
// clock) and rewarded videos on the player's request, through the host bridge.
// It lives on the scene object "AdManager", which receives the host's answers.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Object.h"

class Data;

class AdManager : public engine::Component {
public:
    enum class State { NONE = 0, LOADING = 1, LOAD_COMPLETED = 2, PLAYING = 3 };
    using Action = std::function<void()>;

    struct Interstitial {
        static constexpr int TIME_LIMIT = 300;  // seconds from one shown interstitial to the next request
        State state = State::NONE;
        uint64_t timer = 0;  // ShowInterstitial acts from here on (clock ticks); 0: not set yet
        Action callback;
    };
    struct VideoRwd {
        State state = State::NONE;
        Action play_video_completed_cb;
        Action play_video_failed_cb;
    };
    // The random first delay, in seconds.
    static constexpr int FirstDelayMin = 30;
    static constexpr int FirstDelayMax = 299;

    static AdManager* instance;
    Interstitial interstitial;
    VideoRwd load_video;
    Data* data = nullptr;

    // For the run summary: the first delay drawn and the clock of each shown interstitial.
    int first_delay = 0;
    std::vector<int64_t> shown_at;
    bool login_status = false;  // the host's last sign-in answer

    static AdManager* Init(Data* data);
    static bool ShowInterstitial(Action callback = nullptr);
    static bool LoadInterstitial();
    static bool LoadVideo();
    static State GetVideoState();
    static bool IsVideoLoadCompleted() { return GetVideoState() == State::LOAD_COMPLETED; }
    static void PlayVideo(Action completed_cb, Action failed_cb);

    // The host's messages, by name.
    void OnMessage(const std::string& name, const std::string& arg);
    void interstitialAdLoaded();
    void interstitialAdFailedToLoad();
    void interstitialAdShowed();
    void interstitialAdFailedToShow();
    void videoAdLoaded(const std::string& arg);
    void videoAdFailedToLoad(const std::string& arg);
    void videoAdPlayed(const std::string& arg);
    void videoAdFailedToPlay(const std::string& arg);
    void changedConsentState();
    void loginStatus(const std::string& text);

    static const char* StateName(State s);
    // The ad states for the "services" block.
    static nlohmann::json Summary();
    void OnDestroy() override;
    static void ResetForTests() { instance = nullptr; }
};
