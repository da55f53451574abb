#include "ui/Common.h"

#include <algorithm>

#include "core/DataHolder.h"
#include "core/Layer.h"
#include "core/Manager.h"
#include "core/TouchEvent.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "texts/TextAsset.h"
#include "ui/CustomText.h"
#include "ui/Number.h"
#include "town/Hindrance.h"
#include "ui/ErrorMsg.h"
#include "ui/SoundManager.h"
#include "ui/SpriteAsset.h"
#include "ui/UI.h"
#include "ui/UIItemGet.h"
#include "ui/UIPurchaseAcorn.h"
#include "world/Topology.h"

namespace Common {

namespace {
engine::Object* CenterAnchor() {
    if (UI::unit_C) return UI::unit_C.get();
    return UI::instance ? UI::instance->transform() : nullptr;
}

float JaSpacing(float ja, float other) {
    Data* d = DataHolder::Get();
    return d && d->settings.lang == Data::Lang::Ja ? ja : other;
}

engine::Object* Copy(const std::string& path, engine::Object* parent) {
    engine::Object* o = engine::Content::Instantiate(path, parent);
    if (!o) engine::Log::Warning("missing template " + path);
    return o;
}

void SetSpriteHeight(engine::SpriteRenderer* sr, float h) {
    if (!sr) return;
    engine::Vec2 s = sr->size;
    if (s.x == 0.0f && s.y == 0.0f) {
        if (const engine::SpriteDef* def = engine::Sprites::Find(sr->sprite)) s = def->size;
    }
    sr->size = {s.x, h};
}

float SpriteHeight(engine::SpriteRenderer* sr) {
    if (!sr) return 0.0f;
    if (sr->size.y != 0.0f) return sr->size.y;
    const engine::SpriteDef* def = engine::Sprites::Find(sr->sprite);
    return def ? def->size.y : 0.0f;
}

uint64_t next_serial = 0;
std::unique_ptr<Message> open_box;
}  // namespace

void SetLabel(engine::Object* label, const std::string& text, float line_spacing) {
    if (!label) return;
    if (auto* ct = label->GetComponent<CustomText>()) {
        ct->Init();
        if (line_spacing > 0.0f) ct->SetLineSpacing(line_spacing);
        ct->SetText(text, -1);
        return;
    }
    if (auto* tm = label->GetComponent<engine::TextMesh>()) {
        tm->text = text;
        if (line_spacing > 0.0f) tm->lineSpacing = line_spacing;
    }
}

void SetNumber(engine::Object* number, int value) {
    if (!number) return;
    if (auto* n = number->GetComponent<Number>()) {
        n->Init();
        n->Set(value);
    } else {
        SetLabel(number, std::to_string(value));
    }
}

engine::RoutineId PopIn(engine::Component* owner, engine::Object* t, std::function<void()> done) {
    if (!owner || !t) return {};
    return owner->StartCoroutine(Utils::Scalling(t, 0.0f, 1.0f, 0.01f, 0.1f, std::move(done)));
}

// ---- Message box ---------------------------------------------------------

const std::array<float, 15> Message::PicY{-2.3f, -2.3f, -2.3f, -2.3f, -2.3f, -2.3f, -2.3f, -1.5f,
                                          -1.5f, -1.5f, -1.5f, -1.5f, -1.5f, -1.5f, -1.4f};
const std::array<float, 15> Message::BgH{6.3f, 6.3f, 6.3f,  6.3f,  6.3f,  6.3f,  6.3f, 4.8f,
                                         4.75f, 4.75f, 4.75f, 4.75f, 4.75f, 4.75f, 4.7f};

Message* Message::instance = nullptr;
bool Message::reserved = false;

Message::~Message() = default;

bool Message::Exist() { return IsOpen() || reserved; }

std::string Message::Page() {
    if (!IsOpen() || instance->str.empty()) return {};
    int k = std::clamp(instance->index, 0, static_cast<int>(instance->str.size()) - 1);
    return instance->str[k];
}

const std::string& Message::TemplateName() {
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

void Message::Adopt(std::unique_ptr<Message> box) {
    open_box = std::move(box);
    instance = open_box.get();
}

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
        touch->SetEnabled(false);
    }
    if (engine::Object* p = r->Find("pic")) {
        picture = p->GetComponent<engine::SpriteRenderer>();
        p->SetActive(false);
    }
    if (engine::Object* b = r->Find("bg")) bg = b->GetComponent<engine::SpriteRenderer>();
    default_bg_h = SpriteHeight(bg.get());
    index = 0;
    Manager::SetUI();
    Animate(0.0f, 1.0f, nullptr);
    SoundManager::PlaySe(SoundManager::SeType::Msg_0);
    return true;
}

