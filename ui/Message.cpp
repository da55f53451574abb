/*
 * Runs one message box at a time: an opening animation, a short wait before touches count, a page
 * per tap, then a closing animation and the caller's callback. `open_box` owns the box and
 * `instance` points to it, so both must be set and cleared together. Show goes through Adopt,
 * Build and ShowPage; Tap either turns the page or starts the closing that ends in Close. Delayed
 * callbacks hold the box's serial instead of a pointer, and do nothing once another box has taken
 * its place.
 */
#include "ui/Message.h"

#include <algorithm>

#include "core/Layer.h"
#include "core/Manager.h"
#include "core/TouchEvent.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "media/SoundManager.h"
#include "media/SpriteAsset.h"
#include "texts/TextAsset.h"
#include "ui/Common.h"
#include "ui/CustomText.h"
#include "ui/UI.h"


namespace Common {

// ---- Message box ---------------------------------------------------------

const std::array<float, 15> Message::PicY{-2.3f, -2.3f, -2.3f, -2.3f, -2.3f, -2.3f, -2.3f, -1.5f,
                                          -1.5f, -1.5f, -1.5f, -1.5f, -1.5f, -1.5f, -1.4f};
namespace {
uint64_t next_serial = 0;
std::unique_ptr<Message> open_box;
}  // namespace

// Indexed by Picture, like PicY: Parameter_0 is 7 and gets height 4.8 with its picture at -1.5.
// SetPicture checks only against Max, so a picture added before Max needs an entry in both tables.
const std::array<float, 15> Message::BgH{6.3f, 6.3f, 6.3f,  6.3f,  6.3f,  6.3f,  6.3f, 4.8f,
                                         4.75f, 4.75f, 4.75f, 4.75f, 4.75f, 4.75f, 4.7f};

Message* Message::instance = nullptr;
bool Message::reserved = false;

// Virtual, because `open_box` may own a MessageCar through a Message pointer.
Message::~Message() = default;

bool Message::Exist() { return IsOpen() || reserved; }

std::string Message::Page() {
    if (!IsOpen() || instance->str.empty()) return {};
    int k = std::clamp(instance->index, 0, static_cast<int>(instance->str.size()) - 1);
    return instance->str[k];
}

const std::string& Message::TemplateName() {
    // A static empty text, so that the returned reference stays valid when no box is open.
    static const std::string none;
    return IsOpen() ? instance->template_name : none;
}

void Message::ResetForTests() {
    open_box.reset();
    instance = nullptr;
    reserved = false;
}

void Message::RemoveOpen() {
    if (!open_box) return;
    // Replaced at once: its routines stop with its object and its callback never runs.
    if (open_box->root) {
        if (open_box->touch) open_box->touch->StopAllCoroutines();
        engine::World::Destroy(open_box->root.get());
    }
    open_box.reset();
    instance = nullptr;
}

// Ownership moves here before Build runs, because Build's callbacks and IsOpen find the box
// through `instance`.
void Message::Adopt(std::unique_ptr<Message> box) {
    open_box = std::move(box);
    instance = open_box.get();
}

// Returns false only when the template cannot be copied. After true the root is set, but text,
// touch, picture and background may each be null if the template lacks them, so later code tests
// them.
bool Message::Build(const std::string& tpl, engine::Vec2 pos) {
    template_name = tpl;
    serial = ++next_serial;
    engine::Object* r = Copy(tpl, CenterAnchor());
    if (!r) return false;
    root = r;
    Utils::SetPosition(r, pos);
    text = r->Find("text");
    touch = r->GetComponent<TouchEvent>();
    if (touch) {
        uint64_t s = serial;
        touch->ClickUp.AddListener([s] {
            if (instance && instance->serial == s) instance->Tap();
        });
        // Touches stay off during the opening; EnableLater turns them on after it.
        touch->SetEnabled(false);
    }
    if (engine::Object* p = r->Find("pic")) {
        picture = p->GetComponent<engine::SpriteRenderer>();
        p->SetActive(false);
    }
    if (engine::Object* b = r->Find("bg")) bg = b->GetComponent<engine::SpriteRenderer>();
    // Read before a picture can change the height, because SetPicture goes back to this value for
    // a page without one.
    default_bg_h = SpriteHeight(bg.get());
    index = 0;
    // Paired with Manager::UnsetUI in Close.
    Manager::SetUI();
    Animate(0.0f, 1.0f, nullptr);
    SoundManager::PlaySe(SoundManager::SeType::Msg_0);
    return true;
}

// Stops a pending wait as well as a running scaling, so that a wait left from the page before
// cannot enable touches in the middle of this animation. When the scaling ends, `done` runs; with
// no `done`, the wait for touches begins.
void Message::Animate(float from, float to, std::function<void()> done) {
    if (!touch || !root) return;
    Utils::StopCoroutine(touch.get(), anim);
    Utils::StopCoroutine(touch.get(), wait);
    uint64_t s = serial;
    anim = touch->StartCoroutine(Utils::Scalling(root.get(), from, to, 0.01f, 0.1f, [s, done] {
        if (!instance || instance->serial != s) return;
        // Cleared before `done` runs, since on closing `done` destroys the box and its members
        // must not be used afterwards.
        instance->anim = {};
        if (done) done();
        else instance->EnableLater();
    }));
}

void Message::EnableLater() {
    if (!touch) return;
    uint64_t s = serial;
    wait = touch->StartCoroutine(Utils::Delay(0.6f, [s] {
        if (!instance || instance->serial != s || instance->closing) return;
        instance->wait = {};
        if (instance->touch) instance->touch->SetEnabled(true);
    }));
}

void Message::ShowPage(int k) {
    // An index out of range, which includes page 0 of an empty list, leaves the label as it is.
    if (k < 0 || k >= static_cast<int>(str.size())) return;
    SetLabel(text.get(), str[k], JaSpacing(1.1f, 0.8f));
}

// None, or a value from Max up, restores the plain layout: text at 0, picture hidden, background
// at the template's height. A real picture lifts the text to 0.3 and takes its position and
// background height from the tables.
void Message::SetPicture(Picture type) {
    if (type == Picture::None || static_cast<int>(type) >= static_cast<int>(Picture::Max)) {
        if (text) Utils::SetLocalPositionY(text.get(), 0.0f);
        if (picture) picture->gameObject()->SetActive(false);
        SetSpriteHeight(bg.get(), default_bg_h);
        return;
    }
    int i = static_cast<int>(type);
    if (text) Utils::SetLocalPositionY(text.get(), 0.3f);
    if (picture) {
        picture->gameObject()->SetActive(true);
        picture->sprite = SpriteAsset::GetMessagePicture(type);
        Utils::SetLocalPositionY(picture->gameObject(), PicY[i]);
    }
    SetSpriteHeight(bg.get(), BgH[i]);
}

void Message::Show(const std::vector<std::string>& pages, engine::Vec2 pos, std::function<void()> a,
                   const std::vector<Picture>& pics) {
    RemoveOpen();
    // A reservation ends here, since from now on the box itself makes Exist true.
    reserved = false;
    auto box = std::make_unique<Message>();
    Message* m = box.get();
    Adopt(std::move(box));
    if (!m->Build("Prefab/ui_message", pos)) {
        // The failed box is gone before the callback runs, so the callback may open a box of its
        // own.
        open_box.reset();
        instance = nullptr;
        if (a) a();
        return;
    }
    m->str = pages;
    m->action = std::move(a);
    m->pictures = pics;
    m->ShowPage(0);
    UI::SetBottomUIEnabled(false);
    UI::SetPlusEnabled(false);
    m->picture_index = 0;
    if (!m->pictures.empty()) {
        // Holds the next picture, not the current one. With three pages and two pictures, page 0
        // shows picture 0, the first tap shows picture 1 and sets this to 2, and the second tap
        // finds none left, so picture 1 stays for the last page.
        m->picture_index = 1;
        m->SetPicture(m->pictures[0]);
    }
}

void Message::SetUIFront() {
    if (!IsOpen()) return;
    engine::Object* r = instance->root.get();
    engine::Vec3 p = r->localPosition();
    r->SetLocalPosition({p.x, p.y, -5.0f});
    if (instance->bg) {
        instance->bg->SetSortingLayerId(Layer::SL_UIFront);
        // Background, picture and text share one sorting layer from here on, and the orders 2000,
        // 2001 and 2002 stack them in that sequence.
        instance->bg->sortingOrder = 2000;
    }
    if (instance->picture) {
        instance->picture->SetSortingLayerId(Layer::SL_UIFront);
        instance->picture->sortingOrder = 2001;
    }
    if (instance->text) {
        // Through the label, which keeps its layer when it starts or is set again.
        if (auto* ct = instance->text->GetComponent<CustomText>()) {
            ct->Init();
            ct->SetSortingLayer(Layer::SL_UIFront);
        }
        if (auto* tm = instance->text->GetComponent<engine::TextMesh>()) {
            tm->SetSortingLayerId(Layer::SL_UIFront);
            tm->sortingOrder = 2002;
        }
    }
}

// One call is one tap, so a box with further pages turns a page instead of closing. The result is
// true even when the box is already closing and the tap is ignored.
bool Message::ForceClose() {
    if (!IsOpen()) return false;
    instance->Tap();
    return true;
}

void Message::Tap() {
    // ForceClose gets here even while touches are off, so this flag is what keeps a second closing
    // from starting.
    if (closing) return;
    if (touch) touch->SetEnabled(false);
    // The cast to int matters for an empty list: 0 < -1 is false and the first tap closes the box,
    // whereas an unsigned size minus one would wrap to a huge number.
    if (index < static_cast<int>(str.size()) - 1) {
        ++index;
        ShowPage(index);
        if (!pictures.empty() && picture_index < static_cast<int>(pictures.size())) {
            SetPicture(pictures[picture_index]);
            ++picture_index;
        }
        // Passing no `done` makes Animate end in EnableLater, which turns touches back on for the
        // new page.
        Animate(0.5f, 1.0f, nullptr);
        SoundManager::PlaySe(SoundManager::SeType::Msg_0);
        return;
    }
    closing = true;
    uint64_t s = serial;
    Animate(1.0f, 0.0f, [s] {
        if (instance && instance->serial == s) instance->Close();
    });
}

void Message::Close() {
    // What the callback needs leaves the box before the box goes.
    std::unique_ptr<Message> self = std::move(open_box);
    std::function<void()> a = std::move(self->action);
    self->action = nullptr;
    if (self->root) engine::World::Destroy(self->root.get());
    instance = nullptr;
    UI::SetBottomUIEnabled(true);
    UI::SetPlusEnabled(true);
    Manager::UnsetUI();
    // Runs last, because the callback may show the next box: if the interface were enabled after
    // it, that box's own disabling would be undone.
    if (a) a();
}

}  // namespace Common
