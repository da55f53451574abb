/*
 * Offers acorns for watching a video, held back by a count limit and a cooldown that both live in
 * the save data. Set loads the template, stores it in the one shared `instance` and has Init
 * register _Update, which each frame swaps the cooldown gauge and the count text and decides again
 * whether the video button works. The video's outcome arrives in static callbacks that look the
 * screen up anew through Screen(), since it can be closed by then. OnClose reverses what Init
 * switched on and runs the caller's callbacks once the screen is gone.
 */
#include "ui/UIPurchaseAcorn.h"

#include <algorithm>
#include <cmath>

#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/TouchEvent.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/World.h"
#include "media/DisplayManager.h"
#include "media/SoundManager.h"
#include "services/AdManager.h"
#include "ui/BonusView.h"
#include "ui/CustomText.h"
#include "ui/Number.h"
#include "ui/UI.h"
#include "ui/UIAcorn.h"
#include "ui/UIItemGet.h"
#include "world/Mole.h"

engine::Handle<engine::Object> UIPurchaseAcorn::instance;

namespace {
constexpr int VideoLimit = Data::Settings::VideoLimit;
// The cooldown in tenths of a second, the unit in which SetVideoTime works out both the clock text
// and the bar.
constexpr float CoolTenths = UIPurchaseAcorn::CoolTime * 10.0f;

void SetText(engine::TextMesh* t, const std::string& s) {
    if (!t) return;
    if (auto* label = t->GetComponent<CustomText>()) label->SetText(s);
    else t->text = s;
}
void SetAlpha(engine::SpriteRenderer* sr, float a) {
    if (sr) sr->color.a = a;
}
void SetShown(engine::Object* o, bool on) {
    if (o) o->SetActive(on);
}
void SetBlur(bool on) { DisplayManager::SetMainCamBlur(on); }
}  // namespace

void UIPurchaseAcorn::Fields(engine::FieldVisitor& v) {
    v("name", name);
    v("b_close", b_close);
    v("icon_b_close", icon_b_close);
    v("b_ad", b_ad);
    v("text_b_ad", text_b_ad);
    v("icon_b_ad", icon_b_ad);
    v("reward_acorn", reward_acorn);
    v("desc", desc);
    v("text_count", text_count);
    v("gauge", gauge);
    v("bar", bar);
    v("time", time);
}

// Null both when nothing is open and when the object has lost its component, so the static callers
// need one check.
UIPurchaseAcorn* UIPurchaseAcorn::Screen() {
    return instance ? instance->GetComponent<UIPurchaseAcorn>() : nullptr;
}

// ---- Opening ---------------------------------------------------------------

void UIPurchaseAcorn::Set(Action cb, Action played_cb) {
    // A refused second call runs neither of its callbacks; the open screen keeps the ones it was
    // given.
    if (instance) {
        Utils::Warning("UIPurchaseAcorn: already open");
        return;
    }
    engine::Object* parent = UI::unit_C ? UI::unit_C.get() : UI::instance ? UI::instance->gameObject() : nullptr;
    engine::Object* obj = Utils::Load(Path, parent);
    UIPurchaseAcorn* s = obj ? obj->GetComponent<UIPurchaseAcorn>() : nullptr;
    if (!s) {
        Utils::Warning(std::string("UIPurchaseAcorn: the template \"") + Path + "\" did not load");
        if (obj) engine::World::Destroy(obj);
        // Closed at once, as OnClose would have it.
        if (cb) cb();
        if (UIItemGet::Exist() && played_cb) played_cb();
        return;
    }
    // Must be set before Init: its SetTouchEnabled call finds the screen through `instance` and
    // would do nothing otherwise.
    instance = obj;
    s->data = DataHolder::Get();
    s->Init();
    s->callback = std::move(cb);
    s->playedAd_callback = std::move(played_cb);
    AdManager::LoadVideo();
    // Writes the first count text; Init shows or hides that label but leaves its wording alone.
    s->SetPlayAdCount();
}

