/*
 * Runs the mole's sleep as a state machine stepped by _Update. In Hide it waits for an empty
 * stomach and an idle mole, then Prepare plays the start clip; clip events reach Post and Show by
 * name through OnClipEvent. In Show the time slept fills the stomach, and a watched video tops it
 * up; a full stomach leads to Wakeup, and the events FinishedWakeup and Hide close the cycle.
 * Sleep start and stomach value live in Data, so Init can resume a running sleep without the start
 * clip.
 */
#include "ui/UISleeping.h"

#include <algorithm>

#include "core/Manager.h"
#include "core/TouchEvent.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/TextMeasure.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "media/DisplayManager.h"
#include "media/Sound.h"
#include "services/AdManager.h"
#include "ui/CustomText.h"
#include "ui/IrisOut.h"
#include "ui/Method.h"
#include "ui/UI.h"
#include "ui/UIStomach.h"
#include "world/Hungry.h"
#include "world/MoleSleeping.h"

UISleeping* UISleeping::instance = nullptr;

namespace {
using W = TextAsset::Word;
constexpr int VideoLimit = Data::Settings::VideoLimit;

void SetShown(engine::Object* o, bool on) {
    if (o) o->SetActive(on);
}
template <typename T>
void SetShown(const engine::Handle<T>& h, bool on) {
    if (T* c = h.get()) SetShown(c->gameObject(), on);
}
void SetShown(const engine::Handle<engine::Object>& h, bool on) { SetShown(h.get(), on); }
bool Shown(const engine::Handle<engine::Object>& h) { return h && h->activeSelf(); }
void SetText(engine::TextMesh* t, const std::string& s) {
    if (!t) return;
    // A CustomText on the same object takes the text instead of the mesh; a plain mesh is written
    // directly. SetSize makes the same choice.
    if (auto* label = t->GetComponent<CustomText>()) label->SetText(s);
    else t->text = s;
}
void SetText(const engine::Handle<engine::TextMesh>& t, const std::string& s) { SetText(t.get(), s); }
void SetSize(engine::TextMesh* t, float size) {
    if (!t) return;
    if (auto* label = t->GetComponent<CustomText>()) label->SetCharacterSize(size);
    else t->characterSize = size;
}
float Width(const engine::Handle<engine::TextMesh>& t) {
    return t ? engine::TextMeasure::MeshSize(*t).x * t->gameObject()->localScale().x : 0.0f;
}
void SetWidth(const engine::Handle<engine::SpriteRenderer>& sr, float w) {
    if (!sr) return;
    engine::Vec3 s = sr->gameObject()->localScale();
    sr->gameObject()->SetLocalScale({w, s.y, s.z});
}
void SetAlpha(engine::SpriteRenderer* sr, float a) {
    if (sr) sr->color.a = a;
}
void SetAlpha(engine::TextMesh* t, float a) {
    if (t) t->color.a = a;
}
void Bind(const engine::Handle<TouchEvent>& t, std::function<void()> fn) {
    if (!t) return;
    // Clearing first leaves one handler per button, even if Init runs again.
    t->ClickUp.RemoveAllListeners();
    t->ClickUp.AddListener([fn = std::move(fn)] { fn(); });
}
void Enable(const engine::Handle<TouchEvent>& t, bool on) {
    if (t) t->SetEnabled(on);
}
}  // namespace

void UISleeping::Fields(engine::FieldVisitor& v) {
    v("sleeping_mole", sleeping_mole);
    v("burrow", burrow);
    v("stomach", stomach);
    v("stomach_bar", stomach_bar);
    v("stomach_num", stomach_num);
    v("timer", timer);
    v("bar", bar);
    v("desc", desc);
    v("anim", anim);
    v("sound", sound);
    v("b_wakeup", b_wakeup);
    v("wakeup_sr", wakeup_sr);
    v("wakeup_video_bg", wakeup_video_bg);
    v("wakeup_text", wakeup_text);
    v("wakeup_video_count", wakeup_video_count);
    v("ads_info", ads_info);
    v("ads_info_text", ads_info_text);
    v("b_play", b_play);
    v("b_play_sr", b_play_sr);
    v("play_text", play_text);
    v("icon_play", icon_play);
    v("b_close", b_close);
    v("failure_video", failure_video);
    v("failure_video_text", failure_video_text);
    v("free_video_over", free_video_over);
    v("free_video_over_text", free_video_over_text);
    v("free_video_over_count", free_video_over_count);
    v("b_free_video_over_close", b_free_video_over_close);
    v("msg_board_path", msg_board_path);
}

