#pragma once
// The settings screen: play time, music and effect switches, mole sounds, the
// language list, links, the cloud copy, sign-in and the leaderboard, clearing
// the tunnels, the policy page and the version.
#include <array>

#include "core/Data.h"
#include "core/Updater.h"
#include "engine/Components.h"
#include "engine/Handle.h"

class CustomText;
class TouchEvent;
class UI;

class UISettings : public Updater {
public:
    // The language list, a panel beside "contents".
    class SelectLang {
    public:
        Data* data = nullptr;
        UISettings* owner = nullptr;
        engine::Handle<engine::Object> root;
        std::array<engine::Handle<engine::SpriteRenderer>, static_cast<size_t>(Data::Lang::Max)> buttons;
        std::array<engine::Handle<CustomText>, static_cast<size_t>(Data::Lang::Max)> texts;
        std::array<float, static_cast<size_t>(Data::Lang::Max)> text_y{};
        void Init(UISettings* owner, engine::Object* root);
        void Show();
        void Hide();
        void Select(Data::Lang lang);
        void SetButton(Data::Lang lang);
        bool IsOpen() const;
    };
    // The confirmation of clearing every dug tunnel.
    class HoleCleanup {
    public:
        Data* data = nullptr;
        UISettings* owner = nullptr;
        engine::Handle<engine::Object> root;
        engine::Handle<CustomText> desc;
        engine::Handle<TouchEvent> b_ok;
        engine::Handle<CustomText> text;
        void Init(UISettings* owner, engine::Object* root);
        void Show();
        void Hide();
        void Execute();
        bool IsOpen() const;
    };

    Data* data = nullptr;
    UI* ui = nullptr;
    engine::Handle<engine::Object> contents;
    engine::Handle<CustomText> title, play_time, text_mole_sounds, text_lang, text_lang_label, text_dev, text_data,
        text_hole_cleanup, text_policy, text_version;
    engine::Handle<engine::SpriteRenderer> bgm_sr, se_sr, mole_sounds_sr, hole_cleanup_sr, login_icon;
    engine::Handle<TouchEvent> b_close, b_login, b_hole_cleanup;
    SelectLang select_lang;
    HoleCleanup hole_cleanup;

    void Init(UI* ui);
    void Show();
    void OnClose();
    // Back key: closes the language list or the clean-up panel; true when one was open.
    bool OnCloseSelect();
    // Shows or hides the screen with the main camera's blur; nothing else.
    void SetEnabled(bool on);
    void Set();
    bool IsOpen() const;
    void _Update() override;

    void OnTouchBgm(int onoff);
    void OnTouchSe(int onoff);
    void OnTouchMoleSounds(Data::MoleSounds sounds);
    void OnTouchLang();
    void OnHoleCleanup();
    void OnSave();
    void OnLoad();
    void OnLogin();
    void OnRanking();

    // Whole seconds as "hh:mm:ss", the hours of the part below one day.
    static std::string FormatPlayTime(int seconds);
    // Whether the clean-up button reacts now.
    static bool CanCleanup();
    // Redraws of the rows, for tests.
    int refreshes = 0;
    static int ranking_opens;

private:
    bool initialized_ = false;
};
