/*
 * Runs the main game interface: the bottom menu with its badges, the opening, the guides, the
 * item-found sequence, fades and the exception panel. SetInstance must find the component before
 * Init can bind the buttons and set up the screens. A touched menu button goes through OpenMenu,
 * which hides the menu and pauses the mole, and ClosedMenu later brings both back, refreshes the
 * badges and may ask for an ad. Achievement flags in Data decide which buttons can be touched and
 * whether a first-use step runs.
 */
#include "ui/UI.h"

#include <algorithm>

#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/TouchEvent.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/TextMeasure.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "services/AdManager.h"
#include "ui/CustomText.h"
#include "ui/ErrorMsg.h"
#include "ui/IrisOut.h"
#include "ui/Message.h"
#include "ui/Method.h"
#include "ui/UIAcorn.h"
#include "ui/UIClothes.h"
#include "ui/UIDailyBonus.h"
#include "ui/UIItem.h"
#include "ui/UIItemGet.h"
#include "ui/UIMap.h"
#include "ui/UIPurchaseAcorn.h"
#include "ui/UISettings.h"
#include "ui/UISituation.h"
#include "ui/UISleeping.h"
#include "ui/UIStatus.h"
#include "ui/UIStomach.h"
#include "world/Mole.h"

UI* UI::instance = nullptr;
engine::Handle<engine::Object> UI::unit_C;
engine::Handle<engine::Object> UI::unit_RT;
engine::Handle<engine::Object> UI::unit_LB;
std::function<void()> UI::open_store_page;
int UI::bonus_attention_calls = 0;
int UI::interstitial_requests = 0;
// When set, this is called by ClosedMenu in place of the ad service.
std::function<void()> UI::request_interstitial;
Item::Type UI::last_item_event = Item::Type::None;

// The film is not among these fields: Init looks it up by its child name.
void UI::Fields(engine::FieldVisitor& v) {
    v("ui_acorn", ui_acorn);
    v("ui_stomach", ui_stomach);
    v("ui_situation", ui_situation);
    v("b_status", b_status);
    v("b_item", b_item);
    v("b_map", b_map);
    v("b_clothes", b_clothes);
    v("b_daily_bonus", b_daily_bonus);
    v("b_settings", b_settings);
    v("b_plus", b_plus);
    v("attention_status", attention_status);
    v("attention_map", attention_map);
    v("attention_bonus", attention_bonus);
    v("camera_ui", camera_ui);
    v("ui_status", ui_status);
    v("ui_item", ui_item);
    v("ui_clothes", ui_clothes);
    v("ui_map", ui_map);
    v("ui_daily_bonus", ui_daily_bonus);
    v("ui_settings", ui_settings);
    v("ui_sleeping", ui_sleeping);
    v("exception_t", exception_t);
    v("exception_text", exception_text);
}

// The listener captures this component, so OnDestroy has to remove it before the object goes.
void UI::OnAwake() {
    log_listener = engine::Log::AddListener([this](const engine::LogEntry& e) {
        ReceivedLogMsg(e.message, e.stack, e.level);
    });
}

void UI::OnDestroy() {
    if (log_listener) engine::Log::RemoveListener(log_listener);
    // Zero stands for no listener, which keeps a repeated call from removing it twice.
    log_listener = 0;
    // The pointer is cleared only if it still refers to this component, so destroying an old UI
    // cannot drop a newer one.
    if (instance == this) instance = nullptr;
}

// The two callback hooks, open_store_page and request_interstitial, keep their values.
void UI::ResetForTests() {
    instance = nullptr;
    unit_C = nullptr;
    unit_RT = nullptr;
    unit_LB = nullptr;
    bonus_attention_calls = 0;
    interstitial_requests = 0;
    last_item_event = Item::Type::None;
}

// ---- Set-up ----------------------------------------------------------------

void UI::SetInstance() {
    // With no such root, or no UI component on it, the instance becomes null and Init returns
    // null.
    engine::Object* obj = engine::World::FindRoot("UI");
    instance = obj ? obj->GetComponent<UI>() : nullptr;
}

