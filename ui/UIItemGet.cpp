/*
 * Drives the screen for a found item, from the closed capsule to taking the item or leaving it.
 * The step field is the state machine: Showing, Swaying, Price, Broken and Closed, with NotEnough
 * and Video as detours back to Price, and handlers return early when the step does not fit.
 * Animation clips push it forward through OnClipEvent, taps through the listeners bound in Init.
 * The price is checked when the capsule is opened but paid only when the item is taken. One screen
 * exists at a time, held in the static instance handle, and callbacks hold handles because they
 * may outlive it.
 */
#include "ui/UIItemGet.h"

#include <algorithm>

#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/TouchEvent.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/World.h"
#include "media/DisplayManager.h"
#include "media/SoundManager.h"
#include "media/SpriteAsset.h"
#include "ui/CustomText.h"
#include "ui/Message.h"
#include "ui/Method.h"
#include "ui/Number.h"
#include "ui/Paper.h"
#include "ui/PromptAcorn.h"
#include "ui/UI.h"
#include "ui/UIAcorn.h"
#include "ui/UIGetItemObject.h"
#include "ui/UIPurchaseAcorn.h"
#include "world/Mole.h"

engine::Handle<UIItemGet> UIItemGet::instance;

namespace {
using Se = SoundManager::SeType;

// The one-second wait before the all-items-found message.
engine::RoutineId completing;

const engine::Color PriceShort{0.835f, 0.0f, 0.0f, 1.0f};

// ---- What the screen asks of the UI root and its dialogs ---------------------
engine::Object* UIRoot() { return UI::unit_C ? UI::unit_C.get() : UI::instance ? UI::instance->transform() : nullptr; }
void Confetti() {
    if (UI::unit_C) Paper::Show(UI::unit_C.get(), {0.0f, -1.0f}, 0.1f, 500);
}

void PromptCreate(UIItemGet* owner, engine::Vec2 pos) {
    // The prompt's callbacks test this handle, so a tap that comes after the screen is gone does
    // nothing.
    engine::Handle<UIItemGet> self(owner);
    Common::PromptAcorn::Create(owner, owner->transform(), pos,
                                [self] { if (self) self->ShowPuchaseAcorn(); },
                                [self] { if (self) self->OnClosePromptAcorn(); });
}
void PromptSetActive(bool on) { Common::PromptAcorn::SetActive(on); }
void PromptDispose() { Common::PromptAcorn::Dispose(); }
bool PromptExist() { return Common::PromptAcorn::Exist(); }
// The acorns-for-a-video screen; it calls `on_close` and then, while this
// screen exists, `refresh` when it closes (at once when it cannot open).
void OpenPurchase(std::function<void()> on_close, std::function<void()> refresh) {
    UIPurchaseAcorn::Set(std::move(on_close), std::move(refresh));
}

// A missing child is logged, while a child without a TouchEvent gives null silently. Callers
// therefore test the result before use.
TouchEvent* Receiver(engine::Object* root, const char* path) {
    engine::Object* o = root->Find(path);
    if (!o) {
        Utils::Warning(std::string("UIItemGet: no child \"") + path + "\"");
        return nullptr;
    }
    return o->GetComponent<TouchEvent>();
}
// The label is initialised here, before any caller sets its text. Both a missing child and a child
// without a CustomText end in the same warning and a null result.
CustomText* Label(engine::Object* root, const char* path) {
    engine::Object* o = root->Find(path);
    CustomText* t = o ? o->GetComponent<CustomText>() : nullptr;
    if (t) t->Init();
    else Utils::Warning(std::string("UIItemGet: no label \"") + path + "\"");
    return t;
}
template <typename F>
void Bind(TouchEvent* e, F fn) {
    if (!e) return;
    // Old listeners go first, so binding again replaces the action. SetAcornNumber relies on this:
    // it rebinds the capsule after every price refresh, and one tap must not fire twice.
    e->ClickUp.RemoveAllListeners();
    e->ClickUp.AddListener(fn);
}
bool IsJa(Data* d) { return d && d->settings.lang == Data::Lang::Ja; }
}  // namespace

