#include "ui/UIItem.h"

#include <algorithm>

#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/TouchEvent.h"
#include "core/TouchManager.h"
#include "engine/Content.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "texts/TextAsset.h"
#include "ui/Message.h"
#include "ui/Method.h"
#include "ui/CustomText.h"
#include "media/DisplayManager.h"
#include "ui/Number.h"
#include "ui/Paper.h"
#include "media/SoundManager.h"
#include "media/SpriteAsset.h"
#include "ui/UI.h"

using T = ::Item::Type;

UIItem* UIItem::instance = nullptr;
const UIScroller::Configure UIItem::configure{0.0f, -3.2f, 6, 5};

const std::vector<::Item::Type> UIItem::Orders = {
    T::Candy_0, T::BottleLid_0, T::Marble_0, T::Pencil_0, T::Bandaid, T::Eraser_0, T::Cap_0, T::Scarf_0,
    T::Screw_0, T::Bolt_0, T::Stone_0, T::Key_0, T::Nuts_0, T::Battery, T::SoftToy, T::Gloves, T::BellyBand_0,
    T::Book_0, T::Spring, T::DuckDoll, T::HeadBand_0, T::Cup_0, T::Patch_0, T::Spoon_0, T::Fork_0, T::ChefsHat,
    T::Mouse, T::Keyboard, T::Ruler, T::EarPhones, T::EyeDrops, T::Chain, T::CompactDisc, T::Scissors,
    T::RemoteController, T::Gamepad, T::Zipper, T::Dice, T::Dumbbell, T::GolfBall, T::TennisBall, T::SoccerBall,
    T::BaseBall, T::TrafficCone, T::Zippo, T::PineCone, T::Coin, T::Apple, T::Orange, T::Banana, T::Tomato,
    T::Cucumber, T::Bottle, T::Chopsticks, T::Bowl, T::CuttingBoard, T::Papper, T::Dish, T::Milk, T::Kettle,
    T::Pan, T::Vase, T::Toothbrush, T::Comb, T::Block, T::MiniCar, T::Robot, T::Ring, T::SringShot,
    T::ClothesButton, T::ChristmasTree, T::Chess, T::SpinningTop, T::Harmonica, T::PocketWatch, T::PlayingCards,
    T::KeyHolder, T::Geta, T::PigletDoll, T::Gramophone, T::Ladybug, T::Spikes, T::TurtleShell, T::Wings,
    T::BeeWings, T::SuitOrange, T::SuitBlue, T::SuitPurple, T::SuitRainbow, T::SuitStripe, T::Backpack, T::Sword,
    T::FlowerBag, T::ClamBag, T::Crown, T::FlowerCrown, T::HeadPhone, T::CatEar, T::RabbitEar, T::TopHat,
    T::Crest, T::StrawHat, T::Horn, T::SheepHorn, T::Glasses, T::FoxEar, T::SunGlasses, T::ReindeerHorn,
    T::Misanga, T::PrayerBeads, T::ChainAmulet, T::CatPatch, T::FlowerBrooch, T::ThunderPatch, T::LongNail,
    T::GoldBracelet, T::SpikyBracelet, T::PotHolder, T::BoxingGloves, T::Garnet, T::Amethyst, T::Aquamarine,
    T::Diamond, T::Emerald, T::Pearl, T::Ruby, T::Peridot, T::Sapphire, T::Opal, T::Topaz, T::Turquoise,
    T::Silver, T::Gold, T::Platinum, T::GoldClock, T::GoldHelmet, T::GoldSuit};

namespace {
// About what an item cell's placeholder box holds.
constexpr size_t IconLabelGlyphs = 10;
UIScrollController* OwnerOf(const UIItem::Container* c) { return c ? c->owner : nullptr; }
engine::Handle<TouchEvent> Receiver(engine::Object* o) {
    return engine::Handle<TouchEvent>(o ? o->GetComponent<TouchEvent>() : nullptr);
}
}  // namespace

// ---- Cells -------------------------------------------------------------------

void UIItem::ItemUnit::Init(engine::Object* r, Container* o) {
    root = r;
    owner = o;
    if (!r) return;
    if (engine::Object* i = r->Find("icon")) icon = i->GetComponent<engine::SpriteRenderer>();
    question = r->Find("question");
    chk = r->Find("chk");
    touch = Receiver(r);
    if (TouchEvent* t = touch.get()) {
        t->param.obj = this;
        t->ClickUp.AddListener([this] { OnTouch(); });
    }
    type = ::Item::Type::None;
    Refresh();
}