// Binds the component that SetInstance found. The data comes from the manager if one is passed,
// otherwise from DataHolder.
UI* UI::Init(Manager* manager) {
    UI* ui = instance;
    if (!ui) return nullptr;
    ui->m = manager;
    ui->data = manager ? manager->data : DataHolder::Get();
    Data* d = ui->data;
    engine::Object* t = ui->transform();
    unit_C = t->Find("Center");
    unit_RT = t->Find("R_top");
    unit_LB = t->Find("L_bottom");
    if (ui->ui_acorn) ui->ui_acorn->Init(manager);
    if (ui->ui_stomach) ui->ui_stomach->Init(manager);
    if (ui->ui_situation) {
        ui->ui_situation->Init();
        ui->ui_situation->SetEnabled(true);
    }
    if (ui->ui_status) ui->ui_status->Init(ui);
    // A button with a flag starts touchable only if that flag is achieved; b_map, for instance,
    // stays locked until GetMap. With None the button keeps the state it already has.
    auto bind = [ui](engine::Handle<TouchEvent>& b, void (*fn)(), Data::Key flag) {
        if (!b) return;
        b->ClickUp.AddListener([fn] { fn(); });
        if (flag != Data::Key::None) ui->SetButtonActive(b.get(), ui->data && ui->data->IsAcheved(flag));
    };
    bind(ui->b_status, &UI::OnTouchStatus, Data::Key::GetOpeningAcorn);
    bind(ui->b_item, &UI::OnTouchItem, Data::Key::GetFirstItem);
    bind(ui->b_map, &UI::OnTouchMap, Data::Key::GetMap);
    bind(ui->b_clothes, &UI::OnTouchClothes, Data::Key::GetClothes);
    bind(ui->b_daily_bonus, &UI::OnTouchBonus, Data::Key::HelpDailyBonus);
    bind(ui->b_settings, &UI::OnTouchSettings, Data::Key::None);
    bind(ui->b_plus, &UI::OnTouchPlus, Data::Key::None);
    SetPlusEnabled(d && d->IsAcheved(Data::Key::Opening));
    if (engine::Object* film = t->Find("film")) ui->ui_film = film->GetComponent<engine::SpriteRenderer>();
    if (ui->exception_t) ui->exception_t->SetActive(false);
    if (d && d->IsAcheved(Data::Key::Opening)) {
        // A guide that was cut short by closing the game is put up again here.
        ui->ResumeGuide();
    } else {
        // The opening: the menu waits behind the iris until the Start message is read.
        ui->opening_running = true;
        Manager::SetUI();
        SetBottomUIEnabled(false);
        // The iris ends later, so the callback first makes sure this UI is still the current one.
        Common::IrisOut::Show(0.0f, 5.0f, [ui] {
            if (instance == ui) ui->ShowOpeningMsg();
        });
        ui->StartCoroutine(Utils::Delay(0.2f, [] { SoundManager::PlaySe(SoundManager::SeType::Notify_0); }));
    }
    if (ui->ui_settings) ui->ui_settings->Init(ui);
    if (ui->ui_sleeping) ui->ui_sleeping->Init(ui);
    // The badges come after the bindings and any resumed guide, because a badge shows only on a
    // button that can be touched.
    SetStatusAttention();
    SetMapAttention();
    SetBonusAttention();
    return ui;
}

void UI::ShowOpeningMsg() {
    StartCoroutine(Utils::Delay(0.5f, [this] {
        Common::Message::Show(TextAsset::GetMsg(TextAsset::Msg::Start), {0.0f, -4.8f}, [this] {
            if (instance != this) return;
            Common::Message::Reserved(false);
            // The first iris is removed before the second is shown; the end of the second one
            // leads to OpeningEnd.
            Common::IrisOut::Dispose();
            Common::IrisOut::Show(5.0f, 20.0f, [this] {
                if (instance == this) OpeningEnd();
            });
            SetBottomUIEnabled(false);
            SoundManager::PlaySe(SoundManager::SeType::Exchange_1);
        });
    }));
}