void UISleeping::OnDestroy() {
    if (instance == this) instance = nullptr;
}

bool UISleeping::IsActive() { return instance && instance->state != State::Hide; }

// ---- Set-up ----------------------------------------------------------------

void UISleeping::Init(UI* u) {
    instance = this;
    ui = u;
    Manager* m = Manager::instance;
    data = m ? m->data : nullptr;
    if (sleeping_mole) sleeping_mole->Init(m);
    mole = m ? m->mole.get() : nullptr;
    // Kept before SetDescBob first moves the caption, which goes back to this spot at each start
    // of the bob.
    if (desc) default_pos = desc->gameObject()->localPosition();
    if (sound) sound->Init();

    Bind(b_wakeup, [this] { OnTouch(); });
    Bind(b_play, [this] { OnPlay(); });
    Bind(b_close, [this] {
        CloseConfirmAds();
        CloseFreeVideoOver();
    });
    Bind(b_free_video_over_close, [this] { CloseFreeVideoOver(); });
    if (failure_video)
        if (auto* t = failure_video->GetComponent<TouchEvent>())
            t->ClickUp.AddListener([this] { CloseFailureVideoUI(); });
    SetShown(ads_info, false);
    SetShown(failure_video, false);
    SetShown(free_video_over, false);

    gameObject()->SetActive(false);
    // _Update has to run while this object is inactive, since its Hide branch is what starts a
    // sleep; hence the step is registered with Manager.
    Manager::AddUpdate(this);
    state = State::Hide;
    // A sleep already running skips Prepare: no start clip and no new sleep start, so the time
    // slept so far still counts.
    if (data && data->IsSleeping()) {
        // Up at once: the board's pop-in routine of Post needs the screen active.
        gameObject()->SetActive(true);
        Post();
        Show();
    }
}

// ---- Frame step ------------------------------------------------------------

float UISleeping::SleptSeconds() {
    float t = Utils::PassedTime(data->status.sleeping_time);
    if (t < 0.0f) {
        // The clock was set back past the sleep start: the sleep counts from now.
        Utils::Warning("sleep start lies ahead of the clock: counted from now");
        data->SetSleepingTime(0);
        t = 0.0f;
    }
    return t;
}

bool UISleeping::CanFallAsleep() const {
    Mole* m = mole.get();
    if (!m) return false;
    if (m->rotate != Mole::Rotate::None || m->mode != Mole::Mode::Free || m->state != Mole::State::Stay) return false;
    // Prepare starts a cross-fade of its own, so a running one has to end first.
    if (SoundManager::GetState() == SoundManager::BgmState::CrossFadeBgm) return false;
    return !Common::Method::ExistMsg() && !Common::IrisOut::Exist();
}

void UISleeping::_Update() {
    if (!data) return;
    if (state == State::Show) {
        breath_time += engine::Time::deltaTime();
        // A sound still playing holds the next breath back; the counter stays above the limit
        // meanwhile.
        if (breath_time > BreathLimit && !(sound && sound->IsPlaying())) {
            breath_time = 0.0f;
            if (sound) sound->Play(SoundManager::SeType::Sleep_0, false);
        }
        if (!data->IsSleeping()) return;
        // Looked at before any time is added, so a top-up that fills the stomach is seen on the
        // next frame.
        if (data->status.stomach >= Data::Status::StomachMax) {
            data->ClearSleepingTime();
            Wakeup();
            return;
        }
        float t = SleptSeconds();
        SetTimer(t);
        // One unit for each full period: 2.5 periods add 2. The clock then restarts at zero, so
        // the remaining half is not carried over.
        if (t >= Data::Status::SleepingTime) {
            data->AddStomach(static_cast<int>(t / Data::Status::SleepingTime));
            data->SetSleepingTime(0);
            Data::Flush();
            SetOwnGauge(data->status.stomach);
            SetStomachPos();
        }
    } else if (state == State::Hide) {
        if (data->status.stomach != 0 || !CanFallAsleep()) return;
        Prepare();
        // A sleep start that is already set is kept; only a new sleep counts from now.
        if (!data->IsSleeping()) data->SetSleepingTime(0);
    }
}

// ---- Falling asleep and the start clip ------------------------------------

