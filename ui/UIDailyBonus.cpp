/*
 * Runs the daily login screen: it stamps new login days, hands out the rewards for total logins
 * and gives the daily acorns. Show resets the screen and starts SetStamp, which animates the
 * stamps, confirms the login and calls SetTotalLogin; a new reward leads on to Achieved and its
 * banner. OnGet pays the daily gift after a short delay. The close button is off while the stamps
 * run, a gift is pending or a banner has just appeared, because OnClose stops all coroutines and
 * would cut these steps short.
 */
#include "ui/UIDailyBonus.h"

#include <algorithm>

#include "core/DataHolder.h"
#include "core/Layer.h"
#include "core/Manager.h"
#include "core/TouchEvent.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/TextMeasure.h"
#include "engine/World.h"
#include "media/DisplayManager.h"
#include "media/SpriteAsset.h"
#include "texts/TextAsset.h"
#include "ui/BonusView.h"
#include "ui/Common.h"
#include "ui/CustomText.h"
#include "ui/Method.h"
#include "ui/Number.h"
#include "ui/Paper.h"
#include "ui/Review.h"
#include "ui/UI.h"
#include "ui/UIAcorn.h"
#include "ui/UISleeping.h"

namespace {
using Se = SoundManager::SeType;

// Lets lookups be chained: a child that is not found simply gives a null component.
template <typename T>
T* Comp(engine::Object* o) {
    return o ? o->GetComponent<T>() : nullptr;
}

void SetAlpha(engine::SpriteRenderer* sr, float a) {
    if (sr) sr->color.a = a;
}
}  // namespace

// ---- Reward slots ------------------------------------------------------------

void UIDailyBonus::Contents::Init(UIDailyBonus* screen, engine::Object* slot, Item::Type reward) {
    owner = screen;
    type = reward;
    root = slot;
    if (!slot) return;
    icon = Comp<engine::SpriteRenderer>(slot->Find("icon"));
    question = slot->Find("question");
    if (icon) icon->sprite = SpriteAsset::GetItem(type);
}

void UIDailyBonus::Contents::Show() {
    // The item's picture appears only once it is owned; until then the question mark takes its
    // place.
    const bool owned = owner && owner->data && owner->data->HasItem(type);
    if (icon) icon->gameObject()->SetActive(owned);
    if (question) question->SetActive(!owned);
}

void UIDailyBonus::Contents::Achieved() {
    if (!icon || !owner) return;
    // Clears a glow left from an earlier call, so the slot never holds two.
    FinishedAchieved();
    engine::Object* glow = engine::Content::Instantiate("Prefab/effect_afterglow", icon->gameObject());
    if (!glow) return;
    effect_afterglow = glow;
    if (engine::Object* flash = glow->Find("flash"))
        flash_pulse = owner->StartCoroutine(Utils::ScallingRound(flash, 0.8f, 0.85f, 0.02f, 0.1f, 1000, 0.0f, nullptr));
    if (engine::Object* after = glow->Find("afterglow"))
        glow_pulse = owner->StartCoroutine(Utils::ScallingRound(after, 0.4f, 0.43f, 0.02f, 0.1f, 1000, 0.0f, nullptr));
}

void UIDailyBonus::Contents::FinishedAchieved() {
    if (owner) {
        // The pulses stop before the glow is destroyed, since they scale its children.
        Utils::StopCoroutine(owner, flash_pulse);
        Utils::StopCoroutine(owner, glow_pulse);
    }
    if (effect_afterglow) engine::World::Destroy(effect_afterglow.get());
    effect_afterglow = nullptr;
}

// ---- The screen --------------------------------------------------------------

int UIDailyBonus::GiftFor(int reward_acorn) { return reward_acorn < 202 ? reward_acorn / 2 : 100; }

int UIDailyBonus::GetDailyAcorn() const { return data ? GiftFor(data->GetRewardAcorn()) : 0; }

void UIDailyBonus::Init(UI* root) {
    ui = root;
    // Taken from the UI root first, then from the Manager, and last from the DataHolder.
    data = root && root->data ? root->data : Manager::GetData();
    if (!data) data = DataHolder::Get();
    engine::Object* t = gameObject();
    b_close = Comp<TouchEvent>(t->Find("b_close"));
    title = t->Find("title");
    desc = t->Find("daily/desc");
    total_desc = t->Find("total/desc");
    daily = t->Find("daily");
    b_get = Comp<TouchEvent>(t->Find("daily/b_get"));
    b_get_sr = Comp<engine::SpriteRenderer>(t->Find("daily/b_get/button"));
    b_get_icon = Comp<engine::SpriteRenderer>(t->Find("daily/b_get/button/icon"));
    daily_acorn = Comp<Number>(t->Find("daily/b_get/button/text"));
    achieved = t->Find("achieved");
    // Listeners are added on each call, so Show checks `initialized` to run Init once; a second
    // run would make one tap act twice.
    if (b_get) b_get->ClickUp.AddListener([this] { OnGet(); });
    if (b_close) b_close->ClickUp.AddListener([this] { OnClose(); });
    if (daily_acorn) daily_acorn->Init();
    for (int i = 0; i < StampCount; ++i)
        stamps[i] = Comp<engine::SpriteRenderer>(t->Find("total/stamp_" + std::to_string(i)));
    for (int i = 0; i < 3; ++i) contents[i].Init(this, t->Find("total/item_" + std::to_string(i)), Item::GetReward(i));
    if (achieved) achieved->SetActive(false);
    initialized = true;
    SetButton(false);
}