// The Opening flag is set at the end of the sequence and not at its start, so Init keeps choosing
// the opening until it has been played through.
void UI::OpeningEnd() {
    Common::IrisOut::Dispose();
    Common::Method::SetAchieved(Data::Key::Opening);
    SetBottomUIEnabled(true);
    // SetBottomUIEnabled only shows the button objects; this also makes settings touchable and
    // fully opaque.
    SetButtonActive(b_settings.get(), true);
    if (ui_situation) ui_situation->SetEnabled(true);
    opening_running = false;
    if (Manager* mg = Manager::instance; mg && mg->mole) mg->mole->SetFinger();
}

namespace {
// The outfits of the home territories (the item catalogue has no such test yet).
bool HasOpeningClothes(Data* d) {
    using I = Item::Type;
    for (I t : {I::Bandaid, I::Cap_0, I::Scarf_0, I::HeadBand_0, I::Patch_0})
        if (d->HasItem(t)) return true;
    return false;
}
}  // namespace

// Looks for an item the player holds while the menu for it has never been used. The item guide
// goes first and only one guide starts per call: with both Candy_0 and Bandaid in hand and neither
// flag set, the item button is lit.
void UI::ResumeGuide() {
    if (!data) return;
    if (!data->IsAcheved(Data::Key::GetFirstItem) && data->HasItem(Item::Type::Candy_0)) {
        SetGuideItem();
    } else if (!data->IsAcheved(Data::Key::GetClothes) && HasOpeningClothes(data)) {
        SetGuideClothes();
    }
}

// ---- Bottom menu -----------------------------------------------------------

void UI::ButtonShown(TouchEvent* button, bool shown) {
    // Shows or hides the whole object. Whether it takes touches is a separate state, set through
    // SetEnabled.
    if (button) button->gameObject()->SetActive(shown);
}

// Changes only whether the buttons are shown, so a locked button comes back still locked and
// dimmed. The plus button is not part of this group and needs SetPlusEnabled.
void UI::SetBottomUIEnabled(bool enabled) {
    if (!instance) return;
    for (auto* b : {&instance->b_status, &instance->b_item, &instance->b_map, &instance->b_clothes,
                    &instance->b_daily_bonus, &instance->b_settings})
        ButtonShown(b->get(), enabled);
    SetUIStomachEnabled(enabled);
    if (instance->ui_situation) instance->ui_situation->SetEnabled(enabled);
}

void UI::SetPlusEnabled(bool enabled) {
    if (instance) ButtonShown(instance->b_plus.get(), enabled);
}

void UI::SetUIStomachEnabled(bool enabled) {
    if (instance && instance->ui_stomach) instance->ui_stomach->SetEnabled(enabled);
}

// The plus button follows the acorn display.
void UI::SetAcornUIEnabled(bool enabled) {
    if (!instance) return;
    if (instance->ui_acorn) instance->ui_acorn->gameObject()->SetActive(enabled);
    SetPlusEnabled(enabled);
}

// A locked button takes no touches, its frame fades to 0.4 and its icon disappears. The icon is
// looked up under the frame, so without a "button" child only the touch state changes.
void UI::SetButtonActive(TouchEvent* button, bool enabled) {
    if (!button) return;
    button->SetEnabled(enabled);
    engine::Object* frame = button->gameObject()->Find("button");
    if (!frame) return;
    if (auto* sr = frame->GetComponent<engine::SpriteRenderer>()) sr->color.a = enabled ? 1.0f : 0.4f;
    if (engine::Object* icon = frame->Find("icon"))
        if (auto* sr = icon->GetComponent<engine::SpriteRenderer>()) sr->color.a = enabled ? 1.0f : 0.0f;
}

// ---- Badges ----------------------------------------------------------------

namespace {
void Badge(engine::Handle<engine::Object>& badge, bool on) {
    if (badge) badge->SetActive(on);
}
// A missing or locked button counts as untouchable, which keeps its badge off.
bool Touchable(engine::Handle<TouchEvent>& b) { return b && b->GetEnabled(); }
}  // namespace

