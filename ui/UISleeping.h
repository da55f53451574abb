#pragma once
// The sleeping screen: with an empty stomach and an idle mole the mole falls
// asleep; the stomach refills on the wall clock (also while the app is closed),
// and a rewarded video wakes it early, a few times a day.
#include <cstdint>

#include <nlohmann/json.hpp>

#include "core/Updater.h"
#include "engine/Animation.h"
#include "engine/Components.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "media/SoundManager.h"

class Data;
class Mole;
class MoleSleeping;
class Sound;
class TouchEvent;
class UI;

class UISleeping : public Updater {
public:
    enum class State { None = -1, Prepare = 0, Show = 1, Wakeup = 2, Hide = 3 };

    static constexpr float BarMax = 69.0f;
    static constexpr float PosX3 = -0.64f, PosX2 = -0.73f, PosX1 = -0.84f;
    static constexpr float BreathLimit = 5.0f;
    static constexpr float VideoIconX = -1.45f;  // the wake-up button's video icon, left of a short label
    static constexpr int StomachWake = 80;  // no wake-up video from here on

    static UISleeping* instance;

    Data* data = nullptr;
    UI* ui = nullptr;
    engine::Handle<Mole> mole;
    State state = State::None;

    // Scene references of the template.
    engine::Handle<MoleSleeping> sleeping_mole;
    engine::Handle<engine::Object> burrow;
    engine::Handle<engine::Object> stomach;        // the screen's own gauge
    engine::Handle<engine::Object> stomach_bar;    // its fill, x scale 0..1
    engine::Handle<engine::TextMesh> stomach_num;
    engine::Handle<engine::Object> timer;
    engine::Handle<engine::Object> bar;
    engine::Handle<engine::TextMesh> desc;
    engine::Vec3 default_pos{};
    engine::Handle<engine::Animation> anim;
    engine::Handle<Sound> sound;
    engine::Handle<TouchEvent> b_wakeup;
    engine::Handle<engine::SpriteRenderer> wakeup_sr, wakeup_video_bg;
    engine::Handle<engine::TextMesh> wakeup_text, wakeup_video_count;
    engine::Handle<engine::Object> ads_info;
    engine::Handle<engine::TextMesh> ads_info_text;
    engine::Handle<TouchEvent> b_play;
    engine::Handle<engine::SpriteRenderer> b_play_sr;
    engine::Handle<engine::TextMesh> play_text;
    engine::Handle<engine::Object> icon_play;
    engine::Handle<TouchEvent> b_close;
    engine::Handle<engine::Object> failure_video;
    engine::Handle<engine::TextMesh> failure_video_text;
    engine::Handle<engine::Object> free_video_over;
    engine::Handle<engine::TextMesh> free_video_over_text, free_video_over_count;
    engine::Handle<TouchEvent> b_free_video_over_close;
    std::string msg_board_path = "Prefab/msg_sleep";

    // First-sleep lines.
    engine::Handle<engine::Object> msg_board;
    engine::Handle<engine::TextMesh> msg;
    engine::Handle<TouchEvent> msg_touch;
    int msg_index = 0;

    float breath_time = 0.0f;
    engine::RoutineId monitor;
    int shown_stomach = 0;  // what the own gauge shows

    void Fields(engine::FieldVisitor& v) override;
    void OnDestroy() override;
    bool OnClipEvent(const std::string& name, int arg) override;

    void Init(UI* ui);
    static bool IsActive();
    // The screen for the runner's summary: its state, the gauge it shows and
    // which of its panels are up; null before set-up.
    static nlohmann::json Summary();
    bool IsOpen() const { return state != State::Hide && state != State::None; }
    void Show();
    void Hide();
    bool ForceClose();
    void Post();
    void PlaySound(SoundManager::SeType se);
    void FinishedWakeup();
    void _Update() override;

    void Prepare();
    void Wakeup();
    void OnTouch();
    void OnPlay();
    void OnCompletedVideo();
    void OnFailureVideo();
    void CloseConfirmAds();
    void CloseFailureVideoUI();
    void CloseFreeVideoOver();
    void OnTouchMsg();

    void SetTimer(float t);
    void SetStomachPos();
    void SetVideoCount();
    void SetTextSize();
    void SetWakeupButton();
    void SetWakeupButtonActive(bool on);
    void SetOwnGauge(int value);
    bool WakeupButtonShown() const;

private:
    engine::Routine MonitorVideo();
    engine::Routine ShowMsgBoard();
    float SleptSeconds();
    bool CanFallAsleep() const;
    void SetDescBob();
    engine::RoutineId bob_;
};