// Returns the open screen when there is one, even if it shows another item, so the caller must not
// assume that the result displays item_type. Null means that nothing was opened.
UIItemGet* UIItemGet::Create(engine::Object* parent, Manager* m, Item::Type item_type) {
    if (instance) {
        Utils::Warning("UIItemGet: a screen is already open");
        return instance.get();
    }
    if (item_type == Item::Type::None || static_cast<int>(item_type) >= Item::Count) {
        // Nothing to show: the event ends at once, so the mole does not stay stopped.
        Utils::Warning("UIItemGet: no item to show");
        UI::FinishItemEvent();
        return nullptr;
    }
    engine::Object* o = engine::Content::Instantiate("Prefab/item_get", parent ? parent : UIRoot());
    UIItemGet* screen = o ? o->GetComponent<UIItemGet>() : nullptr;
    if (!screen) {
        Utils::Error("UIItemGet: the template \"Prefab/item_get\" did not load");
        if (o) engine::World::Destroy(o);
        return nullptr;
    }
    // Set before Init, because Init calls SetAcornNumber, which finds the screen through instance.
    // In the other order the price would stay blank and the capsule would have no tap action.
    instance = screen;
    screen->Init(m, item_type);
    return screen;
}

void UIItemGet::Init(Manager* m, Item::Type item_type) {
    data = m && m->data ? m->data : DataHolder::Get();
    type = item_type;
    step = Step::Showing;
    engine::Object* root = transform();
    anim = GetComponent<engine::Animation>();
    Utils::Play(anim.get(), "capsule_show", 1.0f, 0.0f);

    engine::Handle<UIItemGet> self(this);
    // Wraps a member function in a listener that first checks that the screen still exists, so the
    // bindings below need no check of their own.
    auto call = [self](void (UIItemGet::*fn)()) {
        return [self, fn] {
            if (self) (self.get()->*fn)();
        };
    };

    // 2. The item's picture; its tap takes the item.
    if (engine::Object* item = root->Find("item")) {
        object_item = item->GetComponent<engine::SpriteRenderer>();
        const std::string pic = SpriteAsset::GetItem(type);
        if (object_item) object_item->sprite = pic;
        if (engine::Object* sh = item->Find("shadow"))
            if (auto* sr = sh->GetComponent<engine::SpriteRenderer>()) sr->sprite = pic;
        Bind(item->GetComponent<TouchEvent>(), call(&UIItemGet::OnTouchItem));
        // Stays hidden until the clip event RevealItem or OpenedCapsule; ForceClose also reads
        // this visibility to tell whether the item can be taken.
        item->SetActive(false);
    }
    // 3. Capsule and message panel wait for their clips. A tap on the panel takes
    // the item as the picture does, so the item can never be dropped by it.
    capsule = Receiver(root, "capsule");
    message = Receiver(root, "message");
    if (capsule) capsule->SetEnabled(false);
    if (message) {
        message->SetEnabled(false);
        Bind(message.get(), call(&UIItemGet::OnTouchItem));
    }
    // 4. The found sentence.
    const bool is_clothes = Item::IsClothes(type);
    desc = Label(root, "message/desc");
    if (desc) {
        desc->SetLineSpacing(IsJa(data) ? 1.0f : 0.8f);
        desc->SetText(is_clothes ? TextAsset::GetFindClothes() : TextAsset::GetFindItem());
    }
    clothes = root->Find("message/clothes");
    if (clothes) clothes->SetActive(is_clothes);
    // 5.
    StartCoroutine(RotateAfterglow());
    // 6. The price panel.
    acorn_info = root->Find("acorn_info");
    if (acorn_info) {
        acorn_info_text = Label(root, "acorn_info/label");
        if (acorn_info_text) acorn_info_text->SetText(TextAsset::GetNeedAcorn());
        CustomText* attention = Label(root, "acorn_info/attention");
        engine::Object* area = root->Find("acorn_info/attention_area");
        if (attention) {
            attention->SetText(TextAsset::GetWord(TextAsset::Word::AttentionAcorn));
            const bool ja = IsJa(data);
            Utils::SetLocalPositionY(attention->transform(), ja ? AttentionYJa : AttentionY);
            const engine::Vec2 size = attention->GetTextSize();
            auto* bg = area ? area->GetComponent<engine::SpriteRenderer>() : nullptr;
            if (bg) {
                // The background follows the measured text plus a margin by language: a text of
                // 4.0 by 0.5 gets 4.5 by 0.7 in Japanese and 4.3 by 0.6 otherwise.
                bg->size = {size.x + (ja ? 0.5f : 0.3f), size.y + (ja ? 0.2f : 0.1f)};
                Utils::SetLocalPositionY(area, ja ? AttentionYJa : AttentionY);
            }
            // Text and background drop by the same 0.1, so they stay aligned.
            if (attention->line_count > 0) {
                Utils::SetLocalPositionY(attention->transform(), attention->transform()->localPosition().y - 0.1f);
                if (area) Utils::SetLocalPositionY(area, area->localPosition().y - 0.1f);
            }
        }
        // 7. Rarity and price.
        if (engine::Object* r = root->Find("acorn_info/rare")) {
            rare = r->GetComponent<engine::SpriteRenderer>();
            if (rare) rare->sprite = SpriteAsset::GetRare(Item::GetRare(type));
            r->SetActive(false);
        }
        if (engine::Object* n = root->Find("acorn_info/number")) {
            acorn_num = n->GetComponent<Number>();
            if (acorn_num) acorn_num->Init();
        }
        // 8. Take and leave.
        b_get = Receiver(root, "acorn_info/b_get");
        b_cancel = Receiver(root, "acorn_info/b_cancel");
        Bind(b_get.get(), call(&UIItemGet::OnGet));
        Bind(b_cancel.get(), call(&UIItemGet::OnCancel));
        if (CustomText* t = Label(root, "acorn_info/b_get/button/text")) t->SetText(TextAsset::GetWord(TextAsset::Word::GetItem));
        if (CustomText* t = Label(root, "acorn_info/b_cancel/button/text"))
            t->SetText(TextAsset::GetWord(TextAsset::Word::SkipItem));
        // Hidden only after its labels and buttons are wired; ShowAcornPrompt brings it up later.
        acorn_info->SetActive(false);
    }
    // Must follow the capsule and number look-ups above, since it fills the number and chooses
    // what a tap on the capsule does.
    SetAcornNumber();
    // 9.
    UI::SetPlusEnabled(false);
    SoundManager::PlaySe(Se::Notify_0);
    DisplayManager::SetMainCamBlur(true);
}

