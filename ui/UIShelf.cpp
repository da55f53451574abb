/*
 * Shows a scrolling list of items, three to a row, where a tap on a found item opens a description
 * bubble. Init builds the scroller, its bar and the bubble once; each Show sets the cell limits
 * from layout() and refills the list with row numbers, which the recycled rows turn into item
 * types. A tap goes from the cell to its row, on to the controller's Select and from there to the
 * bubble. Dragging, moving the bar or closing the shelf hides the bubble and clears the selected
 * cell.
 */
#include "ui/UIShelf.h"

#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/TouchEvent.h"
#include "core/TouchManager.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "media/DisplayManager.h"
#include "media/SoundManager.h"
#include "media/SpriteAsset.h"
#include "ui/CustomText.h"
#include "ui/Method.h"
#include "ui/UI.h"

namespace {
// About what an item cell's placeholder box holds.
constexpr size_t IconLabelGlyphs = 10;
UIScrollController* OwnerOf(const UIShelf::Container* c) { return c ? c->owner : nullptr; }
engine::Handle<TouchEvent> Receiver(engine::Object* o) {
    return engine::Handle<TouchEvent>(o ? o->GetComponent<TouchEvent>() : nullptr);
}
}  // namespace

// ---- Cells -------------------------------------------------------------------

void UIShelf::ItemUnit::Init(engine::Object* r, Container* o) {
    root = r;
    owner = o;
    // A cell without a root stays inert: no tap is bound, and Refresh returns at once.
    if (!r) return;
    if (engine::Object* i = r->Find("icon")) icon = i->GetComponent<engine::SpriteRenderer>();
    question = r->Find("question");
    chk = r->Find("chk");
    touch = Receiver(r);
    if (TouchEvent* t = touch.get()) {
        // The receiver now holds this cell's address, here and in the listener, so the cell must
        // not move. It sits inside its row, and the scroller holds rows by unique_ptr, which keeps
        // the address fixed.
        t->param.obj = this;
        t->ClickUp.AddListener([this] { OnTouch(); });
    }
    type = ::Item::Type::None;
    Refresh();
}

bool UIShelf::ItemUnit::Found() const {
    Data* d = DataHolder::Get();
    // Select uses this answer too, so an item shown as a question mark does not react to a tap.
    return type != ::Item::Type::None && d && d->HasItem(type);
}