void UISleeping::Prepare() {
    // Asked for early, because SetWakeupButton keeps the button hidden until a video has loaded.
    AdManager::LoadVideo();
    gameObject()->SetActive(true);
    if (Mole* m = mole.get()) m->SetSleeping();
    SetShown(desc, false);
    SetShown(sleeping_mole, false);
    SetShown(stomach, false);
    SetShown(timer, false);
    SetShown(burrow, false);
    SetShown(b_wakeup, false);
    SetVideoCount();
    // _Update has no branch for this state, so the sleep cannot start twice while the clip runs;
    // Show takes over from here.
    state = State::Prepare;
    Utils::Play(anim.get(), "sleeping_start", 1.0f, 0.0f);
    Manager::SetUI();
    UI::SetBottomUIEnabled(false);
    UI::SetAcornUIEnabled(false);
    SoundManager::CrossFadeBgmToSleep();
}

void UISleeping::Post() {
    SetShown(sleeping_mole, true);
    SetShown(burrow, true);
    if (sleeping_mole) sleeping_mole->SetSleeping();
    if (!data || data->IsAcheved(Data::Key::FirstSleep) || msg_board) return;
    engine::Object* board = Utils::Load(msg_board_path, gameObject());
    // Returning here leaves the clip running, so a board that fails to load does not hold up the
    // sleep.
    if (!board) return;
    msg_board = board;
    msg = Utils::GetComponent<engine::TextMesh>(board, "text");
    msg_touch = board->GetComponent<TouchEvent>();
    msg_index = 0;
    if (msg) {
        if (auto* label = msg->GetComponent<CustomText>()) label->SetLineSpacing(data->settings.lang == Data::Lang::Ja ? 1.0f : 0.8f);
        else msg->lineSpacing = data->settings.lang == Data::Lang::Ja ? 1.0f : 0.8f;
        SetText(msg, TextAsset::GetSleepMsg(0));
    }
    if (msg_touch) {
        msg_touch->ClickUp.AddListener([this] { OnTouchMsg(); });
        // No taps while the board pops in; ShowMsgBoard lets them through after a second.
        msg_touch->SetEnabled(false);
    }
    StartCoroutine(ShowMsgBoard());
    // The clip stands still while the board is read; OnTouchMsg starts it again after the last
    // line.
    Utils::Pause(anim.get(), nullptr);
    PlaySound(SoundManager::SeType::Msg_0);
}

engine::Routine UISleeping::ShowMsgBoard() {
    engine::Handle<engine::Object> board = msg_board;
    StartCoroutine(Utils::Scalling(board.get(), 0.0f, 1.0f, 0.01f, 0.1f, nullptr));
    co_await engine::WaitForSeconds(1.0f);
    if (msg_touch) msg_touch->SetEnabled(true);
}

void UISleeping::OnTouchMsg() {
    PlaySound(SoundManager::SeType::Msg_0);
    ++msg_index;
    if (msg_index < TextAsset::GetSleepMsgLength()) {
        SetText(msg, TextAsset::GetSleepMsg(msg_index));
        return;
    }
    // Off before shrinking, so another tap cannot start the closing twice. The achievement, the
    // board's removal and the clip's restart wait for the shrinking to end.
    if (msg_touch) msg_touch->SetEnabled(false);
    StartCoroutine(Utils::Scalling(msg_board.get(), 1.0f, 0.0f, 0.01f, 0.1f, [this] {
        Common::Method::SetAchieved(Data::Key::FirstSleep);
        if (msg_board) engine::World::Destroy(msg_board.get());
        msg_board = nullptr;
        Utils::Restart(anim.get(), 1.0f);
    }));
}

void UISleeping::Show() {
    if (!data) return;
    SetText(desc, TextAsset::GetWord(W::Sleeping));
    SetText(wakeup_text, TextAsset::GetWord(W::WakeupVideo));
    SetText(ads_info_text, TextAsset::GetWord(W::ConfirmSleepAds));
    SetText(play_text, TextAsset::GetWord(W::Play));
    SetText(failure_video_text, TextAsset::GetWord(W::FailureVideo));
    SetText(free_video_over_text, TextAsset::GetDesc(TextAsset::Desc::FreeVideoLimit));

    gameObject()->SetActive(true);
    SetShown(stomach, true);
    SetOwnGauge(data->status.stomach);
    SetStomachPos();
    SetShown(timer, true);
    SetShown(desc, true);
    // Comes after the texts are set, since the button widths are measured from the words of the
    // chosen language.
    SetTextSize();
    SetDescBob();

    // SleptSeconds may reset the sleep start, so it is asked only while a sleep is running.
    SetTimer(data->IsSleeping() ? SleptSeconds() : 0.0f);
    state = State::Show;
    SetVideoCount();

    Manager::SetUI();
    UI::SetBottomUIEnabled(true);
    UI::SetAcornUIEnabled(true);
    UI::SetPlusEnabled(false);
    if (UIStomach* hud = UI::GetStomach()) hud->SetEnabled(false);
    // Starts at the limit, so the first breath sounds on the next frame instead of after a whole
    // pause.
    breath_time = BreathLimit;
    SetWakeupButton();
    // Show can run again; stopping the old loop keeps a single monitor.
    if (monitor) StopCoroutine(monitor);
    monitor = StartCoroutine(MonitorVideo());
}