// Works on whatever instance holds and can be called with no screen open; the blur is switched off
// in either case.
void UIItemGet::Destroy() {
    DisplayManager::SetMainCamBlur(false);
    if (UIItemGet* s = instance.get()) engine::World::Destroy(s->gameObject());
    instance = nullptr;
}

bool UIItemGet::Exist() { return static_cast<bool>(instance); }

Item::Type UIItemGet::ShownItem() { return instance ? instance->type : Item::Type::None; }

// Returns true when the key has been used up. On the price panel it acts as leaving the item; once
// the picture is visible it acts as taking it, because by then the capsule is broken and the price
// already accepted.
bool UIItemGet::ForceClose() {
    UIItemGet* s = instance.get();
    if (!s) return false;
    if (s->acorn_info && s->acorn_info->activeInHierarchy()) {
        s->OnCancel();
        return true;
    }
    if (s->object_item && s->object_item->gameObject()->activeInHierarchy()) {
        s->OnTouchItem();
        return true;
    }
    // The prompt and the video screen answer the key themselves.
    if (s->step == Step::NotEnough || s->step == Step::Video || PromptExist()) return false;
    // Flying in, swaying or breaking: the key is used up here, so it never
    // reaches the quit at the end of the chain while the item is in hand.
    return true;
}