bool UIItem::ItemUnit::Found() const {
    Data* d = DataHolder::Get();
    return type != ::Item::Type::None && d && d->HasItem(type);
}

void UIItem::ItemUnit::Refresh() {
    if (!root) return;
    if (type == ::Item::Type::None) {
        root->SetActive(false);
        return;
    }
    root->SetActive(true);
    const bool found = Found();
    if (icon) {
        icon->sprite = SpriteAsset::GetItem(type);
        icon->label = SpriteAsset::ShortLabel(TextAsset::GetItem(type), IconLabelGlyphs);
        icon->gameObject()->SetActive(found);
    }
    if (question) question->SetActive(!found);
    SetWearing();
}

void UIItem::ItemUnit::SetWearing() {
    if (!chk) return;
    Data* d = DataHolder::Get();
    chk->SetActive(type != ::Item::Type::None && d && d->IsWearing(type));
}

void UIItem::ItemUnit::SetTouchEnabled(bool enabled) {
    if (touch) touch->SetEnabled(enabled && type != ::Item::Type::None);
}

void UIItem::ItemUnit::OnTouch() {
    if (owner) owner->OnTouch(this);
}

// ---- Rows --------------------------------------------------------------------

void UIItem::Container::Show(engine::Object* r, UIScrollController* o) {
    if (root) return;
    UIScroller::Item::Show(r, o);
    for (int i = 0; i < 3; ++i) {
        engine::Object* cell = r ? r->Find("item_" + std::to_string(i)) : nullptr;
        if (!cell) engine::Log::Warning("list row has no item_" + std::to_string(i));
        items[static_cast<size_t>(i)].Init(cell, this);
    }
}

void UIItem::Container::Hide() {
    UIScroller::Item::Hide();
    for (auto& u : items) u.SetTouchEnabled(false);
}

void UIItem::Container::Refresh() {
    const int n = orders ? static_cast<int>(orders->size()) : 0;
    for (int i = 0; i < 3; ++i) {
        ItemUnit& u = items[static_cast<size_t>(i)];
        const int k = 3 * id + i;
        u.type = k >= 0 && k < n ? (*orders)[static_cast<size_t>(k)] : ::Item::Type::None;
        u.container_id = id;
        u.id = i;
        u.Refresh();
    }
}

void UIItem::Container::Enabled(const std::any& obj, int index, float pos) {
    UIScroller::Item::Enabled(obj, index, pos);
    const int* row = std::any_cast<int>(&obj);
    id = row ? *row : index;
    SetAxis(pos);
    Refresh();
}

void UIItem::Container::Disabled(float pos) {
    if (!root) return;
    UIScroller::Item::Disabled(pos);
    SetAxis(pos);
    for (auto& u : items) {
        u.type = ::Item::Type::None;
        u.Refresh();
    }
}

void UIItem::Container::SetTouchEnabled(bool enabled) {
    for (auto& u : items) u.SetTouchEnabled(enabled);
}

bool UIItem::Container::IsMatch(const std::any& obj) {
    const int* row = std::any_cast<int>(&obj);
    return row && *row == id && items[0].type != ::Item::Type::None;
}

void UIItem::Container::SetWearing() {
    for (auto& u : items) u.SetWearing();
}

void UIItem::Container::OnTouch(ItemUnit* p) {
    UIScrollController* c = OwnerOf(this);
    if (c && c->running && !c->on_drag) c->Select(p);
}

std::unique_ptr<UIScroller::Item> UIItem::ItemScroller::CreateItem(int index) {
    auto c = std::make_unique<Container>();
    c->Init(index, this);
    return c;
}

// ---- Bubble ------------------------------------------------------------------

void UIItem::Desc::Init(engine::Object* r) {
    root = r;
    if (!r) return;
    if (engine::Object* t = r->Find("text")) text = t->GetComponent<CustomText>();
    auto sprite = [r](const char* path) {
        engine::Object* o = r->Find(path);
        return engine::Handle<engine::SpriteRenderer>(o ? o->GetComponent<engine::SpriteRenderer>() : nullptr);
    };
    rare = sprite("rare");
    bg = sprite("bg");
    shadow = sprite("bg/shadow");
    icon_clothes = sprite("icon_clothes");
    touch = Receiver(r);
    Hide();
}

