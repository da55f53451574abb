#include "ui/UIClothes.h"

#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/TouchEvent.h"
#include "core/TouchManager.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "ui/Method.h"
#include "ui/CustomText.h"
#include "media/DisplayManager.h"
#include "media/SoundManager.h"
#include "media/SpriteAsset.h"
#include "ui/UI.h"
#include "world/MoleSleeping.h"

using T = ::Item::Type;

UIClothes* UIClothes::instance = nullptr;
const UIScroller::Configure UIClothes::configure{0.0f, -3.2f, 5, 4};

const std::vector<::Item::Type> UIClothes::Orders = {
    // arm
    T::Bandaid, T::Patch_0, T::Gloves, T::Misanga, T::PrayerBeads, T::ChainAmulet, T::CatPatch, T::FlowerBrooch,
    T::SpikyBracelet, T::PotHolder, T::ThunderPatch, T::BoxingGloves, T::LongNail, T::GoldBracelet,
    // head
    T::Cap_0, T::ChefsHat, T::HeadBand_0, T::Scarf_0, T::HeadPhone, T::CatEar, T::RabbitEar, T::TopHat, T::Crest,
    T::StrawHat, T::Horn, T::Glasses, T::FoxEar, T::SheepHorn, T::FlowerCrown, T::ReindeerHorn, T::SunGlasses,
    T::Crown,
    // body
    T::BellyBand_0, T::Ladybug, T::Spikes, T::TurtleShell, T::Wings, T::BeeWings, T::Backpack, T::Sword,
    T::FlowerBag, T::ClamBag, T::SuitOrange, T::SuitBlue, T::SuitPurple, T::SuitStripe, T::SuitRainbow,
    // login rewards
    T::GoldClock, T::GoldHelmet, T::GoldSuit};

// ---- Bubble ------------------------------------------------------------------

void UIClothes::Desc::Init(engine::Object* r, UIClothes* o) {
    owner = o;
    root = r;
    if (!r) return;
    auto label = [r](const char* path) {
        engine::Object* x = r->Find(path);
        return engine::Handle<CustomText>(x ? x->GetComponent<CustomText>() : nullptr);
    };
    auto sprite = [r](const char* path) {
        engine::Object* x = r->Find(path);
        return engine::Handle<engine::SpriteRenderer>(x ? x->GetComponent<engine::SpriteRenderer>() : nullptr);
    };
    text = label("text");
    bg = sprite("bg");
    shadow = sprite("bg/shadow");
    button = sprite("b_wear/button");
    button_text = label("b_wear/button/text");
    touch = r->GetComponent<TouchEvent>();
    if (TouchEvent* t = touch.get()) t->ClickUp.AddListener([this] {
            if (owner) owner->CloseDesc();
        });
    if (engine::Object* b = r->Find("b_wear")) b_wear = b->GetComponent<TouchEvent>();
    if (TouchEvent* b = b_wear.get()) b->ClickUp.AddListener([this] { OnWearing(); });
    Hide();
}

void UIClothes::Desc::Show(::Item::Type t, engine::Vec2 pos) {
    if (!root) return;
    type = t;
    root->SetActive(true);
    float width = 4.0f;
    if (CustomText* l = text.get()) {
        l->Init();
        l->SetText(TextAsset::GetItem(t));
        width = UIItem::BubbleWidth(l->GetTextSize().x);
    }
    for (auto* s : {bg.get(), shadow.get()})
        if (s) s->size = {width, s->size.y};
    pos.x = UIItem::ClampToScreen(root->parent(), pos.x, width / 2.0f);
    engine::Vec3 p = root->localPosition();
    root->SetLocalPosition({pos.x, pos.y, p.z});
    SetButton();
    SetCharacterSize();
}

void UIClothes::Desc::Hide() {
    if (root) root->SetActive(false);
}

void UIClothes::Desc::SetButton() {
    Data* d = DataHolder::Get();
    const bool worn = d && d->IsWearing(type);
    if (button) button->sprite = SpriteAsset::GetButton(worn ? 1 : 0);
    if (CustomText* l = button_text.get()) {
        l->Init();
        l->SetText(TextAsset::GetWord(worn ? TextAsset::Word::TakeOff : TextAsset::Word::Wear));
    }
}

void UIClothes::Desc::SetCharacterSize() {
    Data* d = DataHolder::Get();
    if (CustomText* l = button_text.get(); l && d) l->SetCharacterSize(ButtonCharacterSize(d->settings.lang));
}

void UIClothes::Desc::OnWearing() {
    if (!owner || !owner->running) return;
    owner->OnWearing(type);
    SetButton();
    SoundManager::PlaySe(SoundManager::SeType::Deside_0);
}

float UIClothes::ButtonCharacterSize(Data::Lang lang) {
    switch (lang) {
        case Data::Lang::Ja:
        case Data::Lang::Zh_cn:
        case Data::Lang::Zh_tw: return 0.1f;
        case Data::Lang::Es: return 0.07f;
        default: return 0.08f;
    }
}

// ---- The wardrobe ------------------------------------------------------------

void UIClothes::Fields(engine::FieldVisitor& v) {
    v("description", description);
    v("mole", mole);
}