void UISleeping::SetDescBob() {
    if (!desc) return;
    if (bob_) StopCoroutine(bob_);
    engine::Object* o = desc->gameObject();
    // Back to the base position first, as a stopped bob may have left the caption partway.
    o->SetLocalPosition(default_pos);
    engine::Vec2 from{default_pos.x, default_pos.y}, to{default_pos.x, default_pos.y + 0.03f};
    bob_ = StartCoroutine(Utils::RoundTrip(o, from, to, nullptr, 1.0f, 0.0f, -1));
}

void UISleeping::PlaySound(SoundManager::SeType se) { SoundManager::PlaySe(se); }

// Turns the name of a clip event into a call. False means the name is unknown here; `arg` matters
// only to PlaySound.
bool UISleeping::OnClipEvent(const std::string& name, int arg) {
    if (name == "Post") Post();
    else if (name == "Show") Show();
    else if (name == "PlaySound") PlaySound(static_cast<SoundManager::SeType>(arg));
    else if (name == "FinishedWakeup") FinishedWakeup();
    else if (name == "Hide") Hide();
    else return false;
    return true;
}

// ---- Drawing ---------------------------------------------------------------

void UISleeping::SetTimer(float t) {
    if (!bar) return;
    engine::Vec3 s = bar->localScale();
    // Half a period slept gives half of BarMax. The cap keeps the bar within its length when more
    // than one period has passed.
    bar->SetLocalScale({std::min(t / Data::Status::SleepingTime, 1.0f) * BarMax, s.y, s.z});
}

void UISleeping::SetOwnGauge(int value) {
    // Limited to 0..StomachMax; Summary reports this value as the gauge. The bar's x scale is a
    // hundredth of it, so 40 gives 0.4.
    shown_stomach = std::clamp(value, 0, Data::Status::StomachMax);
    SetText(stomach_num, std::to_string(shown_stomach));
    if (stomach_bar) {
        engine::Vec3 s = stomach_bar->localScale();
        stomach_bar->SetLocalScale({static_cast<float>(shown_stomach) / 100.0f, s.y, s.z});
    }
}

void UISleeping::SetStomachPos() {
    if (!stomach || !data) return;
    int s = data->status.stomach;
    // The place depends on the number of digits: 7 uses PosX1, 42 uses PosX2 and 100 uses PosX3.
    Utils::SetLocalPositionX(stomach.get(), s >= 100 ? PosX3 : s < 10 ? PosX1 : PosX2);
}

void UISleeping::SetVideoCount() {
    if (!data) return;
    std::string text = std::to_string(data->settings.wakeup_video_count.val()) + "/" + std::to_string(VideoLimit);
    SetText(wakeup_video_count, text);
}

void UISleeping::SetTextSize() {
    bool ja = data && data->settings.lang == Data::Lang::Ja;
    SetSize(desc.get(), ja ? 0.1f : 0.08f);
    SetSize(wakeup_text.get(), ja ? 0.08f : 0.07f);
    if (play_text) Utils::SetLocalPositionY(play_text->gameObject(), ja ? 0.77f : 0.8f);
    if (ads_info_text) Utils::SetLocalPositionY(ads_info_text->gameObject(), ja ? 0.03f : 0.045f);
    if (free_video_over_text) Utils::SetLocalPositionY(free_video_over_text->gameObject(), 0.1f);
    if (icon_play && play_text) {
        // The label's left edge less a gap of 0.3: a label at x 0 with a width of 2 puts the icon
        // at -1.3.
        float x = play_text->gameObject()->localPosition().x - Width(play_text) / 2.0f - 0.3f;
        Utils::SetLocalPositionX(icon_play.get(), x);
    }
    // The label plus a margin, with a lower limit: a width of 3 gives 4.5, while a width of 1
    // stays at 3.5.
    SetWidth(b_play_sr, std::max(Width(play_text) + 1.5f, 3.5f));
    SetWidth(wakeup_sr, std::max(Width(wakeup_text) + 1.0f, 4.0f));
    // A long label pushes the icon left, inside the widened button.
    if (wakeup_video_bg && wakeup_text) {
        const float left = wakeup_text->gameObject()->localPosition().x - Width(wakeup_text) / 2.0f;
        Utils::SetLocalPositionX(wakeup_video_bg->gameObject(), std::min(VideoIconX, left - 0.45f));
    }
}