// Runs at set-up and again after the video screen, when the balance may have changed. A price of
// 30 with 20 acorns is drawn in the short colour, with exactly 30 in the default one. The
// capsule's tap depends on the price too: an item that costs something leads to the price panel, a
// free one goes straight to OnGet.
void UIItemGet::SetAcornNumber() {
    UIItemGet* s = instance.get();
    if (!s) return;
    const int price = Item::GetAcornCount(s->type);
    if (Number* n = s->acorn_num.get()) {
        n->Set(price);
        const int balance = s->data ? s->data->GetAcorn() : 0;
        if (price > 0 && balance < price) n->SetColor(PriceShort);
        else n->SetDefaultColor();
    }
    engine::Handle<UIItemGet> self(s);
    if (TouchEvent* c = s->capsule.get()) {
        if (price > 0) Bind(c, [self] { if (self) self->PushedCapsule(); });
        else Bind(c, [self] { if (self) self->OnGet(); });
    }
}

void UIItemGet::Sway() {
    // Only the end of the show clip may start the sway; a late or repeated clip event must not
    // throw a further step back to Swaying.
    if (step != Step::Showing) return;
    // Playing the sway stops the show clip where it ended.
    if (anim) anim->Play("capsule_sway");
    step = Step::Swaying;
    if (capsule) capsule->SetEnabled(true);
}

void UIItemGet::PushedCapsule() {
    if (step != Step::Swaying) return;
    if (capsule) capsule->SetEnabled(false);
    if (anim) anim->Stop();
    // Stopping the clip can leave the capsule tilted in mid-sway, so it is set upright by hand.
    if (capsule) capsule->transform()->SetLocalEulerZ(0.0f);
    if (message) message->gameObject()->SetActive(false);
    ShowAcornPrompt();
    SoundManager::PlaySe(Se::Notify_0);
}

void UIItemGet::ShowAcornPrompt() {
    // The refresh after the video screen also comes through here, so the whole screen is made
    // visible before its panel.
    transform()->SetActive(true);
    step = Step::Price;
    // Both buttons stay off until the panel has finished growing; the callback of the scaling
    // routine turns them on.
    if (b_get) b_get->SetEnabled(false);
    if (b_cancel) b_cancel->SetEnabled(false);
    if (!acorn_info) return;
    acorn_info->SetActive(true);
    // A pop-in still running from an earlier call would scale the same panel at the same time and
    // enable the buttons too early.
    Utils::StopCoroutine(this, pop_in);
    engine::Handle<UIItemGet> self(this);
    pop_in = StartCoroutine(Utils::Scalling(acorn_info.get(), 0.0f, 1.0f, 0.01f, 0.1f, [self] {
        if (!self) return;
        if (self->b_get) self->b_get->SetEnabled(true);
        if (self->b_cancel) self->b_cancel->SetEnabled(true);
    }));
}

void UIItemGet::OnGet() {
    // Two ways lead here: the capsule's tap for a free item, while Swaying, and the take button,
    // while on Price. Any other step is ignored, so a second tap cannot break the capsule twice.
    if (step != Step::Swaying && step != Step::Price) return;
    SoundManager::PlaySe(Se::Click_0);
    Utils::StopCoroutine(this, pop_in);
    if (acorn_info) acorn_info->SetActive(false);
    if (capsule) capsule->SetEnabled(false);
    const int price = Item::GetAcornCount(type);
    // Only a check, nothing is taken yet. A balance equal to the price passes: 30 acorns buy an
    // item of 30, while 29 lead to the prompt.
    if (data && data->GetAcorn() < price) {
        if (message) message->gameObject()->SetActive(false);
        step = Step::NotEnough;
        PromptCreate(this, {0.0f, -3.0f});
        PromptSetActive(true);
        return;
    }
    // From this step on OnTouchItem accepts a tap. The panel shown below still has its receiver
    // disabled until OpenedCapsule, so the item cannot be taken before the clip gets that far.
    step = Step::Broken;
    Utils::Play(anim.get(), "capsule_break", 1.0f, 0.0f);
    if (message) message->gameObject()->SetActive(true);
    if (desc) desc->SetText(TextAsset::GetItemMsg(type));
    SoundManager::PlaySe(Se::Open_0);
}

