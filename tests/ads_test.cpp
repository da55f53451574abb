// The host bridge and the ad service: the host stand-in's answers, the two ad
// machines, the spacing of interstitials and the simulated overlays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "core/Data.h"
#include "core/Manager.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "services/AdManager.h"
#include "services/HostActivity.h"
#include "services/WebMediator.h"
#include "ui/UI.h"

namespace {
using State = AdManager::State;

// A booted game whose bridge talks to a host stand-in.
class AdsTest : public GameTest {
protected:
    // Shared with the bridge, so the case can set answers beforehand and read the recorded calls
    // afterwards.
    std::shared_ptr<HostActivity> host = std::make_shared<HostActivity>();
    // The game boots in simulation and only then turns to the host, so nothing the start-up asked
    // for appears in the host's call counts.
    void BootWithHost() {
        Boot();
        WebMediator::no_native = false;
        WebMediator::AttachHost(host);
    }
    AdManager& ads() { return *AdManager::instance; }
    // Past the interstitial's random first delay.
    void PassFirstDelay() { engine::Clock::Advance(ads().first_delay + 1); }
    // The sign of a paused game in these cases: an ad on screen makes it false. It is false
    // without a Manager too.
    static bool Running() { return Manager::instance && Manager::instance->running; }
};

// Press and release go into separate frames, so the game sees the finger down for one whole frame
// before it lifts. The point is in screen coordinates.
void TapScreen(engine::Vec2 p) {
    engine::Input::QueuePress(p);
    engine::World::Frame(1.0f / 70.0f);
    engine::Input::QueueRelease(p);
    engine::World::Frame(1.0f / 70.0f);
}

// Taps the cancel button of the simulation overlay through its camera.
void TapCancel() {
    // The button is placed in the overlay's own world, so its position has to go through the
    // overlay's camera to become a screen point. A failed ASSERT here leaves only this helper, and
    // the calling case runs on.
    engine::Camera* cam = WebMediator::instance->debug_camera.get();
    ASSERT_NE(cam, nullptr);
    engine::Object* b = cam->gameObject()->Find("b_cancel");
    ASSERT_NE(b, nullptr);
    TapScreen(cam->WorldToScreenPoint(b->position()));
}
}  // namespace

TEST_F(AdsTest, TheBridgeInSimulationAnswersWithoutAHost) {
    Boot();
    ASSERT_TRUE(WebMediator::IsThereInstance());
    WebMediator* first = WebMediator::instance;
    // Passing false would turn the simulation off on a first install; here both the instance and
    // no_native stay as they were.
    WebMediator::Install(false);  // a second install changes nothing
    EXPECT_EQ(WebMediator::instance, first);
    EXPECT_TRUE(WebMediator::no_native);
    EXPECT_FALSE(WebMediator::IsEEA());
    EXPECT_EQ(WebMediator::GetVersion(), engine::Application::version());
    // Every save and cloud copy written so far carries build 1; a lower number
    // would refuse them as coming from a newer build.
    EXPECT_EQ(WebMediator::GetBuildVersion(), 1);
    EXPECT_EQ(WebMediator::GetPrivacyPolicy(), first->setting.privacy_policy_url);
    EXPECT_FALSE(WebMediator::GetPrivacyPolicy().empty());
    EXPECT_EQ(first->setting.object_name, "AdManager");
    auto s = WebMediator::GetScreenInfo();
    EXPECT_EQ(s.Top + s.Bottom + s.Left + s.Right, 0.0f);
    EXPECT_EQ(s.Width, static_cast<float>(engine::Input::screenWidth()));
    // The start-up stored the build number.
    EXPECT_EQ(Data::GetString("BUILD_VERSION", ""), "1");
}

// With the host, the build number is the one it reports, stored in decimal.
TEST_F(AdsTest, TheBuildNumberIsTheHostsAndIsStored) {
    host->build_version = 4711;
    BootWithHost();
    EXPECT_EQ(WebMediator::GetBuildVersion(), 4711);
    EXPECT_GE(host->CountCalls("getBuildVersion"), 1);
    // The boot ran in simulation and stored "1", so the number has to be stored again now that the
    // host answers.
    Data::SetBuildVersion();
    EXPECT_EQ(Data::GetString("BUILD_VERSION", ""), "4711");
}