void UIItem::Desc::Show(::Item::Type type, engine::Vec2 pos) {
    if (!root) return;
    root->SetActive(true);
    float width = 4.0f;
    if (CustomText* t = text.get()) {
        t->Init();
        t->SetText(TextAsset::GetItem(type));
        width = BubbleWidth(t->GetTextSize().x);
    }
    if (rare) rare->sprite = SpriteAsset::GetRare(::Item::GetRare(type));
    for (auto* s : {bg.get(), shadow.get()})
        if (s) s->size = {width, s->size.y};
    pos.x = ClampToScreen(root->parent(), pos.x, width / 2.0f);
    if (icon_clothes) {
        engine::Object* ic = icon_clothes->gameObject();
        ic->SetActive(::Item::IsClothes(type));
        engine::Vec3 p = ic->localPosition();
        ic->SetLocalPosition({-width / 2.0f + 0.55f, p.y, p.z});
    }
    engine::Vec3 p = root->localPosition();
    root->SetLocalPosition({pos.x, pos.y, p.z});
}

void UIItem::Desc::Hide() {
    if (root) root->SetActive(false);
}

// ---- The book ----------------------------------------------------------------

void UIItem::Fields(engine::FieldVisitor& v) {
    v("description", description);
    v("num_0", num_0);
    v("num_1", num_1);
}

float UIItem::ClampToScreen(engine::Object* space, float x, float half_width) {
    engine::Object* cam_obj = engine::World::FindRoot("UICamera");
    engine::Camera* cam = cam_obj ? cam_obj->GetComponent<engine::Camera>() : engine::Camera::main();
    if (!cam || !space) return x;
    const float w = static_cast<float>(engine::Input::screenWidth());
    const float left = space->InverseTransformPoint(cam->ScreenToWorldPoint({0.0f, 0.0f})).x;
    const float right = space->InverseTransformPoint(cam->ScreenToWorldPoint({w, 0.0f})).x;
    // A little room at either edge, so the bubble's shadow is not cut.
    constexpr float Margin = 0.2f;
    if (x - half_width <= left + Margin) return left + Margin + half_width;
    if (x + half_width >= right - Margin) return right - Margin - half_width;
    return x;
}

void UIItem::Init(UI* u) {
    if (inited_) return;
    inited_ = true;
    instance = this;
    ui = u;
    data = DataHolder::Get();
    if (engine::Object* b = gameObject()->Find("contents/b_close")) {
        b_close = b->GetComponent<TouchEvent>();
        if (b_close) b_close->ClickUp.AddListener([this] { OnClose(); });
    }
    InitTouch();
    scroller = std::make_unique<ItemScroller>();
    scroller->Init(UIScroller::Dir::Vertical, this, configure);
    scroller->bar = std::make_unique<UIScroller::ScrollBar>(scroller.get(), 6.5f, -6.5f);
    if (num_0) num_0->Init();
    if (num_1) num_1->Init();
    SetScroller();
    if (!description) description = gameObject()->Find("desc");
    desc.Init(description.get());
    if (desc.touch) desc.touch->ClickUp.AddListener([this] { CloseDesc(); });
    if (engine::Object* area = gameObject()->Find("contents/scroller")) scroller->Deployed(area);
    for (auto& c : scroller->items) static_cast<Container*>(c.get())->orders = &Orders;
    SetEnabled(false);
}

void UIItem::OnDestroy() {
    if (instance == this) instance = nullptr;
    Manager::RemoveLateUpdate(this);
}

void UIItem::SetEnabled(bool enabled) {
    gameObject()->SetActive(enabled);
    DisplayManager::SetMainCamBlur(enabled);
}