// Lights the badge if at least one ability can be raised with the acorns in hand. The badge is
// cleared first, so each early return leaves it off.
void UI::SetStatusAttention() {
    UI* ui = instance;
    if (!ui) return;
    Badge(ui->attention_status, false);
    Data* d = ui->data;
    if (!d || !Touchable(ui->b_status)) return;
    using T = Data::Ability::Type;
    for (T t : {T::Speed, T::Nail, T::Power, T::Smell, T::Acorn}) {
        int level = d->ability.GetLevel(t);
        // The level is tested first, so no cost is asked for above LevelTop. An exact match is
        // enough: a cost of 30 with 30 acorns lights the badge, with 29 it does not.
        if (level <= UIStatus::LevelTop && Data::Ability::GetNextExp(t, level) <= d->GetAcorn()) {
            Badge(ui->attention_status, true);
            return;
        }
    }
}

namespace {
// The type is used as an array index, so values outside the enum are turned away before the arrays
// are read.
bool MapBadgeFor(Data* d, Hindrance::Type type) {
    int i = static_cast<int>(type);
    if (!d || i < 0 || i >= static_cast<int>(Hindrance::Type::Max)) return false;
    // The hindrance must be marked 1 and meet its condition, and both of its map entries must
    // still be 0.
    return d->chk_hindrances[i] == 1 && Hindrance::ChkCond(type) && d->map_hindrances[i] == 0 &&
           d->checked_map_hindrances[i] == 0;
}
}  // namespace

// A shortcut for when one hindrance has changed. It never clears the badge itself but leaves that
// to the full scan.
void UI::SetMapAttention(Hindrance::Type type) {
    UI* ui = instance;
    if (!ui) return;
    if (Touchable(ui->b_map) && MapBadgeFor(ui->data, type)) {
        Badge(ui->attention_map, true);
        return;
    }
    // Another hindrance may have earned the badge: look at them all.
    SetMapAttention();
}

void UI::SetMapAttention() {
    UI* ui = instance;
    if (!ui) return;
    Badge(ui->attention_map, false);
    if (!Touchable(ui->b_map)) return;
    for (int i = 0; i < static_cast<int>(Hindrance::Type::Max); ++i) {
        if (MapBadgeFor(ui->data, static_cast<Hindrance::Type>(i))) {
            Badge(ui->attention_map, true);
            return;
        }
    }
}

// Calls are counted before the instance is checked, so those made without a UI count too.
void UI::SetBonusAttention() {
    ++bonus_attention_calls;
    UI* ui = instance;
    if (!ui) return;
    Badge(ui->attention_bonus, false);
    Data* d = ui->data;
    if (!d || !Touchable(ui->b_daily_bonus)) return;
    // No daily acorn count yet is reason enough for the badge, whatever the login rewards say.
    if (d->status.daily_acorn.val() == 0) {
        Badge(ui->attention_bonus, true);
        return;
    }
    // Checks at most the first three rewards. One is due once the total logins reach its entry in
    // LoginRewardDays, and it keeps the badge lit until the item is owned.
    for (size_t i = 0; i < Item::Rewards.size() && i < 3; ++i) {
        if (d->status.total_login.val() >= LoginRewardDays[i] && !d->HasItem(Item::Rewards[i])) {
            Badge(ui->attention_bonus, true);
            return;
        }
    }
}

// ---- Menus -----------------------------------------------------------------