TEST_F(AdsTest, TheHostGetsTheIdsButTheLogNeverDoes) {
    // Opened before the boot so that the start-up's log lines are searched as well.
    engine::LogCapture log;
    Boot();
    WebMediator::ResetForTests();
    WebMediator::AttachHost(host);
    WebMediator::Install(false);
    ASSERT_EQ(host->CountCalls("Init"), 1);
    const std::string unit = WebMediator::instance->setting.android.interstitial;
    // An empty id would be found in every string, and the searches below would say nothing about
    // the real one.
    ASSERT_FALSE(unit.empty());
    for (auto& e : log.Entries()) EXPECT_EQ(e.message.find(unit), std::string::npos) << e.message;
    // The host's own record of calls is searched too: its arguments must not show the id either.
    for (auto& c : host->log)
        for (auto& a : c.args) EXPECT_EQ(a.find(unit), std::string::npos);
    EXPECT_EQ(WebMediator::Summary().dump().find(unit), std::string::npos);
    WebMediator::Install(false);
    EXPECT_EQ(host->CountCalls("Init"), 1);
}

TEST_F(AdsTest, HostMessagesArriveInALaterFrameAndUnknownOnesAreDropped) {
    BootWithHost();
    engine::LogCapture log;
    host->login_status = "TRUE";
    WebMediator::CheckGoogleLogin();
    // The host answers during the call, but the bridge queues the message, so the status changes
    // only with the next frame.
    EXPECT_FALSE(ads().login_status) << "answered inside the call";
    Frames(1);
    EXPECT_TRUE(ads().login_status);
    HostActivity::Send("launchMissiles", "now");
    HostActivity::Send("loginStatus", "true");  // the case counts
    Frames(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "launchMissiles"));
    // It was true before this frame: "true" in lower case is taken as not logged in, while the
    // unknown name only leaves a warning.
    EXPECT_FALSE(ads().login_status);
    HostActivity::Send("loginStatus", "TRUE");
    // Both messages arrive in the same frame in the order sent, so the empty status comes last and
    // logs the player out.
    HostActivity::Send("loginStatus", "");
    Frames(1);
    EXPECT_FALSE(ads().login_status);
}

TEST_F(AdsTest, InterstitialsWaitForTheFirstDelayThenComeOneEveryFiveMinutes) {
    BootWithHost();
    ASSERT_GE(ads().first_delay, 30);
    ASSERT_LE(ads().first_delay, 299);
    // Two seconds short of the delay: the request is refused and, as the count below shows, does
    // not even start a load.
    engine::Clock::Advance(ads().first_delay - 2);
    EXPECT_FALSE(AdManager::ShowInterstitial());
    Frames(2);
    EXPECT_EQ(host->CountCalls("loadInterstitial"), 0);
    PassFirstDelay();
    EXPECT_FALSE(AdManager::ShowInterstitial());  // starts the load only
    EXPECT_EQ(ads().interstitial.state, State::LOADING);
    // Asking again while the load is under way neither shows an ad nor sends a second load.
    EXPECT_FALSE(AdManager::ShowInterstitial());
    EXPECT_EQ(host->CountCalls("loadInterstitial"), 1);
    Frames(1);
    EXPECT_EQ(ads().interstitial.state, State::LOAD_COMPLETED);
    int closed = 0;
    EXPECT_TRUE(AdManager::ShowInterstitial([&] { ++closed; }));
    EXPECT_FALSE(Running());
    // The host's end message arrives in this frame; it runs the closing callback, resumes the game
    // and returns the machine to NONE.
    Frames(1);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(Running());
    EXPECT_EQ(ads().interstitial.state, State::NONE);
    // Five minutes of quiet, then the next one.
    engine::Clock::Advance(299);
    EXPECT_FALSE(AdManager::ShowInterstitial());
    EXPECT_EQ(host->CountCalls("loadInterstitial"), 1);
    // 299 + 2 = 301 seconds, past the 300 of quiet. The call after it again only starts a load, so
    // the ad needs one more frame and one more call.
    engine::Clock::Advance(2);
    EXPECT_FALSE(AdManager::ShowInterstitial());
    Frames(1);
    EXPECT_TRUE(AdManager::ShowInterstitial());
    Frames(1);
    // The spacing is the time between two showings, so its first entry exists only once two ads
    // were shown.
    ASSERT_EQ(ads().shown_at.size(), 2u);
    auto j = AdManager::Summary()["interstitial"];
    EXPECT_GE(j["spacing"][0].get<int64_t>(), 300);
    EXPECT_EQ(j["first_delay"], ads().first_delay);
}