void UIPurchaseAcorn::Init() {
    SetText(name.get(), TextAsset::GetWord(TextAsset::Word::BuyAcorn));
    if (b_close) {
        b_close->ClickUp.RemoveAllListeners();
        b_close->ClickUp.AddListener([] { OnClose(); });
    }
    // Saved before SetTouchEnabled below, because SetButtonEnable overwrites the icon's colour and
    // rebuilds the lit state from this copy. The video icon's colour is kept for the same reason.
    if (icon_b_close) icon_b_close_color = icon_b_close->color;
    if (b_ad) {
        engine::Handle<UIPurchaseAcorn> self(this);
        b_ad->ClickUp.RemoveAllListeners();
        b_ad->ClickUp.AddListener([self] {
            if (self) self->OnAd();
        });
    }
    if (reward_acorn) {
        reward_acorn->Init();
        reward_acorn->Set(data ? data->GetRewardAcorn() : 0);
    }
    SetText(desc.get(), TextAsset::GetDesc(TextAsset::Desc::RewardAcornSet));
    SetItemPos();
    if (text_b_ad) SetShown(text_b_ad->gameObject(), false);
    if (icon_b_ad) {
        SetShown(icon_b_ad->gameObject(), true);
        icon_b_ad_color = icon_b_ad->color;
    }
    // The full width is taken from the template before SetVideoTime rescales the bar; read later,
    // it would be a partly filled width.
    if (bar) BarMax = bar->localScale().x;
    if (IsPassedVideoTime()) {
        SetShown(gauge.get(), false);
        if (text_count) SetShown(text_count->gameObject(), true);
    } else {
        if (text_count) SetShown(text_count->gameObject(), false);
        SetShown(gauge.get(), true);
        SetVideoTime();
    }
    gameObject()->SetActive(true);
    SetBlur(true);
    SetTouchEnabled(true);
    Manager::SetUI();
    UI::SetPlusEnabled(false);
    Manager::AddUpdate(this);
}

// Needs the text and the save data; without either, the template's own size and spacing stand. A
// language not named below gets 0.08 and 0.7, and German changes the size alone.
void UIPurchaseAcorn::SetItemPos() {
    if (!desc || !data) return;
    using L = Data::Lang;
    L lang = data->settings.lang;
    float size = 0.08f, spacing = 0.7f;
    // Full-width glyphs touch at the Latin pitch.
    if (lang == L::Zh_cn || lang == L::Zh_tw) size = 0.09f, spacing = 0.9f;
    else if (lang == L::Ko) spacing = 0.9f;
    else if (lang == L::Ja) size = 0.09f, spacing = 1.0f;
    else if (lang == L::De) size = 0.075f;
    if (auto* label = desc->GetComponent<CustomText>()) {
        label->SetCharacterSize(size);
        label->SetLineSpacing(spacing);
        label->SetText(TextAsset::GetDesc(TextAsset::Desc::RewardAcornSet));
    } else {
        desc->characterSize = size;
        desc->lineSpacing = spacing;
    }
}

// ---- Cooldown, count and buttons ------------------------------------------

int UIPurchaseAcorn::Count() const { return data ? data->settings.acorn_video_count.val() : 0; }

// Seconds since the last video. Not a plain read: a negative span restarts the cooldown in the
// save data and gives 0. With the clock set back an hour, the wait is thus one CoolTime from now,
// not an hour longer.
float UIPurchaseAcorn::Elapsed() {
    if (!data) return 0.0f;
    float e = Utils::PassedTime(data->settings.acorn_video_time);
    if (e < 0.0f) {
        // The clock was set back past the last video: it counts from now.
        Utils::Warning("last acorn video lies ahead of the clock: counted from now");
        data->SetAcornVideoTime();
        e = 0.0f;
    }
    return e;
}

bool UIPurchaseAcorn::IsPassedVideoTime() {
    // A stored time of 0 means no cooldown is pending, so it is answered before any time is
    // measured.
    if (!data || data->settings.acorn_video_time == 0) return true;
    return Elapsed() >= static_cast<float>(CoolTime);
}

// With a CoolTime of 60 and 12.34 seconds gone, tenths is 123, the text shows (600 - 123) / 10 cut
// to 47 seconds, and the bar is 123/600 of BarMax. Because of the cut, the text reads zero during
// the last second while the button is still off.
void UIPurchaseAcorn::SetVideoTime() {
    float tenths = std::round(Elapsed() * 10.0f);
    int left = static_cast<int>((CoolTenths - tenths) / 10.0f);
    SetText(time.get(), Utils::SecToMinute(std::max(left, 0)));
    if (bar) {
        engine::Vec3 s = bar->localScale();
        bar->SetLocalScale({std::clamp(BarMax * tenths / CoolTenths, 0.0f, BarMax), s.y, s.z});
    }
}

void UIPurchaseAcorn::SetPlayAdCount() {
    SetText(text_count.get(), std::to_string(Count()) + "/" + std::to_string(VideoLimit));
    // Only ever switches the button off; lighting it is left to SetFreeEnabled, which knows the
    // other conditions.
    if (Count() >= VideoLimit) SetButtonEnable(Type::Ad, false);
}

// `on` is a request: the button lights only below the limit, with a video loaded and the cooldown
// over.
void UIPurchaseAcorn::SetFreeEnabled(bool on) {
    if (Count() >= VideoLimit || !AdManager::IsVideoLoadCompleted()) {
        SetButtonEnable(Type::Ad, false);
        return;
    }
    SetButtonEnable(Type::Ad, on && IsPassedVideoTime());
}