void UI::OpenMenu(TouchEvent* button, Data::Key flag, const std::function<void()>& first_use,
                  const std::function<void()>& show) {
    // The common way into a menu. A touch is ignored while a message is open, and ClosedMenu has
    // to follow later to undo the hiding and the pause.
    UI* ui = instance;
    if (!ui || Common::Method::ExistMsg()) return;
    (void)button;
    // Runs before the screen opens, so the guide's spotlight is gone and its disabled buttons are
    // back by then. It repeats on each opening until the flag is achieved.
    if (flag != Data::Key::None && ui->data && !ui->data->IsAcheved(flag) && first_use) first_use();
    // The sleeping screen makes room for the menu; ClosedMenu shows it again if the mole is still
    // asleep.
    if (ui->ui_sleeping && ui->ui_sleeping->state == UISleeping::State::Show) ui->ui_sleeping->Hide();
    if (show) show();
    SetBottomUIEnabled(false);
    SetPlusEnabled(false);
    Mole::Pause();
    SoundManager::PlaySe(SoundManager::SeType::Click_0);
}

namespace {
// Holds the handle by reference, so it must be given a member of the UI and not a local. OpenMenu
// calls the result at once, which keeps the reference valid.
template <typename S>
std::function<void()> Opener(engine::Handle<S>& screen) {
    return [&screen] {
        if (screen) screen->Open();
    };
}
// Restores touches only and leaves the colours alone, since Guide disables the other buttons
// without dimming them.
void Enable(engine::Handle<TouchEvent>& b, bool on = true) {
    if (b) b->SetEnabled(on);
}
}  // namespace

void UI::OnTouchStatus() {
    if (!instance) return;
    UI* ui = instance;
    // Each first-use step undoes its own guide. SetGuideStatus turns off only the plus button, so
    // only that one is enabled again.
    OpenMenu(ui->b_status.get(), Data::Key::GetOpeningAcorn, [ui] {
        if (Topology* topo = Topology::Instance()) topo->SetItemPosAll();
        Common::IrisOut::Dispose();
        Enable(ui->b_plus);
    }, [ui] {
        if (ui->ui_status) ui->ui_status->Show();
    });
}

void UI::OnTouchItem() {
    if (!instance) return;
    UI* ui = instance;
    // The flag is achieved on opening, so this step runs once.
    OpenMenu(ui->b_item.get(), Data::Key::GetFirstItem, [ui] {
        Common::IrisOut::Dispose();
        Enable(ui->b_status);
        Enable(ui->b_plus);
        Common::Method::SetAchieved(Data::Key::GetFirstItem);
    }, Opener(ui->ui_item));
}

void UI::OnTouchMap() {
    if (!instance) return;
    UI* ui = instance;
    // GetMap is not achieved here: ClosedMenu still needs to see it unset to skip the ad after the
    // first visit.
    OpenMenu(ui->b_map.get(), Data::Key::GetMap, [ui] {
        Common::IrisOut::Dispose();
        Enable(ui->b_status);
        Enable(ui->b_item);
        // The guide also turned off the clothes button, but it comes back only if clothes had been
        // unlocked before.
        if (ui->data && ui->data->IsAcheved(Data::Key::GetClothes)) Enable(ui->b_clothes);
        Enable(ui->b_plus);
        SetUIStomachEnabled(true);
    }, Opener(ui->ui_map));
}

void UI::OnTouchClothes() {
    if (!instance) return;
    UI* ui = instance;
    OpenMenu(ui->b_clothes.get(), Data::Key::GetClothes, [ui] {
        Common::IrisOut::Dispose();
        Enable(ui->b_status);
        Enable(ui->b_item);
        // The map button is enabled only if the map is already unlocked, since clothes can be
        // reached first.
        if (ui->data && ui->data->IsAcheved(Data::Key::GetMap)) Enable(ui->b_map);
        Enable(ui->b_plus);
        Common::Method::SetAchieved(Data::Key::GetClothes);
    }, Opener(ui->ui_clothes));
}

void UI::OnTouchBonus() {
    if (!instance) return;
    UI* ui = instance;
    OpenMenu(ui->b_daily_bonus.get(), Data::Key::HelpDailyBonus, [ui] {
        Common::IrisOut::Dispose();
        // SetGuideBonus turns off these five buttons, so all five are restored, with no check of
        // their flags.
        for (auto* b : {&ui->b_status, &ui->b_item, &ui->b_clothes, &ui->b_map, &ui->b_plus}) Enable(*b);
        Common::Method::SetAchieved(Data::Key::HelpDailyBonus);
        Data::SetDeter(false);
    }, Opener(ui->ui_daily_bonus));
}