TEST_F(AdsTest, AFailedInterstitialResumesAndTheNextClosingAsksAgain) {
    BootWithHost();
    PassFirstDelay();
    host->Answer("showInterstitial", "interstitialAdFailedToShow");
    // Only starts the load; the showing that fails is the second call below.
    AdManager::ShowInterstitial();
    Frames(1);
    int closed = 0;
    ASSERT_TRUE(AdManager::ShowInterstitial([&] { ++closed; }));
    Frames(1);
    EXPECT_TRUE(Running());
    // The closing callback runs for a failed ad as well, so whatever waits for it goes on.
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(AdManager::ShowInterstitial());
    // A failed showing does not start the five minutes of quiet: the very next call loads again.
    EXPECT_EQ(host->CountCalls("loadInterstitial"), 2);
    // A failed load goes back to the start too.
    host->Answer("loadInterstitial", "interstitialAdFailedToLoad");
    // The load started above left the machine in LOADING, where a call asks the host for nothing.
    // Setting NONE by hand makes the next call send a new load.
    ads().interstitial.state = State::NONE;
    AdManager::ShowInterstitial();
    Frames(1);
    EXPECT_EQ(ads().interstitial.state, State::NONE);
}

TEST_F(AdsTest, AnEndMessageForAnAdThatIsNotPlayingChangesNothing) {
    BootWithHost();
    int done = 0;
    // With an empty answer the video stays in PLAYING until the case sends an end message itself.
    host->Answer("showVideo", "");  // the host stays silent for now
    AdManager::LoadVideo();
    Frames(1);
    // One counter tells both callbacks apart: success adds 1 and failure 100, so a video that was
    // paid and then failed would show 101.
    AdManager::PlayVideo([&] { ++done; }, [&] { done += 100; });
    ASSERT_FALSE(Running());
    // Stray answers: an interstitial end and a load answer while the video plays.
    HostActivity::Send("interstitialAdShowed");
    HostActivity::Send("interstitialAdFailedToShow");
    HostActivity::Send("videoAdLoaded");
    Frames(1);
    EXPECT_FALSE(Running()) << "the video still plays";
    // The stray load answer must not take the machine back to LOAD_COMPLETED, or the real end
    // message would find no playing video.
    EXPECT_EQ(AdManager::GetVideoState(), State::PLAYING);
    HostActivity::Send("videoAdPlayed");
    Frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(Running());
    // A second end message for the same video pays nothing more.
    HostActivity::Send("videoAdPlayed");
    HostActivity::Send("videoAdFailedToPlay");
    Frames(1);
    EXPECT_EQ(done, 1);
}

TEST_F(AdsTest, TheVideoMachineAsksTheHostOnceAndPausesWhileItPlays) {
    BootWithHost();
    // The destructor puts the network flag back however the case ends, also when an ASSERT returns
    // early.
    struct Net {
        ~Net() { engine::Application::SetInternetReachable(false); }
    } restore;
    engine::Application::SetInternetReachable(false);
    EXPECT_FALSE(AdManager::LoadVideo());
    EXPECT_EQ(AdManager::GetVideoState(), State::NONE);
    engine::Application::SetInternetReachable(true);
    EXPECT_TRUE(AdManager::LoadVideo());
    // True means loading or loaded, not that a new request went out: the host's count stays at 1
    // here and after the load has completed.
    EXPECT_TRUE(AdManager::LoadVideo());
    EXPECT_EQ(host->CountCalls("loadVideo"), 1);
    Frames(1);
    EXPECT_TRUE(AdManager::IsVideoLoadCompleted());
    EXPECT_TRUE(AdManager::LoadVideo());
    EXPECT_EQ(host->CountCalls("loadVideo"), 1);
    std::vector<std::string> order;
    host->Answer("showVideo", "videoAdFailedToPlay");
    // The failure callback records whether the game was already running, so the order of callback
    // and resume can be checked below.
    AdManager::PlayVideo([&] { order.push_back("done"); }, [&] { order.push_back(Running() ? "late" : "failed"); });
    // No new video can be loaded while one is playing.
    EXPECT_FALSE(AdManager::LoadVideo());
    Frames(1);
    EXPECT_EQ(order, std::vector<std::string>{"failed"});  // the callback runs before the game resumes
    EXPECT_TRUE(Running());
    // A failed load goes back to NONE.
    host->Answer("loadVideo", "videoAdFailedToLoad");
    AdManager::LoadVideo();
    Frames(1);
    EXPECT_EQ(AdManager::GetVideoState(), State::NONE);
}

