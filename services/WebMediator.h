#pragma once
// The one road to the app's host activity: ads, consent, version and build
// number, the sign-in check and score posting. Without a host activity the
// bridge simulates ads with overlays of its own.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Components.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/Routine.h"

class HostActivity;

class WebMediator : public engine::Component {
public:
    static constexpr const char* WebMediatorPath = "WebMediator";

    struct AdmobUnitID {
        std::string app, banner, interstitial, video, rewardinterstitial;
    };
    struct NativeSetting {
        std::string log_tag, publisher_id, privacy_policy_url;
        AdmobUnitID android, ios;
        std::string object_name;
    };
    struct ScreenInfo {
        float Top = 0, Bottom = 0, Right = 0, Left = 0, Width = 0, Height = 0;
    };

    static WebMediator* instance;
    static bool no_native;

    // Template values.
    NativeSetting setting;
    nlohmann::json setting_json;              // the "setting" object of the template
    // The build number reported without a host. The template keeps 1: every
    // save and cloud copy written so far carries it, and a copy whose number
    // is above the app's would be refused as coming from a newer build.
    int build_version = 0;
    std::string video_camera;                 // template of the simulated rewarded video
    std::string interstitial_camera;          // template of the simulated interstitial
    std::vector<int> video_weights{70, 30};   // draw of the simulated video's length
    std::vector<int> video_seconds{30, 15};

    engine::Handle<engine::Camera> debug_camera;  // the simulation overlay shown, if any
    bool cancel_ad = false;

    void Fields(engine::FieldVisitor& v) override;
    void OnAwake() override;
    void OnUpdate() override;
    void OnDestroy() override;

    // Once per process.
    static void Install(bool __no_native);
    static bool IsThereInstance() { return instance != nullptr; }
    static void InstallPlatform();

    // Calls to the host activity.
    static std::string GetVersion();
    static int GetBuildVersion();
    static bool IsEEA();
    static void SetConsentForm();
    static void CheckGoogleLogin();
    static void LoadInterstitial();
    static void ShowInterstitial();
    static void LoadVideo();
    static void PlayVideo();
    static void SendScore(const std::string& board_id, int value);

    static ScreenInfo GetScreenInfo();
    static std::string GetPrivacyPolicy();
    // The stamped log line of warnings and errors; nothing on this platform.
    static void IOSLog(const std::string&) {}

    // Messages from the host activity: only the names it may send are taken;
    // they reach the receiving object in a later frame.
    static bool IsMessage(const std::string& name);
    static void Post(const std::string& name, const std::string& arg = "");
    // Calls the named handler on the receiving object now (the simulation).
    static void Deliver(const std::string& name, const std::string& arg);

    // The host activity behind the bridge when it does not simulate; the
    // stand-in is made at install when none was attached.
    static void AttachHost(std::shared_ptr<HostActivity> host);
    static HostActivity* Host();

    // What the bridge did lately, for the run summary and tests.
    struct Record {
        std::string what;  // the activity method, or "<- message"
        std::string arg;
        int64_t frame = 0;
        int64_t clock = 0;
    };
    static const std::deque<Record>& Recent();
    // Which overlay is up: "video", "interstitial" or "".
    static std::string OverlayKind();
    static int OverlayCount();  // the count shown by the simulated video
    // The back key while a simulated ad is up closes the ad, as its own
    // cancel button does, rather than the game under it; true when it did.
    static bool CancelOverlay();
    // The "services" block of the run summary.
    static nlohmann::json Summary();

    static bool installed();
    static void ResetForTests();

private:
    struct Pending {
        std::string name, arg;
        int64_t frame = 0;
    };
    static std::string CallHost(const std::string& method, const std::vector<std::string>& args = {});
    static void Note(const std::string& what, const std::string& arg = "");
    void ReadSetting();
    engine::Camera* OpenOverlay(const std::string& path, const char* kind);
    void CloseOverlay();
    engine::Routine SimulateInterstitial();
    engine::Routine SimulateVideo();
    engine::Routine SimulateLoadInterstitial();
    engine::Routine WatchCancel();
    engine::RoutineId watcher_;
    std::string overlay_kind_;
    int overlay_count_ = 0;
};