void UIItemGet::RevealItem() {
    if (object_item) object_item->gameObject()->SetActive(true);
}

void UIItemGet::OpenedCapsule() {
    RevealItem();
    if (message) message->SetEnabled(true);
}

void UIItemGet::PlaySound(int se) {
    // The number comes from a clip event, so its range is checked before it is cast to the enum.
    if (se < 0 || se >= static_cast<int>(Se::Max)) {
        Utils::Warning("UIItemGet: no sound effect " + std::to_string(se));
        return;
    }
    SoundManager::PlaySe(static_cast<Se>(se));
}

void UIItemGet::OnClosePromptAcorn() {
    PromptSetActive(false);
    // Back to the price panel and step Price, where the player can try again or leave the item.
    ShowAcornPrompt();
}

void UIItemGet::ShowPuchaseAcorn() {
    // Hiding and the step change come before OpenPurchase, which may call back at once when the
    // video screen cannot open. If they came afterwards, they would undo the showing done by
    // HidePuchaseAcorn and RefreshPrice.
    transform()->SetActive(false);
    step = Step::Video;
    SoundManager::PlaySe(Se::Click_0);
    engine::Handle<UIItemGet> self(this);
    OpenPurchase([self] { if (self) self->HidePuchaseAcorn(); }, [self] { if (self) self->RefreshPrice(); });
}

void UIItemGet::HidePuchaseAcorn() {
    transform()->SetActive(true);
    // Hiding the screen stopped its glow.
    StartCoroutine(RotateAfterglow());
    PromptSetActive(false);
    DisplayManager::SetMainCamBlur(true);
    Manager::SetUI();
    // The closed screen gave the plus button back: hidden again while this one shows.
    UI::SetPlusEnabled(false);
    SoundManager::PlaySe(Se::Msg_0);
}

// Called after HidePuchaseAcorn, so the screen is visible again. The colour is worked out from the
// new balance first, then the panel returns and the step moves from Video to Price.
void UIItemGet::RefreshPrice() {
    SetAcornNumber();
    ShowAcornPrompt();
}

void UIItemGet::OnTouchItem() {
    if (step != Step::Broken) return;
    // Data and type are copied to locals because PushedMessage ends the screen halfway through;
    // the code after it works with these copies and static calls and reads no member.
    Data* d = data;
    const Item::Type t = type;
    if (!d) return;
    // 1. Pay.
    const int price = Item::GetAcornCount(t);
    // Free items skip the payment.
    if (price >= 1) UIAcorn::Take(*d, price);
    // 2. Found.
    d->RemoveItem(t);
    d->AddItem(t);
    // 3. The screen ends.
    PushedMessage();
    PromptDispose();
    Manager::UnsetUI();
    // 4.
    if (Topology* topo = Topology::Instance()) topo->SetHindrance();
    UI::SetMapAttention();
    const bool is_clothes = Item::IsClothes(t);
    // Read once so that steps 5 and 7 agree. Their conditions are exact opposites: either the
    // picture flies to the item book, or the first outfit brings up the clothes message, never
    // both.
    const bool had_clothes = d->IsAcheved(Data::Key::GetClothes);
    // 5. The small picture flies to the item-book button.
    if (had_clothes || !is_clothes) UIGetItemObject::Create();
    // 6.
    if (!d->IsAcheved(Data::Key::GetFirstItem)) UI::SetGuideItem();
    // 7. The first clothes: the wardrobe's message and guide.
    if (!had_clothes && is_clothes) {
        if (Manager* m = Manager::instance; m && m->mole) m->mole->SetStay(1, 2);
        Common::Message::Show(TextAsset::GetMsg(TextAsset::Msg::GetClothes), {0.0f, -2.5f}, [] {
            UI::SetGuideClothes();
            Mole::Resume();
            Data::Flush();
        });
        // The mole stays paused until the message's callback resumes it.
        Mole::Pause();
    }
    // 8.
    FirstCompleted();
    Data::Flush();
}