void UIDailyBonus::SetEnabled(bool enabled) {
    gameObject()->SetActive(enabled);
    DisplayManager::SetMainCamBlur(enabled);
}

void UIDailyBonus::SetClose(bool enabled) {
    if (b_close) b_close->SetEnabled(enabled);
}

void UIDailyBonus::SetButton(bool enabled) {
    // A request to enable counts only while status.daily_acorn is 0, meaning today's gift is not
    // yet taken. After the claim the button stays dimmed at 0.3 even when Achieved's timer passes
    // true.
    const bool on = enabled && data && data->status.daily_acorn.val() == 0;
    if (b_get) b_get->SetEnabled(on);
    const float a = on ? 1.0f : 0.3f;
    SetAlpha(b_get_sr.get(), a);
    SetAlpha(b_get_icon.get(), a);
    if (daily_acorn) daily_acorn->SetAlpha(a);
}

void UIDailyBonus::Show() {
    if (!initialized) Init(UI::instance);
    Common::Method::SetScale(gameObject(), 1.0f);
    // Covers this opening only; OnClose reads it to decide about the review dialog.
    claimed = false;
    SetEnabled(true);
    SetButton(true);
    // Stays off until SetStamp has finished and confirmed the login.
    SetClose(false);
    if (daily_acorn) daily_acorn->Set(GetDailyAcorn());
    for (auto& c : contents) c.Show();
    const Data::Lang lang = data ? data->settings.lang : Data::Lang::En;
    if (title) {
        Common::SetLabel(title.get(), TextAsset::GetWord(TextAsset::Word::MenuDailyBonus));
        if (auto* ct = title->GetComponent<CustomText>()) ct->SetCharacterSize(lang == Data::Lang::Es ? 0.09f : 0.1f);
    }
    Common::SetLabel(desc.get(), TextAsset::GetDesc(TextAsset::Desc::DailyBonus));
    Common::SetLabel(total_desc.get(), TextAsset::GetDesc(TextAsset::Desc::TotalLogin),
                     lang == Data::Lang::Ja ? 1.05f : 0.8f);
    StartCoroutine(SetStamp());
    Manager::SetUI();
}

engine::Routine UIDailyBonus::SetStamp() {
    stamping = true;
    // L is the total of login days and C the part already shown to the player. With L = 3 and C =
    // 1, stamp 0 is lit at once, stamps from 3 up are dimmed, and stamps 1 and 2 light up one
    // after the other with a click. The bounds keep a total beyond StampCount, or a negative one,
    // from indexing outside the array.
    const int L = data ? data->status.total_login.val() : 0;
    const int C = data ? data->status.confirmed_total_login : 0;
    for (int i = std::max(L, 0); i < StampCount; ++i) SetAlpha(stamps[i].get(), 0.2f);
    for (int i = 0; i < std::min(C, StampCount); ++i) SetAlpha(stamps[i].get(), 1.0f);
    if (C != L) {
        co_await engine::WaitForSeconds(0.2f);
        for (int i = std::max(C, 0); i < L && i < StampCount; ++i) {
            SetAlpha(stamps[i].get(), 1.0f);
            SoundManager::PlaySe(Se::Click_2);
            co_await engine::WaitForSeconds(0.1f);
        }
    }
    stamping = false;
    // Reached only when the animation ends. If OnClose stops it earlier, the login stays
    // unconfirmed and the next Show plays the new stamps again.
    if (data) data->ConfirmedLogin();
    // Enabled first, so that a reward's banner keeps it off for its first second.
    SetClose(true);
    SetTotalLogin();
}

void UIDailyBonus::SetTotalLogin() {
    if (!data) return;
    const int L = data->status.total_login.val();
    bool given = false;
    for (int i = 0; i < 3; ++i) {
        Contents& c = contents[i];
        // Checked at each showing against the total, not for an exact day, so a reward that was
        // not handed out on its day is still given later, and one already owned is not given
        // twice.
        if (L < LoginMap[i] || data->HasItem(c.type)) continue;
        data->AddItem(c.type);
        engine::Log::Info("login reward " + std::to_string(LoginMap[i]) + " days: item " +
                          std::to_string(static_cast<int>(c.type)));
        // Show reads ownership from the data, so it has to follow AddItem to reveal the icon that
        // Achieved then lights.
        c.Show();
        c.Achieved();
        given = true;
    }
    // Several rewards given together share one banner.
    if (given) Achieved();
}