void UI::OnTouchSettings() {
    if (!instance) return;
    OpenMenu(instance->b_settings.get(), Data::Key::None, nullptr, [] {
        if (instance && instance->ui_settings) instance->ui_settings->Show();
    });
}

// Does not go through OpenMenu: there is no flag or first-use step, and the purchase screen
// reports its closing through the callback, which leads to ClosedMenu.
void UI::OnTouchPlus() {
    UI* ui = instance;
    if (!ui || Common::Method::ExistMsg()) return;
    if (ui->ui_sleeping && ui->ui_sleeping->state == UISleeping::State::Show) ui->ui_sleeping->Hide();
    SetBottomUIEnabled(false);
    SoundManager::PlaySe(SoundManager::SeType::Click_0);
    UIPurchaseAcorn::Set([] {
        if (instance) instance->ClosedMenu(Menu::Plus);
    });
}

// The common way out of a menu. The data is flushed first, and the badges are worked out again
// because the visit may have changed acorns, items or map entries.
void UI::ClosedMenu(Menu menu) {
    Data::Flush();
    SetBottomUIEnabled(true);
    SetPlusEnabled(true);
    SetStatusAttention();
    SetBonusAttention();
    SetMapAttention();
    Mole::Resume();
    SoundManager::PlaySe(SoundManager::SeType::Msg_0);
    // The settings screen can be opened during a guide: its spotlight still
    // up keeps the field shut as the guide left it (a dig now would go into
    // the guide's deferred writes and be lost if the game were closed).
    if (Common::IrisOut::Exist()) Manager::SetUI();
    // A sleeping mole gets its screen back and the UI mode is set again after the Resume above.
    // The return also means no ad is requested during sleep.
    if (data && data->IsSleeping()) {
        if (ui_sleeping) ui_sleeping->Show();
        Manager::SetUI();
        return;
    }
    // First closings show their first-time message instead of an ad.
    if (menu == Menu::Settings || menu == Menu::Plus || UISleeping::IsActive()) return;
    // The first item and map visits are recognised by a flag that is still unset.
    if (menu == Menu::Item && data && !data->IsAcheved(Data::Key::HelpItem)) return;
    if (menu == Menu::Map && data && !data->IsAcheved(Data::Key::GetMap)) return;
    // The ad service shows one only when its own timer allows.
    ++interstitial_requests;
    // The request has already been counted, whichever of the two receives it and whether or not an
    // ad appears.
    if (request_interstitial) request_interstitial();
    else AdManager::ShowInterstitial();
}

// ---- Item-found sequence ---------------------------------------------------

void UI::ShowItemEvent(Item::Type item_type) {
    // Stops the mole and hides the menu for the item-found sequence. FinishItemEvent must follow,
    // or the game stays held. Init has to have set unit_C, the anchor the sequence is created
    // under.
    last_item_event = item_type;
    Manager* mg = Manager::instance;
    if (mg && mg->mole) mg->mole->running = false;
    Mole::Pause();
    SetBottomUIEnabled(false);
    SetPlusEnabled(false);
    UIItemGet::Create(unit_C.get(), mg, item_type);
}

// Reverses ShowItemEvent, removing the sequence before the mole and the menu come back, and also
// resumes the Manager.
void UI::FinishItemEvent() {
    UIItemGet::Destroy();
    Manager* mg = Manager::instance;
    if (mg && mg->mole) mg->mole->running = true;
    Mole::Resume();
    SetBottomUIEnabled(true);
    SetPlusEnabled(true);
    Manager::Resume();
}

// ---- Guides ----------------------------------------------------------------

