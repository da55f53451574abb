#pragma once
// The acorns-for-a-video screen: free acorns for a rewarded video, a few a day
// with a cooldown between two videos. Made from its template each time it
// opens, destroyed when it closes.
#include <functional>

#include "core/Updater.h"
#include "engine/Components.h"
#include "engine/Handle.h"
#include "engine/Object.h"

class Data;
class Number;
class TouchEvent;

class UIPurchaseAcorn : public Updater {
public:
    enum class Type { Ad = 0, Close = 1 };
    using Action = std::function<void()>;

    static constexpr const char* Path = "Prefab/puchase_acorn";
    static constexpr int CoolTime = 300;  // seconds between two videos

    // The open screen's object, or none.
    static engine::Handle<engine::Object> instance;

    Data* data = nullptr;
    Action callback;
    Action playedAd_callback;

    // Scene references of the template.
    engine::Handle<engine::TextMesh> name;
    engine::Handle<TouchEvent> b_close;
    engine::Handle<engine::SpriteRenderer> icon_b_close;
    engine::Color icon_b_close_color{};
    engine::Handle<TouchEvent> b_ad;
    engine::Handle<engine::TextMesh> text_b_ad;
    engine::Handle<engine::SpriteRenderer> icon_b_ad;
    engine::Color icon_b_ad_color{};
    engine::Handle<Number> reward_acorn;
    engine::Handle<engine::TextMesh> desc;
    engine::Handle<engine::TextMesh> text_count;
    engine::Handle<engine::Object> gauge;
    engine::Handle<engine::Object> bar;
    engine::Handle<engine::TextMesh> time;
    float BarMax = 1.0f;

    void Fields(engine::FieldVisitor& v) override;

    static void Set(Action callback, Action playedAd_callback = nullptr);
    static bool Exist() { return static_cast<bool>(instance); }
    static bool IsActive() { return static_cast<bool>(instance); }
    static void ForceClose();
    static void OnClose();
    static void SetAdButtonEnable(bool on);
    static void SetTouchEnabled(bool on);
    // The open screen's component, or none.
    static UIPurchaseAcorn* Screen();

    void Init();
    void _Update() override;
    void OnAd();
    // Pays a watched video (also when the screen was closed meanwhile).
    static void OnCompletedVideo();
    static void OnFailureVideo();

    bool IsPassedVideoTime();
    void SetVideoTime();
    void SetPlayAdCount();
    void SetFreeEnabled(bool on);
    void SetButtonEnable(Type button, bool on);
    void SetItemPos();
    bool AdButtonEnabled() const;
    bool GaugeShown() const { return gauge && gauge->activeSelf(); }

private:
    int Count() const;
    float Elapsed();
};