void UIShelf::ItemUnit::Refresh() {
    if (!root) return;
    // None means no item at this place, as in the rest of a part-filled last row, and hides the
    // whole cell. An item not found yet keeps its cell and shows the question mark in place of the
    // icon.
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

// Separate from Refresh, so the check mark can be updated alone when the worn items change but the
// row does not.
void UIShelf::ItemUnit::SetWearing() {
    if (!chk) return;
    Data* d = DataHolder::Get();
    chk->SetActive(type != ::Item::Type::None && d && d->IsWearing(type));
}

void UIShelf::ItemUnit::SetTouchEnabled(bool enabled) {
    // An empty cell stays off even when touch is switched on for the whole row.
    if (touch) touch->SetEnabled(enabled && type != ::Item::Type::None);
}

void UIShelf::ItemUnit::OnTouch() {
    if (owner) owner->OnTouch(this);
}

// ---- Rows --------------------------------------------------------------------

void UIShelf::Container::Show(engine::Object* r, UIScrollController* o) {
    // A second Show would run the cells' Init again and add another listener, so one tap would be
    // handled twice.
    if (root) return;
    UIScroller::Item::Show(r, o);
    for (int i = 0; i < 3; ++i) {
        engine::Object* cell = r ? r->Find("item_" + std::to_string(i)) : nullptr;
        if (!cell) engine::Log::Warning("list row has no item_" + std::to_string(i));
        items[static_cast<size_t>(i)].Init(cell, this);
    }
}

void UIShelf::Container::Hide() {
    UIScroller::Item::Hide();
    for (auto& u : items) u.SetTouchEnabled(false);
}

void UIShelf::Container::Refresh() {
    const int n = orders ? static_cast<int>(orders->size()) : 0;
    for (int i = 0; i < 3; ++i) {
        ItemUnit& u = items[static_cast<size_t>(i)];
        // Row and column give the place in the list. With 7 items, row 2 covers places 6, 7 and 8,
        // so its first cell gets the last item and the other two become None.
        const int k = 3 * id + i;
        u.type = k >= 0 && k < n ? (*orders)[static_cast<size_t>(k)] : ::Item::Type::None;
        u.container_id = id;
        u.id = i;
        u.Refresh();
    }
}

void UIShelf::Container::Enabled(const std::any& obj, int index, float pos) {
    UIScroller::Item::Enabled(obj, index, pos);
    // The list entry is the row number. This form of any_cast gives null for another type and does
    // not throw, and the index then stands in.
    const int* row = std::any_cast<int>(&obj);
    id = row ? *row : index;
    SetAxis(pos);
    Refresh();
}

void UIShelf::Container::Disabled(float pos) {
    if (!root) return;
    UIScroller::Item::Disabled(pos);
    SetAxis(pos);
    // Clearing the types hides the cells and makes IsMatch fail for this row, although its id is
    // kept.
    for (auto& u : items) {
        u.type = ::Item::Type::None;
        u.Refresh();
    }
}

void UIShelf::Container::SetTouchEnabled(bool enabled) {
    for (auto& u : items) u.SetTouchEnabled(enabled);
}

bool UIShelf::Container::IsMatch(const std::any& obj) {
    const int* row = std::any_cast<int>(&obj);
    // A disabled row still has its old id, so the number alone could match. The first cell is
    // enough to tell, since SetItemList makes no row that starts past the end of the list.
    return row && *row == id && items[0].type != ::Item::Type::None;
}

void UIShelf::Container::SetWearing() {
    for (auto& u : items) u.SetWearing();
}

void UIShelf::Container::OnTouch(ItemUnit* p) {
    UIScrollController* c = OwnerOf(this);
    // Taps count only while the shelf runs, and a release that ends a drag does not select the
    // cell under the finger.
    if (c && c->running && !c->on_drag) c->Select(p);
}

std::unique_ptr<UIScroller::Item> UIShelf::ItemScroller::CreateItem(int index) {
    // The row has no item list yet. UIShelf::Init hands it over later, and until then Refresh
    // treats the list as empty.
    auto c = std::make_unique<Container>();
    c->Init(index, this);
    return c;
}

// ---- Bubble ------------------------------------------------------------------

void UIShelf::Bubble::Init(engine::Object* r) {
    root = r;
    if (!r) return;
    text = Part<CustomText>("text");
    bg = Part<engine::SpriteRenderer>("bg");
    shadow = Part<engine::SpriteRenderer>("bg/shadow");
    touch = Receiver(r);
    Hide();
}

float UIShelf::Bubble::Place(::Item::Type type, engine::Vec2 pos) {
    if (!root) return 0.0f;
    root->SetActive(true);
    // Kept only when there is no label. Otherwise the width is measured from the text, which must
    // be set first.
    float width = 4.0f;
    if (CustomText* t = text.get()) {
        t->Init();
        t->SetText(TextAsset::GetItem(type));
        width = BubbleWidth(t->GetTextSize().x);
    }
    for (auto* s : {bg.get(), shadow.get()})
        if (s) s->size = {width, s->size.y};
    // Half the width is passed because the bubble is centred on pos.x.
    pos.x = ClampToScreen(root->parent(), pos.x, width / 2.0f);
    engine::Vec3 p = root->localPosition();
    root->SetLocalPosition({pos.x, pos.y, p.z});
    return width;
}

void UIShelf::Bubble::Hide() {
    if (root) root->SetActive(false);
}

// ---- The shelf ---------------------------------------------------------------

void UIShelf::Fields(engine::FieldVisitor& v) { v("description", description); }

float UIShelf::ClampToScreen(engine::Object* space, float x, float half_width) {
    engine::Object* cam_obj = engine::World::FindRoot("UICamera");
    // The main camera stands in only when there is no UICamera object. If that object has no
    // camera, x is returned unchanged.
    engine::Camera* cam = cam_obj ? cam_obj->GetComponent<engine::Camera>() : engine::Camera::main();
    if (!cam || !space) return x;
    const float w = static_cast<float>(engine::Input::screenWidth());
    // The screen edges are brought into the local units of `space`, the units of x and half_width.
    // With edges at -5 and 5 and a half width of 2, x = 4 would reach 6, past 4.8, and becomes
    // 2.8; x = 1 stays.
    const float left = space->InverseTransformPoint(cam->ScreenToWorldPoint({0.0f, 0.0f})).x;
    const float right = space->InverseTransformPoint(cam->ScreenToWorldPoint({w, 0.0f})).x;
    // A little room at either edge, so the bubble's shadow is not cut.
    constexpr float Margin = 0.2f;
    if (x - half_width <= left + Margin) return left + Margin + half_width;
    if (x + half_width >= right - Margin) return right - Margin - half_width;
    return x;
}

void UIShelf::Init(UI* u) {
    // Show calls this each time, and the flag keeps the parts and listeners from being set up
    // twice.
    if (inited_) return;
    inited_ = true;
    ui = u;
    data = DataHolder::Get();
    InitParts();
    if (engine::Object* b = gameObject()->Find("contents/b_close")) {
        b_close = b->GetComponent<TouchEvent>();
        if (b_close) b_close->ClickUp.AddListener([this] { OnClose(); });
    }
    InitTouch();
    const Layout l = layout();
    scroller = std::make_unique<ItemScroller>();
    scroller->Init(UIScroller::Dir::Vertical, this, *l.configure);
    scroller->bar = std::make_unique<UIScroller::ScrollBar>(scroller.get(), l.bar_top, l.bar_tail);
    SetScroller();
    // The field may already be filled through Fields; the search by name only serves an empty one.
    if (!description) description = gameObject()->Find("desc");
    Bubble& b = bubble();
    b.Init(description.get());
    if (b.touch) b.touch->ClickUp.AddListener([this] { CloseDesc(); });
    if (engine::Object* area = gameObject()->Find("contents/scroller")) scroller->Deployed(area);
    // The cast holds because ItemScroller::CreateItem makes only Containers. The rows share a
    // pointer to the list, not a copy, so the list must live as long as they do.
    for (auto& c : scroller->items) static_cast<Container*>(c.get())->orders = l.orders;
    SetEnabled(false);
}

// Covers a shelf destroyed while still open, when OnClose has not taken it off the list.
void UIShelf::OnDestroy() { Manager::RemoveLateUpdate(this); }

void UIShelf::SetEnabled(bool enabled) {
    gameObject()->SetActive(enabled);
    DisplayManager::SetMainCamBlur(enabled);
}

void UIShelf::Show() {
    Init(UI::instance);
    const Layout l = layout();
    Common::Method::SetScale(gameObject(), 1.0f);
    // These limits are static and shared by all scrollers, so they are set at each opening, before
    // SetTab fills the rows, in case another list has put in its own.
    UIScroller::Item::SetTouchLimit(l.touch_limit.min, l.touch_limit.max);
    UIScroller::Item::SetSwapLimit(l.swap_limit.min, l.swap_limit.max);
    UIScroller::Item::SetPosEnds(l.pos_ends.min, l.pos_ends.max);
    SetEnabled(true);
    SetTab();
    if (scroller->bar) scroller->bar->SetTouchEnabled(true);
    if (engine::Object* t = gameObject()->Find("contents/title"))
        if (auto* label = t->GetComponent<CustomText>()) {
            label->Init();
            label->SetText(TextAsset::GetWord(l.title));
        }
    ShowParts();
    Manager::SetUI();
    running = true;
    Shown();
    Manager::AddLateUpdate(this);
}

void UIShelf::SetTab() {
    Cleanup();
    SetItemList();
}

void UIShelf::SetItemList() {
    item_list.clear();
    const std::vector<::Item::Type>& orders = *layout().orders;
    // Rounds up: 7 items give 3 rows, 6 give 2 and an empty list gives none.
    const int rows = (static_cast<int>(orders.size()) + 2) / 3;
    for (int r = 0; r < rows; ++r) item_list.emplace_back(r);
    scroller->Show(item_list);
    // GetItemCount gives 1 for an empty list, so the bar is not set up with a count of zero.
    if (scroller->bar) scroller->bar->Init(scroller->GetItemCount());
}

void UIShelf::SetTouchEnabled(bool enabled) {
    if (b_close) b_close->SetEnabled(enabled);
    if (scroller && scroller->bar) scroller->bar->SetTouchEnabled(enabled);
}

void UIShelf::CloseDesc() {
    // The bubble and the selection go together: a closed bubble leaves no
    // cell selected, so the next tap on that cell opens it again.
    bubble().Hide();
    if (description) description->SetActive(false);
    current = nullptr;
}

bool UIShelf::OnCloseSelect() {
    // False means no bubble was open. Otherwise the call closes just the bubble, and the shelf
    // stays.
    if (!description || !description->activeSelf()) return false;
    CloseDesc();
    return true;
}

void UIShelf::Select(void* p) {
    // The cast cannot be checked, so callers must pass an ItemUnit, as Container::OnTouch does.
    auto* unit = static_cast<ItemUnit*>(p);
    if (!unit || !unit->Found()) return;
    // A second tap on the same cell closes its bubble.
    if (unit == current) {
        CloseDesc();
        SoundManager::PlaySe(SoundManager::SeType::Click_0);
        return;
    }
    // The cell's world position is turned into the shelf's own space, and the bubble is placed
    // 1.84 lower than the cell.
    engine::Vec3 local = gameObject()->InverseTransformPoint(unit->root->position());
    bubble().Show(unit->type, {local.x, local.y - 1.84f});
    SoundManager::PlaySe(SoundManager::SeType::Msg_0);
    current = unit;
}

void UIShelf::OnDrag(TouchEvent* touch) {
    UIScrollController::OnDrag(touch);
    // `current` points at a cell, not at an item. Scrolling may recycle that cell for another
    // item, so the selection is dropped.
    CloseDesc();
}

void UIShelf::OnBarMove() { CloseDesc(); }

void UIShelf::_LateUpdate() {
    if (touch_m) touch_m->Update();
}

void UIShelf::OnClose() {
    // Cleared first, so a tap that arrives during the closing steps is no longer passed to Select.
    running = false;
    CloseDesc();
    if (scroller && scroller->bar) scroller->bar->SetTouchEnabled(false);
    Cleanup();
    Manager::RemoveLateUpdate(this);
    DisplayManager::SetMainCamBlur(false);
    Close();  // hides, leaves screen mode, the root's closing rules
}