void UI::Guide(TouchEvent* lit, std::initializer_list<TouchEvent*> disabled) {
    // Puts the spotlight on one button and blocks the listed ones, so the player can only follow
    // the guide. The blocked buttons stay off until the first-use step of the lit button enables
    // them.
    SetButtonActive(lit, true);
    if (lit) Common::IrisOut::Focus(lit->gameObject(), {0.0f, 0.0f});
    for (TouchEvent* b : disabled)
        if (b) b->SetEnabled(false);
    // Enabled again after the loop, so the lit button stays touchable even if it is also in the
    // list.
    if (lit) lit->SetEnabled(true);
    Manager::SetUI();
    SoundManager::PlaySe(SoundManager::SeType::Notify_0);
}

// The lists grow along the order status, item, clothes, map, bonus: each guide blocks the plus
// button and the buttons before its own. A change here needs the same change in the matching touch
// handler.
void UI::SetGuideStatus() {
    if (UI* ui = instance) ui->Guide(ui->b_status.get(), {ui->b_plus.get()});
}
void UI::SetGuideItem() {
    if (UI* ui = instance) ui->Guide(ui->b_item.get(), {ui->b_plus.get(), ui->b_status.get()});
}
void UI::SetGuideClothes() {
    if (UI* ui = instance) ui->Guide(ui->b_clothes.get(), {ui->b_plus.get(), ui->b_status.get(), ui->b_item.get()});
}
void UI::SetGuideMap() {
    if (UI* ui = instance)
        ui->Guide(ui->b_map.get(), {ui->b_plus.get(), ui->b_status.get(), ui->b_item.get(), ui->b_clothes.get()});
}
void UI::SetGuideBonus() {
    if (UI* ui = instance)
        ui->Guide(ui->b_daily_bonus.get(), {ui->b_plus.get(), ui->b_status.get(), ui->b_item.get(),
                                            ui->b_clothes.get(), ui->b_map.get()});
}

// ---- Accessors -------------------------------------------------------------

engine::Camera* UI::UICamera() { return instance ? instance->camera_ui.get() : nullptr; }
UIStomach* UI::GetStomach() { return instance ? instance->ui_stomach.get() : nullptr; }
// Null without a UI or without the button, so callers have to check the result.
engine::Object* UI::GetButtonItem() { return instance && instance->b_item ? instance->b_item->gameObject() : nullptr; }

namespace {
// Takes a handle by value because the object may be destroyed between the two steps; it is checked
// again before shrinking back.
engine::Routine BounceItemButton(engine::Handle<engine::Object> t) {
    co_await Utils::Scalling(t.get(), 1.0f, 1.2f, 0.01f, 0.1f, nullptr);
    if (t) co_await Utils::Scalling(t.get(), 1.2f, 1.0f, 0.01f, 0.1f, nullptr);
}
}  // namespace

void UI::ScallingButtonitem() {
    // A non-null button implies that the instance exists, so it is used without another check.
    if (engine::Object* b = GetButtonItem()) instance->StartCoroutine(BounceItemButton(engine::Handle<engine::Object>(b)));
}

// ---- Fades -----------------------------------------------------------------

engine::Routine UI::Fade(float from, float to, float time) {
    // Counts unscaled time, so a fade goes on while game time is slowed or stopped.
    float elapsed = 0.0f;
    while (elapsed < time) {
        elapsed += engine::Time::unscaledDeltaTime();
        // The film is looked up on every frame because the UI may go away during the fade. From 0
        // to 1 over 0.5 seconds, the alpha is 0.25 after 0.125 seconds; the clamp stops the last
        // frame from overshooting.
        if (instance && instance->ui_film)
            instance->ui_film->color.a = from + (to - from) * std::clamp(elapsed / time, 0.0f, 1.0f);
        co_await engine::NextFrame{};
    }
    // Sets the exact end value. A time of zero skips the loop, and with it the division, and lands
    // here at once.
    if (instance && instance->ui_film) instance->ui_film->color.a = to;
}

engine::Routine UI::FadeOut(float t) {
    // The film object may be inactive, and it stays active and opaque after the fade.
    if (instance && instance->ui_film) instance->ui_film->gameObject()->SetActive(true);
    co_await Fade(0.0f, 1.0f, t);
}