TEST_F(AdsTest, TheSimulatedVideoCountsDownAndItsCancelButtonFailsIt) {
    Boot();
    engine::Application::SetInternetReachable(true);
    struct Net {
        ~Net() { engine::Application::SetInternetReachable(false); }
    } restore;
    ASSERT_TRUE(AdManager::LoadVideo());
    EXPECT_TRUE(AdManager::IsVideoLoadCompleted()) << "the simulation loads inside the call";
    int done = 0, failed = 0;
    AdManager::PlayVideo([&] { ++done; }, [&] { ++failed; });
    EXPECT_EQ(WebMediator::OverlayKind(), "video");
    int first = WebMediator::OverlayCount();
    EXPECT_TRUE(first == 30 || first == 15) << first;
    // 140 frames of 1/70 s are two seconds, so a video of 30 shows 28 and one of 15 shows 13.
    Frames(140);  // two seconds
    EXPECT_EQ(WebMediator::OverlayCount(), first - 2);
    TapCancel();
    // About 1.07 seconds, a little more than one step of the countdown.
    Frames(75);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(WebMediator::OverlayKind(), "");
    EXPECT_TRUE(Running());

    // Left alone it ends one second after showing 0.
    AdManager::LoadVideo();
    // Engine time advances by the frame step, not by the wall clock, so the length is exact
    // however fast the test runs. A video of 15 ends after 16 seconds and one of 30 after 31; the
    // limit of 40 only stops an endless wait.
    double start = engine::Time::time();
    AdManager::PlayVideo([&] { ++done; }, [&] { ++failed; });
    int length = WebMediator::OverlayCount();
    while (done == 0 && engine::Time::time() - start < 40) Frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(engine::Time::time() - start, length + 1, 0.1);
}

TEST_F(AdsTest, TheSimulatedInterstitialStaysUntilItsCancelButton) {
    Boot();
    PassFirstDelay();
    EXPECT_FALSE(AdManager::ShowInterstitial());
    Frames(10);  // the simulated load takes 0.1 s
    ASSERT_EQ(ads().interstitial.state, State::LOAD_COMPLETED);
    ASSERT_TRUE(AdManager::ShowInterstitial());
    // Ten seconds: unlike the video, the interstitial has no countdown that ends it.
    Frames(700);
    EXPECT_EQ(WebMediator::OverlayKind(), "interstitial");
    EXPECT_FALSE(Running());
    TapScreen({5, 5});  // a tap beside the button does nothing
    Frames(10);
    EXPECT_EQ(WebMediator::OverlayKind(), "interstitial");
    TapCancel();
    Frames(10);
    EXPECT_EQ(WebMediator::OverlayKind(), "");
    EXPECT_TRUE(Running());
    ASSERT_EQ(ads().shown_at.size(), 1u);
}