// ---- The wake-up button ----------------------------------------------------

void UISleeping::SetWakeupButton() {
    SetShown(b_wakeup, true);
    // Disabled first, then either hidden or enabled, so a button hidden here is also disabled. It
    // hides without a loaded video, while one plays, from StomachWake up, and under the confirm or
    // failure panel.
    SetWakeupButtonActive(false);
    bool hide = !AdManager::IsVideoLoadCompleted() || AdManager::GetVideoState() == AdManager::State::PLAYING ||
                (data && data->status.stomach >= StomachWake) || Shown(ads_info) || Shown(failure_video);
    if (hide) SetShown(b_wakeup, false);
    else SetWakeupButtonActive(true);
}

void UISleeping::SetWakeupButtonActive(bool on) {
    Enable(b_wakeup, on);
    SetAlpha(wakeup_sr.get(), on ? 1.0f : 0.3f);
    SetAlpha(wakeup_video_bg.get(), on ? 1.0f : 0.3f);
    SetAlpha(wakeup_text.get(), on ? 1.0f : 0.5f);
}

bool UISleeping::WakeupButtonShown() const {
    return b_wakeup && b_wakeup->gameObject()->activeSelf() && b_wakeup->GetEnabled();
}

engine::Routine UISleeping::MonitorVideo() {
    co_await engine::WaitForSeconds(0.5f);
    // Runs until stopped from outside: by a new Show, OnCompletedVideo, Wakeup or Hide. Each round
    // asks for a video if there is none and brings the button up to date.
    while (true) {
        if (AdManager::GetVideoState() == AdManager::State::NONE) AdManager::LoadVideo();
        SetWakeupButton();
        SetVideoCount();
        if (data)
            SetText(free_video_over_count,
                    std::to_string(data->settings.wakeup_video_count.val()) + "/" + std::to_string(VideoLimit));
        co_await engine::WaitForSeconds(0.5f);
    }
}

void UISleeping::OnTouch() {
    SetShown(b_wakeup, false);
    PlaySound(SoundManager::SeType::Click_0);
    if (data && data->settings.wakeup_video_count.val() >= VideoLimit) {
        SetShown(free_video_over, true);
    } else {
        SetShown(ads_info, true);
        SetTextSize();
    }
}

void UISleeping::OnPlay() {
    SetShown(ads_info, false);
    // The video's callbacks can come after this screen is gone; a handle, unlike a bare `this`,
    // can be tested then.
    engine::Handle<UISleeping> self(this);
    AdManager::PlayVideo(
        [self] {
            if (self) self->OnCompletedVideo();
        },
        [self] {
            if (self) self->OnFailureVideo();
        });
}

void UISleeping::OnCompletedVideo() {
    AdManager::LoadVideo();
    // With the monitor gone, its next check cannot bring back the button that is hidden below.
    if (monitor) StopCoroutine(monitor);
    monitor = {};
    if (!data) return;
    // Fills up to 99: from 40 it adds 59. Waking is left to _Update, once StomachMax is reached.
    // The sleep clock and the bar get the same 5, so they agree.
    data->AddStomach(99 - data->status.stomach);
    data->SetSleepingTime(5);
    SetTimer(5.0f);
    SetOwnGauge(data->status.stomach);
    SetStomachPos();
    SetShown(b_wakeup, false);
    // Counted only on completion, so a video that fails uses up no turn.
    data->SetWakeupVideoCount(data->settings.wakeup_video_count.val() + 1);
    Data::Flush();
    SoundManager::Resume();
    PlaySound(SoundManager::SeType::Deside_0);
}

void UISleeping::OnFailureVideo() {
    SetShown(b_wakeup, false);
    SetShown(failure_video, true);
    CloseConfirmAds();
    SoundManager::Resume();
}