// ---- Exception panel -------------------------------------------------------

namespace {
// Breaks each line of `text` to `width` local units of the label.
std::string WrapTo(const engine::TextMesh& tm, const std::string& text, float width) {
    // Turns the width into the units the text measure works in: with characterSize 1 one unit is
    // 0.1, so a width of 7 becomes 70. Sizes of zero or less return the text unwrapped.
    float unit = tm.characterSize / 10.0f;
    if (unit <= 0.0f || width <= 0.0f) return text;
    float px = width / unit;
    std::string out, line;
    size_t start = 0;
    // The bound includes the end of the text, so a trailing newline still yields its empty last
    // line.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        auto parts = engine::TextMeasure::WrapWords(line, tm.font, static_cast<float>(tm.fontSize), px);
        // Keeps blank lines, such as the one between message and stack trace.
        if (parts.empty()) parts.push_back("");
        for (size_t i = 0; i < parts.size(); ++i) {
            // Adds a newline before every part but the very first. The test on start covers text
            // that begins with a blank line, where out is still empty at the second line.
            if (!out.empty() || i > 0 || start > 0) out += '\n';
            out += parts[i];
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}
}  // namespace

void UI::ReceivedLogMsg(const std::string& logStr, const std::string& stackTrace, engine::LogLevel type) {
    // Only the first exception is shown. The mark is set before the panel is filled, so an
    // exception logged during that work returns here instead of recursing.
    if (type != engine::LogLevel::Exception || exception) return;
    exception = true;
    if (exception_t) exception_t->SetActive(true);
    std::string text = logStr + "\n\n" + stackTrace + "\n";
    if (exception_text) {
        // The label wraps to the width of the view it is seen through.
        engine::Camera* cam = camera_ui ? camera_ui.get() : engine::Camera::main();
        // The full view width less a margin of 0.5: a half width of 4 gives 7.5. Without a camera
        // 7 is used.
        float width = cam ? cam->halfWidth() * 2.0f - 0.5f : 7.0f;
        // Dividing by the label's scale turns the world width into local units, so 7.5 at scale
        // 0.5 becomes 15. The lower bound prevents a division by zero.
        float sx = std::max(exception_text->lossyScale().x, 1e-6f);
        if (auto* ct = exception_text->GetComponent<CustomText>()) {
            // A CustomText is given the width and takes the raw text; a plain TextMesh gets text
            // already broken into lines by WrapTo.
            ct->Init();
            ct->valid_area = true;
            ct->valid_width = width / sx;
            ct->SetText(text, -1);
        } else if (auto* tm = exception_text->GetComponent<engine::TextMesh>()) {
            tm->text = WrapTo(*tm, text, width / sx);
        }
    }
    Manager::Pause();
}

// ---- Summary ---------------------------------------------------------------

void UI::AddSummary(nlohmann::json& j) {
    // The message shown (its page's first line, tags removed), the world's
    // bubbles and panels that are not under the centre anchor, the loop's state.
    std::string page = engine::TextMeasure::PlainText(Common::Message::Page());
    // JSON null when no message is shown. A page without a newline is written whole, as the search
    // then returns npos.
    j["message"] = page.empty() ? nlohmann::json() : nlohmann::json(page.substr(0, page.find('\n')));
    j["message_template"] = Common::Message::TemplateName();
    // Null without a bubble, otherwise a name chosen by its kind.
    j["bubble"] = !ErrorMsg::Exist() ? nlohmann::json()
                  : ErrorMsg::instance->kind == ErrorMsg::Kind::Obstacle ? nlohmann::json("msg_obstacles")
                                                                         : nlohmann::json("msg_digging");
    j["cond"] = Hindrance::cond.has_value();
    j["iris"] = Common::IrisOut::Exist();
    // False when there is no instance, so the key is present either way.
    j["exception"] = instance && instance->exception;
    j["screen_mode"] = Manager::instance && Manager::instance->ui_mode;
    j["paused"] = Manager::instance && !Manager::instance->running;
}

MOLE_COMPONENT(UI);
