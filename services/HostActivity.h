#pragma once
// The app's host activity as this machine has it: a stand-in that answers the
// bridge's calls from a script and keeps a log of every call it was given.
// Answers come back through the bridge's message queue, so they reach the ad
// service in a later frame, as a real host's would.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

class HostActivity {
public:
    struct Call {
        std::string method;
        std::vector<std::string> args;
        int64_t frame = 0;
        int64_t clock = 0;  // local clock ticks
    };

    // Plain answers.
    std::string version = "1.0.0";
    int build_version = 0;
    bool eea = false;
    std::string login_status = "FALSE";

    // The message each asynchronous method answers with while no scripted
    // answer waits; "" means the host stays silent.
    std::map<std::string, std::string> defaults = {
        {"loadInterstitial", "interstitialAdLoaded"},
        {"showInterstitial", "interstitialAdShowed"},
        {"loadVideo", "videoAdLoaded"},
        {"showVideo", "videoAdPlayed"},
        {"checkLogin", "loginStatus"},
    };
    // Scripted answers, used first in order: method to the messages it answers
    // with, one per call ("" for a call that gets no answer).
    std::map<std::string, std::deque<std::string>> script;

    // Queues `message` as the answer of the next call of `method`.
    void Answer(const std::string& method, const std::string& message) { script[method].push_back(message); }
    // Sends a message now, as the host would on its own (an answer held back,
    // a consent change).
    static void Send(const std::string& message, const std::string& arg = "");

    // A method call of the bridge. Returns the method's plain answer ("" for
    // methods without one); asynchronous answers are posted to the bridge.
    std::string Invoke(const std::string& method, const std::vector<std::string>& args);

    // Every call, oldest first, at most `LogMax` (older ones drop out).
    static constexpr size_t LogMax = 200;
    std::deque<Call> log;
    int CountCalls(const std::string& method) const;
    // The start-up call's values are ids: they are never logged, only counted.
    static constexpr const char* InitMethod = "Init";
};
