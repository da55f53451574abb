// The settings screen: its switches, the language list, the clean-up button,
// play time, links, sign-in and the cloud buttons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "core/TouchEvent.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Render.h"
#include "media/DisplayManager.h"
#include "media/SoundManager.h"
#include "mole_fixture.h"
#include "services/GPGS.h"
#include "services/HostActivity.h"
#include "services/WebMediator.h"
#include "texts/TextAsset.h"
#include "town/Hindrance.h"
#include "ui/CustomText.h"
#include "ui/LinkEvent.h"
#include "ui/Message.h"
#include "ui/Method.h"
#include "ui/UI.h"
#include "ui/UICloudSave.h"
#include "ui/UISettings.h"
#ifdef MOLE_HAVE_SDL
#include "engine/sdl/Painter.h"
#include "engine/sdl/Png.h"
#include "engine/sdl/Window.h"
#endif

namespace {

class SettingsTest : public MoleTest {
protected:
    SettingsTest() { ui_taps = true; }  // the screen's own switches are tapped
    UISettings* screen = nullptr;
    void Open() {
        ui_taps = true;
        BootMole();
        screen = UI::instance->ui_settings.get();
        ASSERT_NE(screen, nullptr);
        screen->Show();
        Frames(1);
    }
    // A press and release on the receiver at `path` under the screen.
    void TapOn(const std::string& path) {
        engine::Object* o = screen->gameObject()->Find(path);
        ASSERT_NE(o, nullptr) << path;
        engine::Camera* cam = engine::CameraDrawing(o);
        ASSERT_NE(cam, nullptr);
        engine::Vec2 s = cam->WorldToScreenPoint(o->position());
        engine::Input::QueuePress(s);
        Frames(2);
        engine::Input::QueueRelease(s);
        Frames(2);
    }
    static std::string Label(CustomText* t) { return t && t->text ? t->text->text : std::string(); }
};

// Each side of a switch stores its volume and sets the sound at once; the side
// already on stores and redraws nothing.
TEST_F(SettingsTest, SwitchesStoreTheSettingAndSetTheSound) {
    Open();
    ASSERT_EQ(data->settings.bgm_volume, 1.0f);
    TapOn("contents/bgm/touch_0");
    EXPECT_EQ(data->settings.bgm_volume, 0.0f);
    EXPECT_EQ(Data::GetString("BGM", ""), "0");
    EXPECT_EQ(SoundManager::GetBgmVolume(), 0.0f);
    EXPECT_EQ(SoundManager::Summary()["volume"]["bgm"], 0.0f);
    EXPECT_EQ(screen->bgm_sr->sprite, "button_off");
    TapOn("contents/se/touch_0");
    EXPECT_EQ(data->settings.se_volume, 0.0f);
    EXPECT_EQ(Data::GetString("SE", ""), "0");
    EXPECT_EQ(SoundManager::GetSeVolume(), 0.0f);
    EXPECT_EQ(SoundManager::Summary()["volume"]["se"], 0.0f);

    const int refreshes = screen->refreshes;
    const std::string store = Data::ExportToJson();
    TapOn("contents/bgm/touch_0");
    TapOn("contents/se/touch_0");
    TapOn("contents/mole_sounds/touch_2");  // Many, the default
    EXPECT_EQ(screen->refreshes, refreshes);
    EXPECT_EQ(Data::ExportToJson(), store);

    TapOn("contents/bgm/touch_1");
    EXPECT_EQ(SoundManager::GetBgmVolume(), 1.0f);
    EXPECT_EQ(screen->bgm_sr->sprite, "button_on");
    TapOn("contents/mole_sounds/touch_0");
    EXPECT_EQ(data->settings.mole_sounds, Data::MoleSounds::Off);
    EXPECT_EQ(screen->mole_sounds_sr->sprite, "button_cry_off");
    // Closing writes the file.
    TapOn("contents/b_close");
    EXPECT_FALSE(screen->IsOpen());
    EXPECT_FALSE(Manager::instance->ui_mode);
    EXPECT_NE(StoreFile().find("BGM : 1"), std::string::npos);
    EXPECT_NE(StoreFile().find("SE : 0"), std::string::npos);
}

TEST(SettingsPlayTime, ShowsTheTimeWithinTheDay) {
    struct Row {
        int seconds;
        const char* shown;
    };
    for (Row r : {Row{0, "00:00:00"}, Row{3599, "00:59:59"}, Row{86400 + 3600 + 61, "01:01:01"},
                  Row{86399, "23:59:59"}, Row{86400 * 3, "00:00:00"}, Row{-5, "00:00:00"}}) {
        EXPECT_EQ(UISettings::FormatPlayTime(r.seconds), r.shown) << r.seconds;
    }
}

// The language list: the current language does nothing; another is stored at
// once and the labels follow when the list closes; the back key closes only the list.
TEST_F(SettingsTest, LanguageListAndBackKey) {
    Open();
    data->SetLang(Data::Lang::En);
    screen->Set();
    const std::string english = Label(screen->title.get());
    TapOn("contents/lang/button");
    ASSERT_TRUE(screen->select_lang.IsOpen());
    EXPECT_FALSE(screen->contents->activeSelf());
    screen->select_lang.SetButton(Data::Lang::En);
    EXPECT_EQ(screen->select_lang.buttons[0]->sprite, "button_red_press");
    TapOn("select_lang/b_en");
    EXPECT_EQ(data->settings.lang, Data::Lang::En);
    TapOn("select_lang/b_de");
    EXPECT_EQ(data->settings.lang, Data::Lang::De);
    EXPECT_EQ(Data::GetString("LANG", ""), std::to_string(static_cast<int>(Data::Lang::De)));
    EXPECT_EQ(screen->select_lang.buttons[5]->sprite, "button_red_press");
    EXPECT_EQ(screen->select_lang.buttons[0]->sprite, "button_normal");
    EXPECT_EQ(Label(screen->title.get()), english);  // not yet
    // The back key closes the list only, and the labels change.
    EXPECT_TRUE(screen->OnCloseSelect());
    EXPECT_FALSE(screen->select_lang.IsOpen());
    EXPECT_TRUE(screen->IsOpen());
    EXPECT_EQ(Label(screen->title.get()), TextAsset::GetWord(TextAsset::Word::Settings));
    EXPECT_NE(Label(screen->title.get()), english);
    EXPECT_EQ(Label(screen->text_lang_label.get()), TextAsset::GetLang(Data::Lang::De));
    EXPECT_FALSE(screen->OnCloseSelect());
}

// The clean-up button only works with the mole free, awake, no message and no
// hindrance panel; otherwise it is dimmed and does not react.
TEST_F(SettingsTest, CleanupButtonWaitsForAFreeMole) {
    Open();
    auto dimmed = [&] { return screen->hole_cleanup_sr->color.a == 0.3f && !screen->b_hole_cleanup->GetEnabled(); };
    ASSERT_EQ(mole->mode, Mole::Mode::Free);
    screen->Set();
    EXPECT_FALSE(dimmed());
    mole->mode = Mole::Mode::Exploring;
    screen->Set();
    EXPECT_TRUE(dimmed());
    screen->OnHoleCleanup();
    EXPECT_FALSE(screen->hole_cleanup.IsOpen());
    mole->mode = Mole::Mode::Free;
    Common::Message::Show({"x"}, {0.0f, 0.0f}, nullptr);
    screen->Set();
    EXPECT_TRUE(dimmed());
    Common::Message::ForceClose();
    for (int f = 0; f < 140 && Common::Method::ExistMsg(); ++f) Frames(1);
    screen->Set();
    EXPECT_FALSE(dimmed());
    TapOn("contents/b_cleanup");
    ASSERT_TRUE(screen->hole_cleanup.IsOpen());
    EXPECT_EQ(Label(screen->hole_cleanup.desc.get()), TextAsset::GetDesc(TextAsset::Desc::DescHoleClear));
    EXPECT_TRUE(screen->OnCloseSelect());
    EXPECT_TRUE(screen->contents->activeSelf());
}

// Links: only http and https, the app's id percent-encoded; the policy button
// outside the EEA opens the privacy page once.
TEST_F(SettingsTest, LinksAndPolicy) {
    EXPECT_EQ(LinkEvent::UrlEncode("com.a-b_c~d"), "com.a-b_c~d");
    EXPECT_EQ(LinkEvent::UrlEncode("a b&id=x/?#%"), "a%20b%26id%3Dx%2F%3F%23%25");
    EXPECT_EQ(LinkEvent::UrlEncode("\xE3\x83\xA2"), "%E3%83%A2");
    EXPECT_FALSE(LinkEvent::Open("javascript:alert(1)"));
    EXPECT_FALSE(LinkEvent::Open("file:///etc/passwd"));
    EXPECT_FALSE(LinkEvent::Open("https://x.example/a b"));
    EXPECT_FALSE(LinkEvent::Open("https://x.example/\n; rm -rf /"));
    EXPECT_FALSE(LinkEvent::Open(""));
    Open();
    const size_t before = engine::Application::openedUrls().size();
    LinkEvent::GoReview();
    ASSERT_EQ(engine::Application::openedUrls().size(), before + 1);
    EXPECT_EQ(engine::Application::openedUrls().back(),
              LinkEvent::Config().store + "store/apps/details?id=" + LinkEvent::UrlEncode(LinkEvent::Config()._androidID));
    TapOn("contents/dev/b_games");
    EXPECT_EQ(engine::Application::openedUrls().back(), LinkEvent::Config().APPS_ANDROID_LINK);
    TapOn("contents/dev/b_x");
    EXPECT_EQ(engine::Application::openedUrls().back(), LinkEvent::Config().TWITTER_LINK);
    EXPECT_EQ(Label(screen->text_policy.get()), "POLICY");
    const size_t n = engine::Application::openedUrls().size();
    TapOn("contents/b_policy");
    ASSERT_EQ(engine::Application::openedUrls().size(), n + (WebMediator::GetPrivacyPolicy().empty() ? 0 : 1));
    if (!WebMediator::GetPrivacyPolicy().empty()) {
        EXPECT_EQ(engine::Application::openedUrls().back(), WebMediator::GetPrivacyPolicy());
    }
    EXPECT_EQ(Label(screen->text_version.get()), "ver." + WebMediator::GetVersion());
}

// Inside the EEA, as the host tells it, the policy button reads "GDPR" and
// shows the host's consent form instead of opening a page.
TEST_F(SettingsTest, InsideTheEEAThePolicyButtonShowsTheConsentForm) {
    ui_taps = true;
    BootMole();
    auto host = std::make_shared<HostActivity>();
    host->eea = true;
    WebMediator::no_native = false;
    WebMediator::AttachHost(host);
    screen = UI::instance->ui_settings.get();
    ASSERT_NE(screen, nullptr);
    screen->Show();
    Frames(1);
    EXPECT_EQ(Label(screen->text_policy.get()), "GDPR");
    const size_t urls = engine::Application::openedUrls().size();
    TapOn("contents/b_policy");
    EXPECT_EQ(host->CountCalls("setConsentForm"), 1);
    EXPECT_EQ(engine::Application::openedUrls().size(), urls);
}

// Signed in, the login button does not react and its icon is dimmed; a sign-in
// that ends while the screen is open shows at the next refresh.
TEST_F(SettingsTest, LoginButtonFollowsTheSignInAtTheNextRefresh) {
    Open();
    EXPECT_TRUE(screen->b_login->GetEnabled());
    TapOn("contents/android/b_login");
    Frames(20);
    EXPECT_TRUE(GPGS::IsLogin());
    EXPECT_TRUE(screen->b_login->GetEnabled());  // not yet refreshed
    screen->Set();
    EXPECT_FALSE(screen->b_login->GetEnabled());
    EXPECT_EQ(screen->login_icon->color.a, 0.4f);
    GPGS::SetLoginStatus(false);
    screen->Set();
    EXPECT_TRUE(screen->b_login->GetEnabled());
    EXPECT_EQ(screen->login_icon->color.a, 1.0f);
    TapOn("contents/android/b_ranking");
    EXPECT_EQ(UISettings::ranking_opens, 1);
}

// Without the network the cloud buttons show the no-network dialog; its Cancel
// brings the screen back. With it, the save question comes up.
TEST_F(SettingsTest, CloudButtons) {
    Open();
    engine::Application::SetInternetReachable(false);
    TapOn("contents/data/b_save");
    EXPECT_FALSE(screen->IsOpen());
    ASSERT_TRUE(UICloudSave::Current());
    EXPECT_EQ(UICloudSave::Current()->type, UICloudSave::Type::DontNetwork);
    EXPECT_EQ(UICloudSave::Current()->purpose, UICloudSave::Purpose::Save);
    EXPECT_TRUE(UICloudSave::ForceClose());
    EXPECT_TRUE(screen->IsOpen());
    TapOn("contents/data/b_load");
    ASSERT_TRUE(UICloudSave::Current());
    EXPECT_EQ(UICloudSave::Current()->purpose, UICloudSave::Purpose::Load);
    UICloudSave::Current()->OnCancel();
    EXPECT_TRUE(screen->IsOpen());
    engine::Application::SetInternetReachable(true);
    TapOn("contents/data/b_save");
    ASSERT_TRUE(UICloudSave::Current());
    EXPECT_EQ(UICloudSave::Current()->type, UICloudSave::Type::SaveStart);
    EXPECT_FALSE(screen->IsOpen());
    EXPECT_TRUE(Manager::instance->ui_mode);
}

#ifdef MOLE_HAVE_SDL
// With MOLE_SHOTS set, pictures of the screen in every language go there.
TEST_F(SettingsTest, PicturesOfTheScreen) {
    const char* out = std::getenv("MOLE_SHOTS");
    if (!out) GTEST_SKIP() << "MOLE_SHOTS not set";
    Open();
    engine::sdl::Painter painter;
    std::string err;
    ASSERT_TRUE(painter.Init(err)) << err;
    for (int l = 0; l < static_cast<int>(Data::Lang::Max); ++l) {
        data->SetLang(static_cast<Data::Lang>(l));
        screen->Set();
        Frames(2);
        engine::sdl::Canvas cv;
        cv.Resize(engine::Input::screenWidth(), engine::Input::screenHeight());
        painter.Paint(cv);
        ASSERT_TRUE(engine::sdl::WritePng(std::string(out) + "/settings_" + std::to_string(l) + ".png", cv.w, cv.h,
                                          cv.px, err)) << err;
    }
    data->SetLang(Data::Lang::En);
    for (auto type : {UICloudSave::Type::SaveStart, UICloudSave::Type::Accessing, UICloudSave::Type::NeedUpdate}) {
        screen->SetEnabled(false);
        UICloudSave::Show(type, UICloudSave::Purpose::Load, nullptr, nullptr);
        Frames(2);
        engine::sdl::Canvas dialog;
        dialog.Resize(engine::Input::screenWidth(), engine::Input::screenHeight());
        painter.Paint(dialog);
        ASSERT_TRUE(engine::sdl::WritePng(std::string(out) + "/cloud_" + std::to_string(static_cast<int>(type)) + ".png",
                                          dialog.w, dialog.h, dialog.px, err)) << err;
    }
    UICloudSave::OnClose();
    screen->SetEnabled(true);
    screen->OnTouchLang();
    Frames(2);
    engine::sdl::Canvas cv;
    cv.Resize(engine::Input::screenWidth(), engine::Input::screenHeight());
    painter.Paint(cv);
    ASSERT_TRUE(engine::sdl::WritePng(std::string(out) + "/settings_lang.png", cv.w, cv.h, cv.px, err)) << err;
}

// With MOLE_SHOTS set and a display, a screenshot of the real window with the screen open.
TEST_F(SettingsTest, WindowScreenshot) {
    const char* out = std::getenv("MOLE_SHOTS");
    if (!out) GTEST_SKIP() << "MOLE_SHOTS not set";
    if (!engine::sdl::NoDisplayReason().empty()) GTEST_SKIP() << engine::sdl::NoDisplayReason();
    Open();
    screen->OnClose();
    engine::sdl::WindowOptions wo;
    wo.width = 450;
    wo.height = 800;
    wo.frames = 30;
    wo.fixed_dt = 1.0f / 70.0f;
    wo.screenshot = std::string(out) + "/window_settings.png";
    int frame = 0;
    wo.each_frame = [&] {
        if (++frame == 10) screen->Show();
    };
    engine::sdl::Window window;
    std::string err;
    ASSERT_TRUE(window.Open(wo, err)) << err;
    window.Run();
    EXPECT_EQ(window.screenshotError(), "");
    EXPECT_TRUE(screen->IsOpen());
    window.Close();
}
#endif

}  // namespace