void UIClothes::Init(UI* u) {
    if (inited_) return;
    inited_ = true;
    instance = this;
    ui = u;
    data = DataHolder::Get();
    if (MoleSleeping* m = mole.get()) m->Init(Manager::instance);
    if (engine::Object* b = gameObject()->Find("contents/b_close")) {
        b_close = b->GetComponent<TouchEvent>();
        if (b_close) b_close->ClickUp.AddListener([this] { OnClose(); });
    }
    InitTouch();
    scroller = std::make_unique<UIItem::ItemScroller>();
    scroller->Init(UIScroller::Dir::Vertical, this, configure);
    scroller->bar = std::make_unique<UIScroller::ScrollBar>(scroller.get(), 5.1f, -5.0f);
    SetScroller();
    if (!description) description = gameObject()->Find("desc");
    desc.Init(description.get(), this);
    if (engine::Object* area = gameObject()->Find("contents/scroller")) scroller->Deployed(area);
    for (auto& c : scroller->items) static_cast<UIItem::Container*>(c.get())->orders = &Orders;
    SetEnabled(false);
}

void UIClothes::OnDestroy() {
    if (instance == this) instance = nullptr;
    Manager::RemoveLateUpdate(this);
}

void UIClothes::SetEnabled(bool enabled) {
    gameObject()->SetActive(enabled);
    DisplayManager::SetMainCamBlur(enabled);
}

void UIClothes::Show() {
    Init(UI::instance);
    Common::Method::SetScale(gameObject(), 1.0f);
    UIScroller::Item::SetTouchLimit(-11.5f, -0.5f);
    UIScroller::Item::SetSwapLimit(-13.5f, 1.8f);
    UIScroller::Item::SetPosEnds(-2.6f, -9.7f);
    SetEnabled(true);
    SetTab();
    if (scroller->bar) scroller->bar->SetTouchEnabled(true);
    if (engine::Object* t = gameObject()->Find("contents/title"))
        if (auto* label = t->GetComponent<CustomText>()) {
            label->Init();
            label->SetText(TextAsset::GetWord(TextAsset::Word::MenuClothes));
        }
    if (MoleSleeping* m = mole.get()) {
        m->data = DataHolder::Get();
        m->SetClothes();
    }
    Manager::SetUI();
    Manager::AddLateUpdate(this);
    running = true;
}

void UIClothes::SetTab() {
    Cleanup();
    SetItemList();
}

void UIClothes::SetItemList() {
    item_list.clear();
    const int rows = (static_cast<int>(Orders.size()) + 2) / 3;
    for (int r = 0; r < rows; ++r) item_list.emplace_back(r);
    scroller->Show(item_list);
    if (scroller->bar) scroller->bar->Init(scroller->GetItemCount());
}

void UIClothes::OnWearing(::Item::Type type) {
    Data* d = DataHolder::Get();
    if (!d) return;
    const int k = static_cast<int>(type);
    auto toggle = [type](int worn) { return worn == static_cast<int>(type) ? T::None : type; };
    if (::Item::HeadClothes.count(k)) d->SetHead(toggle(d->clothes.head));
    else if (::Item::BodyClothes.count(k)) d->SetBody(toggle(d->clothes.body));
    else if (::Item::ArmClothes.count(k)) d->SetArm(toggle(d->clothes.arm));
    else return;
    for (auto& c : scroller->items) static_cast<UIItem::Container*>(c.get())->SetWearing();
    if (MoleSleeping* m = mole.get()) m->SetClothes();
    if (Manager::instance && Manager::instance->mole) Manager::instance->mole->SetClothes();
    Data::Flush();
}

void UIClothes::CloseDesc() {
    // A closed bubble leaves nothing selected.
    desc.Hide();
    if (description) description->SetActive(false);
    current = nullptr;
}

bool UIClothes::OnCloseSelect() {
    if (!description || !description->activeSelf()) return false;
    CloseDesc();
    return true;
}

void UIClothes::Select(void* p) {
    auto* unit = static_cast<UIItem::ItemUnit*>(p);
    if (!unit || !unit->Found()) return;
    if (unit == current) {
        CloseDesc();
        SoundManager::PlaySe(SoundManager::SeType::Click_0);
        return;
    }
    engine::Vec3 local = gameObject()->InverseTransformPoint(unit->root->position());
    desc.Show(unit->type, {local.x, local.y - 1.84f});
    SoundManager::PlaySe(SoundManager::SeType::Msg_0);
    current = unit;
}

void UIClothes::OnDrag(TouchEvent* touch) {
    UIScrollController::OnDrag(touch);
    CloseDesc();
}

void UIClothes::OnBarMove() { CloseDesc(); }

void UIClothes::_LateUpdate() {
    if (touch_m) touch_m->Update();
}

void UIClothes::OnClose() {
    running = false;
    CloseDesc();
    if (scroller && scroller->bar) scroller->bar->SetTouchEnabled(false);
    Cleanup();
    Manager::RemoveLateUpdate(this);
    DisplayManager::SetMainCamBlur(false);
    Close();
}

MOLE_COMPONENT(UIClothes);