void UIItemGet::OnCancel() {
    // Leaving is possible only from the price panel, before anything has been paid, so there is
    // nothing to give back. The type is copied first because PushedMessage ends the screen, and
    // ReappearItem then puts the item back.
    if (step != Step::Price) return;
    const Item::Type t = type;
    PushedMessage();
    PromptDispose();
    if (Topology* topo = Topology::Instance()) topo->ReappearItem(t);
    Manager::UnsetUI();
}

void UIItemGet::PushedMessage() {
    if (step == Step::Closed) return;
    // Set before FinishItemEvent, so that if closing leads back here the second call returns at
    // the top and the event ends once.
    step = Step::Closed;
    if (acorn_info) acorn_info->SetActive(false);
    if (message) message->SetEnabled(false);
    UI::FinishItemEvent();
    // Without a UI root the event still ends here.
    if (instance.get() == this) Destroy();
    SoundManager::PlaySe(Se::Msg_0);
}

engine::Routine UIItemGet::RotateAfterglow() {
    engine::Object* glow = transform()->Find("afterglow");
    if (!glow) co_return;
    engine::Handle<engine::Object> h(glow);
    engine::Handle<UIItemGet> self(this);
    // The angle grows by 0.1 per 0.02-second wait, at most about 5 per second. It is kept in a
    // member, so the glow goes on from the same angle when the routine is started again after the
    // video screen.
    while (h && self) {
        h->SetLocalEulerZ(glow_angle);
        co_await engine::WaitForSeconds(0.02f);
        // The screen may have been destroyed during the wait, so the handle is tested before the
        // member is touched.
        if (!self) co_return;
        glow_angle += 0.1f;
    }
}

// Links the clips' event names to methods; the strings must match those in the clips. An unknown
// name returns false, which tells the caller that it was not handled, and arg matters only to
// PlaySound.
bool UIItemGet::OnClipEvent(const std::string& name, int arg) {
    if (name == "Sway") Sway();
    else if (name == "OpenedCapsule") OpenedCapsule();
    else if (name == "RevealItem") RevealItem();
    else if (name == "PlaySound") PlaySound(arg);
    else return false;
    return true;
}

void UIItemGet::OnDestroy() {
    // Covers a screen destroyed by some other way than Destroy; the comparison keeps it from
    // clearing a handle that belongs to another screen.
    if (instance.get() == this) instance = nullptr;
}

void UIItemGet::FirstCompleted() {
    Data* data = DataHolder::Get();
    if (!data) return;
    // The key is set only in the message's callback, so until then this test alone would let a
    // second call through.
    if (data->IsAcheved(Data::Key::FirstCompleted) || !data->IsFirstCompleted()) return;
    Manager* m = Manager::instance;
    // Blocks a second start during the one-second wait. The routine runs on the Manager because
    // the item screen has already ended when OnTouchItem gets here.
    if (!m || engine::Scheduler::IsRunning(completing)) return;
    // These four settings are undone in two stages: the reservation and the touch lock when the
    // wait ends, the paused mole and the UI state when the message's callback runs. An early exit
    // added between them must restore all four.
    Common::Message::reserved = true;
    Manager::SetUI();
    Manager::DisabledTouch(true);
    Mole::Pause();
    completing = m->StartCoroutine(Utils::Delay(1.0f, [] {
        Common::Message::reserved = false;
        Manager::DisabledTouch(false);
        Confetti();
        Common::Message::Show(TextAsset::GetMsg(TextAsset::Msg::FirstCompleted), {0.0f, -2.5f}, [] {
            Common::Method::SetAchieved(Data::Key::FirstCompleted);
            Data::Flush();
            Mole::Resume();
            Manager::UnsetUI();
        });
    }));
}

MOLE_COMPONENT(UIItemGet);