void UIItem::Show() {
    Init(UI::instance);
    Common::Method::SetScale(gameObject(), 1.0f);
    UIScroller::Item::SetTouchLimit(-11.5f, 1.65f);
    UIScroller::Item::SetSwapLimit(-13.5f, 3.5f);
    UIScroller::Item::SetPosEnds(-0.6f, -10.3f);
    SetEnabled(true);
    SetTab(0);
    if (scroller->bar) scroller->bar->SetTouchEnabled(true);
    if (engine::Object* t = gameObject()->Find("contents/title"))
        if (auto* label = t->GetComponent<CustomText>()) {
            label->Init();
            label->SetText(TextAsset::GetWord(TextAsset::Word::MenuItem));
        }
    Manager::SetUI();
    data = DataHolder::Get();
    running = true;
    if (data && !data->IsAcheved(Data::Key::AllItemCompleted_0) &&
        static_cast<int>(data->achieved_items.size()) >= ::Item::Count) {
        running = false;
        SetTouchEnabled(false);
        Common::Message::Show(TextAsset::GetMsg(TextAsset::Msg::AllItemCompleted_0), {0.0f, 0.0f}, [this] {
            SetTouchEnabled(true);
            if (Data* d = DataHolder::Get()) d->SetAchieved(Data::Key::AllItemCompleted_0);
            Manager::SetUI();
            // The box gave the bottom menu and the plus button back; the book
            // still covers them.
            UI::SetBottomUIEnabled(false);
            UI::SetPlusEnabled(false);
            running = true;
        });
        Common::Message::SetUIFront();
        Paper::Show(gameObject(), {0.0f, -1.5f}, 0.1f, 3000);
    }
    Manager::AddLateUpdate(this);
}

void UIItem::SetTab(int category) {
    Cleanup();
    SetItemList(category);
}

void UIItem::SetItemList(int) {
    item_list.clear();
    const int rows = (static_cast<int>(Orders.size()) + 2) / 3;
    for (int r = 0; r < rows; ++r) item_list.emplace_back(r);
    Data* d = DataHolder::Get();
    achieved_count = 0;
    for (::Item::Type t : Orders)
        if (d && d->HasItem(t)) ++achieved_count;
    achieved_max = static_cast<int>(Orders.size());
    scroller->Show(item_list);
    if (scroller->bar) scroller->bar->Init(scroller->GetItemCount());
    if (num_0) num_0->Set(achieved_count);
    if (num_1) num_1->Set(achieved_max);
}

void UIItem::SetTouchEnabled(bool enabled) {
    if (b_close) b_close->SetEnabled(enabled);
    if (scroller && scroller->bar) scroller->bar->SetTouchEnabled(enabled);
}

void UIItem::CloseDesc() {
    // The bubble and the selection go together: a closed bubble leaves no
    // cell selected, so the next tap on that cell opens it again.
    desc.Hide();
    if (description) description->SetActive(false);
    current = nullptr;
}

bool UIItem::OnCloseSelect() {
    if (!description || !description->activeSelf()) return false;
    CloseDesc();
    return true;
}

void UIItem::Select(void* p) {
    auto* unit = static_cast<ItemUnit*>(p);
    if (!unit || !unit->Found()) return;
    if (unit == current) {
        CloseDesc();
        SoundManager::PlaySe(SoundManager::SeType::Click_0);
        return;
    }
    engine::Vec3 w = unit->root->position();
    engine::Vec3 local = gameObject()->InverseTransformPoint(w);
    desc.Show(unit->type, {local.x, local.y - 1.84f});
    SoundManager::PlaySe(SoundManager::SeType::Msg_0);
    current = unit;
}

void UIItem::OnDrag(TouchEvent* touch) {
    UIScrollController::OnDrag(touch);
    CloseDesc();
}

void UIItem::OnBarMove() { CloseDesc(); }

void UIItem::_LateUpdate() {
    if (touch_m) touch_m->Update();
}

void UIItem::OnClose() {
    running = false;
    CloseDesc();
    if (scroller && scroller->bar) scroller->bar->SetTouchEnabled(false);
    Cleanup();
    Manager::RemoveLateUpdate(this);
    DisplayManager::SetMainCamBlur(false);
    Close();  // hides, leaves screen mode, the root's closing rules
    Data* d = DataHolder::Get();
    if (d && !d->IsAcheved(Data::Key::HelpItem)) {
        Common::Message::Show(TextAsset::GetMsg(TextAsset::Msg::GetItem), {0.0f, 0.0f},
                              [] { Common::Method::SetAchieved(Data::Key::HelpItem); });
    }
}

MOLE_COMPONENT(UIItem);