void Message::Animate(float from, float to, std::function<void()> done) {
    if (!touch || !root) return;
    Utils::StopCoroutine(touch.get(), anim);
    Utils::StopCoroutine(touch.get(), wait);
    uint64_t s = serial;
    anim = touch->StartCoroutine(Utils::Scalling(root.get(), from, to, 0.01f, 0.1f, [s, done] {
        if (!instance || instance->serial != s) return;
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
    if (k < 0 || k >= static_cast<int>(str.size())) return;
    SetLabel(text.get(), str[k], JaSpacing(1.1f, 0.8f));
}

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
    reserved = false;
    auto box = std::make_unique<Message>();
    Message* m = box.get();
    Adopt(std::move(box));
    if (!m->Build("Prefab/ui_message", pos)) {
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

bool Message::ForceClose() {
    if (!IsOpen()) return false;
    instance->Tap();
    return true;
}

void Message::Tap() {
    if (closing) return;
    if (touch) touch->SetEnabled(false);
    if (index < static_cast<int>(str.size()) - 1) {
        ++index;
        ShowPage(index);
        if (!pictures.empty() && picture_index < static_cast<int>(pictures.size())) {
            SetPicture(pictures[picture_index]);
            ++picture_index;
        }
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
    if (a) a();
}

void MessageCar::Show() {
    if (Message::IsOpen()) return;
    auto box = std::make_unique<MessageCar>();
    MessageCar* m = box.get();
    Adopt(std::move(box));
    if (!m->Build("Prefab/ui_message_car", {0.0f, 5.0f})) {
        open_box.reset();
        instance = nullptr;
        return;
    }
    m->action = [] { Method::SetAchieved(Data::Key::AttentionRoad); };
    m->str = TextAsset::GetMsg(TextAsset::Msg::AttentionRoad);
    m->ShowPage(0);
    UI::SetBottomUIEnabled(false);
    UI::SetPlusEnabled(false);
    m->text_safe = m->root->Find("safe/text");
    m->text_unsafe = m->root->Find("unsafe/text");
    SetLabel(m->text_safe.get(), TextAsset::GetWord(TextAsset::Word::Safe));
    SetLabel(m->text_unsafe.get(), TextAsset::GetWord(TextAsset::Word::Unsafe));
}

// ---- Review request --------------------------------------------------------

std::unique_ptr<Review> Review::instance;

void Review::Show() {
    if (Exist()) return;
    engine::Object* r = Copy("Prefab/ui_review", CenterAnchor());
    if (!r) return;
    instance = std::make_unique<Review>();
    Review* v = instance.get();
    v->root = r;
    v->text = r->Find("text");
    SetLabel(v->text.get(), TextAsset::GetReviewText(), JaSpacing(1.25f, 1.0f));
    if (engine::Object* c = r->Find("b_cancel")) {
        v->b_close = c->GetComponent<TouchEvent>();
        v->text_close = c->Find("button/text");
    }
    if (engine::Object* o = r->Find("b_ok")) {
        v->b_ok = o->GetComponent<TouchEvent>();
        v->text_ok = o->Find("button/text");
    }
    SetLabel(v->text_close.get(), TextAsset::GetWord(TextAsset::Word::No));
    SetLabel(v->text_ok.get(), TextAsset::GetWord(TextAsset::Word::OK));
    if (v->b_close) {
        v->b_close->ClickUp.AddListener([] {
            if (instance) instance->OnCancel();
        });
        v->b_close->SetEnabled(false);
    }
    if (v->b_ok) {
        v->b_ok->ClickUp.AddListener([] {
            if (instance) instance->OnOK();
        });
        v->b_ok->SetEnabled(false);
    }
    engine::Component* owner = UI::instance ? static_cast<engine::Component*>(UI::instance)
                                            : static_cast<engine::Component*>(v->b_close.get());
    engine::Handle<TouchEvent> bc = v->b_close, bo = v->b_ok;
    PopIn(owner, r, [bc, bo] {
        if (bc) bc->SetEnabled(true);
        if (bo) bo->SetEnabled(true);
    });
    Manager::SetUI();
    UI::SetBottomUIEnabled(false);
}

bool Review::ForceClose() {
    if (!Exist()) return false;
    instance->OnCancel();
    return true;
}

void Review::OnCancel() {
    if (Data* d = DataHolder::Get()) d->AddReview();
    if (root) engine::World::Destroy(root.get());
    Manager::UnsetUI();
    UI::SetBottomUIEnabled(true);
    instance.reset();
}

void Review::OnOK() {
    if (Data* d = DataHolder::Get()) {
        d->AddReview();
        d->AddReview();
    }
    if (UI::open_store_page) UI::open_store_page();
    SetLabel(text.get(), TextAsset::GetReviewThanksText());
    if (b_ok) b_ok->gameObject()->SetActive(false);
    SetLabel(text_close.get(), TextAsset::GetWord(TextAsset::Word::Close));
    if (b_close) Utils::SetLocalPositionX(b_close->gameObject(), 0.0f);
}

// ---- Acorn prompt ----------------------------------------------------------

std::unique_ptr<PromptAcorn> PromptAcorn::instance;

void PromptAcorn::Create(engine::Component* owner, engine::Object* t, engine::Vec2 pos, std::function<void()> cb_buy,
                         std::function<void()> cb_close) {
    if (Exist()) return;
    engine::Object* r = Copy("Prefab/prompt_acorn", t);
    if (!r) return;
    instance = std::make_unique<PromptAcorn>();
    PromptAcorn* p = instance.get();
    p->root = r;
    Utils::SetPosition(r, pos);
    p->owner = owner;
    p->text = r->Find("text");
    SetLabel(p->text.get(), TextAsset::GetErrorLevelup());
    p->close_action = cb_close;
    if (engine::Object* c = r->Find("b_close")) p->b_close = c->GetComponent<TouchEvent>();
    if (engine::Object* b = r->Find("b_buy")) {
        p->b_buy = b->GetComponent<TouchEvent>();
        p->buy_text = b->Find("button/text");
    }
    if (p->b_close && cb_close) p->b_close->ClickUp.AddListener(cb_close);
    if (p->b_buy && cb_buy) p->b_buy->ClickUp.AddListener(cb_buy);
    // The buy caption waits for SetActive; the buttons for the pop-in.
    SetLabel(p->buy_text.get(), "");
    if (p->b_close) p->b_close->SetEnabled(false);
    if (p->b_buy) p->b_buy->SetEnabled(false);
    engine::Handle<TouchEvent> bc = p->b_close, bb = p->b_buy;
    engine::Component* own = owner ? owner : static_cast<engine::Component*>(p->b_close.get());
    p->anim = PopIn(own, r, [bc, bb] {
        if (bc) bc->SetEnabled(true);
        if (bb) bb->SetEnabled(true);
    });
}

void PromptAcorn::SetActive(bool active) {
    if (!Exist()) return;
    PromptAcorn* p = instance.get();
    p->root->SetActive(active);
    if (!active) return;
    engine::Component* own = p->owner ? p->owner.get() : static_cast<engine::Component*>(p->b_close.get());
    if (own) Utils::StopCoroutine(own, p->anim);
    if (p->b_close) p->b_close->SetEnabled(false);
    if (p->b_buy) p->b_buy->SetEnabled(false);
    SetLabel(p->buy_text.get(), TextAsset::GetWord(TextAsset::Word::BuyAcorn));
    engine::Handle<TouchEvent> bc = p->b_close, bb = p->b_buy;
    p->anim = PopIn(own, p->root.get(), [bc, bb] {
        if (bc) bc->SetEnabled(true);
        if (bb) bb->SetEnabled(true);
    });
}

void PromptAcorn::Dispose() {
    if (!instance) return;
    if (instance->owner) Utils::StopCoroutine(instance->owner.get(), instance->anim);
    if (instance->root) engine::World::Destroy(instance->root.get());
    instance.reset();
}

bool PromptAcorn::ForceClose() {
    // A prompt under a hidden screen (the acorns-for-a-video screen is over
    // it) is not shown: the key goes on to that screen.
    if (!Exist() || !instance->root->activeInHierarchy()) return false;
    auto a = instance->close_action;
    if (a) a();
    Dispose();
    return true;
}

// ---- Iris and spotlight ----------------------------------------------------

std::unique_ptr<IrisOut> IrisOut::instance;

namespace {
IrisOut* MakeIris(engine::Object* parent, engine::Vec2 pos) {
    IrisOut::Dispose();
    engine::Object* r = Copy("Prefab/iris_out", parent);
    if (!r) return nullptr;
    IrisOut::instance = std::make_unique<IrisOut>();
    IrisOut* iris = IrisOut::instance.get();
    iris->root = r;
    Utils::SetPosition(r, pos);
    iris->mask = r->Find("mask");
    return iris;
}

engine::Routine IrisRun(engine::Handle<engine::Object> mask, float from, float to, std::function<void()> cb) {
    co_await Utils::Scalling(mask.get(), from, to, 0.01f, 0.03f, nullptr);
    if (cb) cb();
}

engine::Routine SpotRun(engine::Handle<engine::Object> mask) {
    co_await Utils::Scalling(mask.get(), 25.0f, 3.0f, 0.01f, 0.03f, nullptr);
    if (!mask) co_return;
    co_await Utils::ScallingRound(mask.get(), 3.0f, 4.0f, 0.01f, 0.02f, 10000, 0.1f, nullptr);
}
}  // namespace

void IrisOut::Show(float start_scale, float end_scale, std::function<void()> callback) {
    IrisOut* iris = MakeIris(CenterAnchor(), {0.0f, 0.0f});
    if (!iris || !iris->mask) {
        if (callback) callback();
        return;
    }
    iris->mask->SetLocalScale({start_scale, start_scale, 1.0f});
    engine::Component* owner = UI::instance ? static_cast<engine::Component*>(UI::instance)
                                            : iris->mask->GetComponent<engine::SpriteMask>();
    iris->anim = owner->StartCoroutine(IrisRun(iris->mask, start_scale, end_scale, std::move(callback)));
}

void IrisOut::Focus(engine::Object* parent, engine::Vec2 pos) {
    IrisOut* iris = MakeIris(parent, pos);
    if (!iris || !iris->mask) return;
    if (auto* m = iris->mask->GetComponent<engine::SpriteMask>()) m->SetSortingLayerId(Layer::SL_UIFront);
    if (engine::Object* b = iris->root->Find("bg"))
        if (auto* sr = b->GetComponent<engine::SpriteRenderer>()) {
            sr->SetSortingLayerId(Layer::SL_UIFront);
            sr->color = {0.0f, 0.0f, 0.0f, 0.5f};
        }
    engine::Component* owner = UI::instance ? static_cast<engine::Component*>(UI::instance)
                                            : iris->mask->GetComponent<engine::SpriteMask>();
    iris->anim = owner->StartCoroutine(SpotRun(iris->mask));
}

void IrisOut::Dispose() {
    if (!instance) return;
    if (UI::instance) Utils::StopCoroutine(UI::instance, instance->anim);
    else engine::Scheduler::Stop(instance->anim);
    if (instance->root) engine::World::Destroy(instance->root.get());
    instance.reset();
}

// ---- Shared operations -----------------------------------------------------

bool Method::ExistMsg() {
    return Message::Exist() || UIItemGet::Exist() || Hindrance::cond.has_value() || UIPurchaseAcorn::IsActive() ||
           ErrorMsg::Exist();
}

void Method::SetAchieved(Data::Key key) {
    if (Data* d = DataHolder::Get()) d->SetAchieved(key);
    if (Topology* t = Topology::Instance()) t->TriggerKey(key);
}

float Method::ScaleFor(float width, float height) {
    if (width <= 0.0f) return 1.0f;
    float r = height / width;
    if (r > 2.0f) return 1.0f;
    if (r < 1.8f) return 0.9f;
    return r * 0.5f;
}

void Method::SetScale(engine::Object* t, float default_scale) {
    if (!t) return;
    float f = ScaleFor(static_cast<float>(engine::Input::screenWidth()),
                       static_cast<float>(engine::Input::screenHeight())) *
              default_scale;
    t->SetLocalScale({f, f, 1.0f});
}

}  // namespace Common