void UISleeping::CloseConfirmAds() {
    SetShown(b_wakeup, true);
    SetShown(ads_info, false);
    PlaySound(SoundManager::SeType::Msg_0);
}

void UISleeping::CloseFailureVideoUI() {
    // Asks for another video after the failure. The wake-up button is not touched here; the
    // monitor decides when it may return.
    AdManager::LoadVideo();
    SetShown(ads_info, false);
    SetShown(failure_video, false);
}

void UISleeping::CloseFreeVideoOver() {
    SetShown(b_wakeup, true);
    SetShown(free_video_over, false);
    PlaySound(SoundManager::SeType::Msg_0);
}

// True when a panel was closed, one per call and the confirm panel first. The failure panel is
// left as it is.
bool UISleeping::ForceClose() {
    if (Shown(ads_info)) {
        CloseConfirmAds();
        return true;
    }
    if (Shown(free_video_over)) {
        CloseFreeVideoOver();
        return true;
    }
    return false;
}

// ---- Waking and hiding -----------------------------------------------------

void UISleeping::Wakeup() {
    // Ends the monitor as well, so nothing brings the button back during the end clip.
    StopAllCoroutines();
    monitor = {};
    bob_ = {};
    SetShown(desc, false);
    SetShown(stomach, false);
    SetShown(timer, false);
    SetShown(b_wakeup, false);
    state = State::Wakeup;
    Utils::Play(anim.get(), "sleeping_end", 1.0f, 0.0f);
    UI::SetBottomUIEnabled(false);
    UI::SetAcornUIEnabled(false);
    DisplayManager::SetMainCamBlur(false);
    if (data) SoundManager::CrossFadeSleepToBgm(static_cast<SoundManager::BgmType>(data->settings.bgm_type));
    Data::Flush();
}

void UISleeping::FinishedWakeup() {
    SetShown(sleeping_mole, false);
    SetShown(burrow, false);
    if (Mole* m = mole.get()) m->SetStay(1, 2);
}

void UISleeping::Hide() {
    Utils::Warning("Hide");
    StopAllCoroutines();
    monitor = {};
    bob_ = {};
    state = State::Hide;
    gameObject()->SetActive(false);
    if (UIStomach* hud = UI::GetStomach()) {
        // The HUD was off during the sleep, so it gets the current stomach value before it is
        // shown again.
        hud->SetCounter();
        if (data) hud->SetText(data->status.stomach);
        hud->SetEnabled(true);
    }
    Manager::UnsetUI();
    UI::SetBottomUIEnabled(true);
    UI::SetAcornUIEnabled(true);
    UI::SetPlusEnabled(true);
}

// ---- Summary ---------------------------------------------------------------

nlohmann::json UISleeping::Summary() {
    if (!instance) return nullptr;
    const UISleeping& s = *instance;
    static const char* const names[] = {"None", "Prepare", "Show", "Wakeup", "Hide"};
    // Shifted by one so that a state of -1 lands on index 0; a value outside the table also reads
    // as None.
    const int i = static_cast<int>(s.state) + 1;
    nlohmann::json j;
    j["state"] = i >= 0 && i < 5 ? names[i] : "None";
    j["asleep"] = s.data && s.data->IsSleeping();
    j["since_ticks"] = s.data ? s.data->status.sleeping_time : 0;  // the sleep clock's start
    j["gauge"] = s.shown_stomach;
    j["videos_today"] = s.data ? s.data->settings.wakeup_video_count.val() : 0;
    // Asks for active in the whole hierarchy, unlike WakeupButtonShown, so it reads false when a
    // parent is off.
    j["wakeup"] = s.b_wakeup && s.b_wakeup->gameObject()->activeInHierarchy() && s.b_wakeup->GetEnabled();
    j["confirm"] = Shown(s.ads_info);
    j["failure"] = Shown(s.failure_video);
    j["limit"] = Shown(s.free_video_over);
    Mole* m = s.mole.get();
    j["hungry"] = m && m->hungry && m->hungry->IsShown();  // the mole's hunger bubble
    j["caption"] = s.desc && s.desc->gameObject()->activeInHierarchy() ? engine::TextMeasure::PlainText(s.desc->text) : "";
    j["first_sleep_line"] = s.msg_board ? nlohmann::json(s.msg_index) : nlohmann::json();
    return j;
}

MOLE_COMPONENT(UISleeping);