void UIPurchaseAcorn::SetButtonEnable(Type button, bool on) {
    TouchEvent* t = button == Type::Ad ? b_ad.get() : b_close.get();
    if (!t) return;
    t->SetEnabled(on);
    SetAlpha(Utils::GetComponent<engine::SpriteRenderer>(t->gameObject(), "button"), on ? 1.0f : 0.2f);
    if (button == Type::Close) {
        // The dimmed icon gets a flat faint white instead of its own tint, so lighting it again
        // depends on the saved colour. The video icon dims to black in the same way.
        if (icon_b_close)
            icon_b_close->color = on ? Utils::Alpha(icon_b_close_color, 1.0f) : engine::Color{1, 1, 1, 0.2f};
    } else {
        if (icon_b_ad) icon_b_ad->color = on ? Utils::Alpha(icon_b_ad_color, 1.0f) : engine::Color{0, 0, 0, 0.2f};
        if (text_b_ad) text_b_ad->color.a = on ? 1.0f : 0.2f;
    }
}

bool UIPurchaseAcorn::AdButtonEnabled() const { return b_ad && const_cast<TouchEvent*>(b_ad.get())->GetEnabled(); }

void UIPurchaseAcorn::SetAdButtonEnable(bool on) {
    if (UIPurchaseAcorn* s = Screen()) s->SetFreeEnabled(on && s->Count() < VideoLimit);
}

void UIPurchaseAcorn::SetTouchEnabled(bool on) {
    UIPurchaseAcorn* s = Screen();
    if (!s) return;
    s->SetButtonEnable(Type::Close, on);
    s->SetFreeEnabled(on);
}

void UIPurchaseAcorn::_Update() {
    if (!gauge) return;
    // At the limit the gauge goes away even if the cooldown still runs, since waiting would not
    // bring another video; the full count is shown instead.
    if (Count() < VideoLimit && !IsPassedVideoTime()) {
        if (!gauge->activeSelf()) {
            if (text_count) SetShown(text_count->gameObject(), false);
            SetShown(gauge.get(), true);
        }
        SetVideoTime();
        SetButtonEnable(Type::Ad, false);
    } else {
        if (gauge->activeSelf()) {
            SetShown(gauge.get(), false);
            if (text_count) SetShown(text_count->gameObject(), true);
        }
        // The close button's state doubles as the flag for touches being allowed. OnAd switches
        // both buttons off, and without this test the next frame would light the video button
        // again.
        SetFreeEnabled(b_close && b_close->GetEnabled());
        SetPlayAdCount();
    }
}

// ---- Watching --------------------------------------------------------------

void UIPurchaseAcorn::OnAd() {
    // Comes before the video starts, so neither button can be used while it plays.
    SetTouchEnabled(false);
    AdManager::PlayVideo([] { OnCompletedVideo(); }, [] { OnFailureVideo(); });
}

void UIPurchaseAcorn::OnCompletedVideo() {
    // Requests the next video first, whether or not the screen or the save data is still there.
    AdManager::LoadVideo();
    Data* data = DataHolder::Get();
    if (!data) return;
    int a = data->GetRewardAcorn();
    UIAcorn::Add(*data, a);
    data->SetAcornVideoCount(data->settings.acorn_video_count.val() + 1);
    // Starts the cooldown; the count and the time are changed together, and only for a completed
    // video.
    data->SetAcornVideoTime();
    UIPurchaseAcorn* s = Screen();
    if (s) s->SetPlayAdCount();
    if (Manager* m = Manager::instance; m && m->mole) BonusView::Show(Bonus::Type::EffectAcorn, m->mole->transform()->localPosition().xy(), -1, -1, -1);
    if (!s) {
        // The screen was closed while the video played: the reward stands.
        Data::Flush();
        return;
    }
    // No Flush on this path, because OnClose ends with one.
    SetTouchEnabled(true);
    SoundManager::Resume();
    OnClose();
}

// Leaves the count and the cooldown as they were and keeps the screen open, so another try is
// possible.
void UIPurchaseAcorn::OnFailureVideo() {
    SetTouchEnabled(true);
    SoundManager::Resume();
}

// ---- Closing ---------------------------------------------------------------

void UIPurchaseAcorn::OnClose() {
    if (!instance) return;
    UIPurchaseAcorn* s = Screen();
    // Moved into locals because the component that holds them is destroyed before they run.
    Action cb, played_cb;
    if (s) {
        Manager::RemoveUpdate(s);
        cb = std::move(s->callback);
        played_cb = std::move(s->playedAd_callback);
    }
    UI::SetPlusEnabled(true);
    SetBlur(false);
    Manager::UnsetUI();
    engine::World::Destroy(instance.get());
    // Cleared before the callbacks, so one of them may open this screen again; Set refuses while
    // `instance` is set.
    instance = nullptr;
    if (cb) cb();
    if (UIItemGet::Exist() && played_cb) played_cb();
    // Written after the callbacks, so the changes they make to the data are saved too.
    Data::Flush();
}

// The same path as a normal close, callbacks included.
void UIPurchaseAcorn::ForceClose() { OnClose(); }

MOLE_COMPONENT(UIPurchaseAcorn);