void UIDailyBonus::Achieved() {
    if (!achieved) return;
    achieved->SetActive(true);
    // Both buttons pause for the first second, until the timer below turns them on again.
    SetButton(false);
    SetClose(false);
    Paper::Show(UI::unit_C.get(), {0.0f, -1.0f}, 0.1f, 500);
    SoundManager::PlaySe(Se::Cracker);
    if (engine::Object* text = achieved->Find("text")) {
        Common::SetLabel(text, TextAsset::GetWord(TextAsset::Word::GetTotalLogin));
        auto* tm = text->GetComponent<engine::TextMesh>();
        // Measured after the label is set, because the background is fitted to the new text: 3.0
        // wide gives 3.8, and the height is kept. A sprite without a size gets a height of 1.
        const float w = tm ? engine::TextMeasure::MeshSize(*tm).x : 0.0f;
        for (const char* p : {"bg", "bg/shadow"})
            if (auto* sr = Comp<engine::SpriteRenderer>(achieved->Find(p))) {
                const engine::Vec2 base = sr->size.x > 0 ? sr->size : engine::Vec2{4.0f, 1.0f};
                sr->size = {w + 0.8f, base.y};
            }
    }
    // Starts from nothing, so the banner does not flash at full size before the scaling begins.
    achieved->SetLocalScale({0.0f, 0.0f, 1.0f});
    StartCoroutine(Utils::Scalling(achieved.get(), 0.0f, 1.0f, 0.02f, 0.1f, nullptr));
    StartCoroutine(Utils::Delay(1.0f, [this] {
        SetButton(true);
        SetClose(true);
        for (auto& c : contents) c.FinishedAchieved();
    }));
    // The banner outlasts the glow, which the first timer ends after one second.
    StartCoroutine(Utils::Delay(3.0f, [this] {
        if (achieved) achieved->SetActive(false);
    }));
}

void UIDailyBonus::OnGet() {
    if (!data || data->status.daily_acorn.val() != 0) return;
    SetClose(false);
    // status.daily_acorn changes only half a second later, so until then the disabled button is
    // what stops a second tap from paying twice.
    SetButton(false);
    // Worked out now and captured, so the amount paid is the one on offer at the tap.
    const int gift = GetDailyAcorn();
    if (daily) {
        const engine::Vec3 p = daily->position();
        // The flying acorns are placed in the main camera's terms, so the panel's UI position is
        // converted first.
        const engine::Vec2 pos = Manager::ConvLocalPos(DisplayManager::ConvUIToMain({p.x, p.y}));
        if (BonusView* view = BonusView::Show(Bonus::Type::EffectAcorn, pos, gameObject()->layer, Layer::SL_UIFront, 1000))
            view->Early();
    }
    SoundManager::PlaySe(Se::Click_1);
    StartCoroutine(Utils::Delay(0.5f, [this, gift] {
        SoundManager::PlaySe(Se::Deside_0);
        // Add starts the counter's roll and stores the balance; marking the day as claimed right
        // after it keeps the gift to one.
        UIAcorn::Add(*data, gift);
        data->SetDailyAcorn(1);
        SetClose(true);
        claimed = true;
        engine::Log::Info("daily gift " + std::to_string(gift) + " acorns");
    }));
}

void UIDailyBonus::OnClose() {
    for (auto& c : contents) c.FinishedAchieved();
    // SetStamp cannot clear this flag itself once its coroutine is stopped.
    stamping = false;
    StopAllCoroutines();
    // The timer that would have hidden the banner was stopped as well, and the banner would
    // otherwise still show at the next opening.
    if (achieved) achieved->SetActive(false);
    DisplayManager::SetMainCamBlur(false);
    Close();
    // Asks for a review only after a gift was claimed in this opening, while settings.review is at
    // most 1 and the sleeping screen is not active.
    if (claimed && data && data->settings.review <= 1 && !UISleeping::IsActive()) Common::Review::Show();
}

nlohmann::json UIDailyBonus::Summary() {
    UIDailyBonus* b = UI::instance ? UI::instance->ui_daily_bonus.get() : nullptr;
    // Null until the screen has been set up, which Show does at its first opening if nothing did
    // so before.
    if (!b || !b->initialized) return nullptr;
    nlohmann::json j;
    j["open"] = b->IsOpen();
    int stamped = 0;
    for (auto& st : b->stamps)
        if (st && st->color.a >= 1.0f) ++stamped;
    j["stamped"] = stamped;
    nlohmann::json prizes = nlohmann::json::array();
    for (auto& c : b->contents) prizes.push_back(c.icon && c.icon->gameObject()->activeSelf());
    j["prizes"] = prizes;
    j["claim"] = b->b_get && b->b_get->GetEnabled();
    j["gift"] = b->GetDailyAcorn();
    j["banner"] = b->achieved && b->achieved->activeSelf();
    return j;
}

MOLE_COMPONENT(UIDailyBonus);