TEST_F(AdsTest, TheSummaryShowsTheFirstDelayAndTheSpacingOfInterstitials) {
    Boot();
    // Builds a new summary on each call, so every check sees the state of that moment.
    auto block = [] { return GameSummary(0)["services"]; };
    auto loads = [&] {
        int n = 0;
        // A named copy keeps the summary alive through the loop; looping over a part of the
        // temporary would leave the references dangling.
        const auto b = block();
        for (auto& c : b["calls"]) n += c["call"] == "loadInterstitial";
        return n;
    };
    const int delay = block()["ads"]["interstitial"]["first_delay"].get<int>();
    EXPECT_GE(delay, 30);
    EXPECT_LE(delay, 299);
    EXPECT_EQ(block()["mode"], "simulation");
    // Menus closing before the delay ask for nothing.
    engine::Clock::Advance(delay - 5);
    UI::instance->ClosedMenu(UI::Menu::Status);
    Frames(5);
    EXPECT_EQ(loads(), 0);
    // Five seconds of the delay are left at most, since the clock was moved to delay - 5.
    EXPECT_LE(block()["ads"]["interstitial"]["wait"].get<int>(), 5);
    // Past it: a closing loads, the next one shows; the cancel button ends it.
    auto show_one = [&] {
        // The first closing only starts the load. Ten frames, about 0.14 s, cover the 0.1 s the
        // simulated load takes, so the second closing finds the ad ready.
        UI::instance->ClosedMenu(UI::Menu::Status);
        Frames(10);
        UI::instance->ClosedMenu(UI::Menu::Status);
        ASSERT_EQ(block()["overlay"], "interstitial");
        TapCancel();
        Frames(10);
    };
    // delay - 5 + 6 puts the clock one second past the first delay.
    engine::Clock::Advance(6);
    show_one();
    EXPECT_EQ(loads(), 1);
    engine::Clock::Advance(200);
    UI::instance->ClosedMenu(UI::Menu::Status);
    Frames(2);
    EXPECT_EQ(loads(), 1) << "spaced by five minutes";
    // 200 + 101 = 301 seconds since the first ad, so the next may load and show.
    engine::Clock::Advance(101);
    show_one();
    auto in = block()["ads"]["interstitial"];
    ASSERT_EQ(in["shown"].size(), 2u);
    EXPECT_GE(in["spacing"][0].get<int>(), 300);
    // The upper bound shows that the second ad came as soon as it was allowed, give or take the
    // frames in between.
    EXPECT_LT(in["spacing"][0].get<int>(), 310);
}

// The runner's simulated bridge needs no network, but without one no video is
// offered: the acorns-for-a-video screen opened by the plus button keeps its
// video button dimmed offline and ready online.
TEST(AdsRun, OfflineNoVideoIsOffered) {
    // The game under test is a separate process; the one in this process serves only to seed the
    // store.
    ResetGameForTests();
    const std::string dir = FreshDir("ads_offline");
    GameOptions opt;
    opt.data_dir = dir;
    opt.clock = "2026-12-26T09:00:00";
    opt.lang = "en";
    std::string err;
    ASSERT_TRUE(SeedOpeningSeen(opt, err)) << err;
    // Ends the seeding game before the executable opens the same data folder.
    ResetGameForTests();
    const std::string script = dir + "/plus.txt";
    // The stream is a temporary that closes at the end of the statement, so the script is complete
    // on disk before the runner reads it.
    std::ofstream(script) << "20 tapo UI/b_plus\n";
    struct Case {
        const char* flag;
        const char* state;
        const char* button;
    } cases[] = {{"", "LOAD_COMPLETED", "shown"}, {" --offline", "NONE", "dimmed"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        const MoleRun run = RunMole("--headless --frames 60 --quiet --script " + script + " --data-dir " + dir +
                                        " --clock 2026-12-26T09:00:00" + c.flag,
                                    dir);
        ASSERT_EQ(run.status, 0) << run.err;
        // With exceptions off, output that is not JSON gives a discarded value, which the next
        // check reports together with the text.
        const auto j = nlohmann::json::parse(run.out, nullptr, false);
        ASSERT_TRUE(j.is_object()) << run.out;
        bool open = false;
        for (auto& s : j["ui"]["open"]) open |= s == "puchase_acorn";
        EXPECT_TRUE(open) << j["ui"]["open"];
        EXPECT_EQ(j["services"]["ads"]["video"]["state"], c.state);
        EXPECT_EQ(j["ui"]["buttons"]["b_buy"], c.button);
    }
    // This case has no fixture to clean up after it, so it removes its own folder.
    std::filesystem::remove_all(dir);
}
