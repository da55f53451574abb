/*
 * Shows a long list through a small set of reused cells. Scrolling moves one root object; when
 * Update reports that an end cell has left the window, Recycle has Swap give it the next entry and
 * put it at the other end, so `items` stays in list order. SnapEnds pulls an overshoot back, and
 * the scroll bar drives the same path through the owner's Scroll.
 */
#include "ui/UIScroller.h"

#include <algorithm>
#include <cmath>

#include "core/TouchEvent.h"
#include "core/TouchManager.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "ui/UIScrollController.h"

// Static, so shared by every scroller: the limits in force are the ones written last.
UIScroller::Limit UIScroller::Item::TouchLimit;
UIScroller::Limit UIScroller::Item::SwapLimit;
UIScroller::Limit UIScroller::Item::PosEnds;

// ---- Cells -------------------------------------------------------------------

void UIScroller::Item::Init(int initial, UIScroller* s) {
    initial_index = initial;
    scroller = s;
}

void UIScroller::Item::Show(engine::Object* r, UIScrollController* o) {
    // Binds once; a cell takes a new object only after Hide has cleared the old one.
    if (root || !r) return;
    root = r;
    owner = o;
    if (engine::Object* t = r->Find("touch")) {
        touch = t->GetComponent<TouchEvent>();
        // Lets a touch handler get from the event back to this cell.
        if (touch) touch->param.obj = this;
    }
}

void UIScroller::Item::Hide() {
    root = nullptr;
    touch = nullptr;
}

// The base keeps the index alone. Callers also pass the axis where the cell belongs, so an
// override has to place it there.
void UIScroller::Item::Enabled(const std::any&, int idx, float) { index = idx; }

void UIScroller::Item::SetTouchEnabled(bool enabled) {
    if (touch) touch->SetEnabled(enabled);
}

// Position within the list's root, which scrolling leaves unchanged; Swap uses it to line up
// neighbours.
float UIScroller::Item::GetAxis() const {
    if (!root) return 0.0f;
    engine::Vec3 p = root->localPosition();
    return scroller && scroller->dir == Dir::Horizontal ? p.x : p.y;
}

// Position as seen from the root's parent, so it changes as the list scrolls. The window limits
// and PosEnds are compared with this value, not with GetAxis.
float UIScroller::Item::GetWolrdAxis() const {
    if (!root || !scroller || !scroller->root) return 0.0f;
    engine::Object* content = scroller->root.get();
    engine::Object* frame = content->parent();
    engine::Vec3 w = root->position();
    engine::Vec3 p = frame ? frame->InverseTransformPoint(w) : w;
    return scroller->dir == Dir::Horizontal ? p.x : p.y;
}

void UIScroller::Item::SetAxis(float pos) {
    if (!root) return;
    engine::Vec3 p = root->localPosition();
    if (scroller && scroller->dir == Dir::Horizontal) p.x = pos;
    else p.y = pos;
    root->SetLocalPosition(p);
}

bool UIScroller::Item::Update() {
    float w = GetWolrdAxis();
    // Reaching a swap limit already counts as out. With swap limits of -6 and 6 and touch limits
    // of -4 and 4, a cell at 5 stays but takes no touches, and one at 6 has left.
    if (w <= SwapLimit.min || w >= SwapLimit.max) {
        SetTouchEnabled(false);
        return true;
    }
    SetTouchEnabled(TouchLimit.min < w && w < TouchLimit.max);
    return false;
}

// ---- Scroller ----------------------------------------------------------------

void UIScroller::Init(Dir d, UIScrollController* o, const Configure& c) {
    dir = d;
    owner = o;
    conf = c;
    default_axis.assign(static_cast<size_t>(std::max(0, conf.item_max)), 0.0f);
    items.clear();
    // A null from CreateItem adds no cell, so `items` can be shorter than item_max.
    for (int i = 0; i < conf.item_max; ++i)
        if (auto cell = CreateItem(i)) items.push_back(std::move(cell));
}

void UIScroller::Deployed(engine::Object* r) {
    if (root || !r) return;
    root = r;
    for (size_t i = 0; i < items.size(); ++i) {
        engine::Object* c = r->Find("container_" + std::to_string(i));
        if (!c) {
            engine::Log::Warning("list cell container_" + std::to_string(i) + " is missing");
            continue;
        }
        items[i]->Show(c, owner);
        // The template's positions become the resting places that SetItemList hands out again.
        default_axis[i] = items[i]->GetAxis();
    }
}

void UIScroller::Cleanup() {
    for (size_t i = 0; i < items.size(); ++i) items[i]->Disabled(default_axis[i]);
}

void UIScroller::Show(const std::vector<std::any>& list) {
    SetAxis(conf.default_axis);
    SetItemList(list);
}

void UIScroller::SetItemList(const std::vector<std::any>& list) {
    // Undoes the order left by earlier swaps, so cell i again belongs to default_axis[i] and entry
    // i.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a->initial_index < b->initial_index; });
    item_list = list;
    const int count = static_cast<int>(item_list.size());
    last_index = std::min(count, static_cast<int>(items.size())) - 1;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        Item* cell = items[static_cast<size_t>(i)].get();
        if (i < count) cell->Enabled(item_list[static_cast<size_t>(i)], i, default_axis[static_cast<size_t>(i)]);
        else cell->Disabled(cell->GetAxis());
        cell->SetTouchEnabled(i < conf.enable_max && i < count);
    }
    // The travel is the length of the list less the span between its resting ends. Ten entries at
    // an interval of -2 with ends 4 and -4 give 18 - 8 = 10, so a vertical list ends at default +
    // 10 and a horizontal one at default - 10.
    const float d = std::fabs(conf.item_interval * static_cast<float>(count - 1)) -
                    std::fabs(Item::PosEnds.max - Item::PosEnds.min);
    conf.limit_axis = dir == Dir::Vertical ? conf.default_axis + d : conf.default_axis - d;
}

float UIScroller::GetAxis() const { return root ? AxisOf(root->localPosition()) : 0.0f; }

void UIScroller::SetAxis(float axis) {
    if (!root) return;
    engine::Vec3 p = root->localPosition();
    if (dir == Dir::Vertical) p.y = axis;
    else p.x = axis;
    root->SetLocalPosition(p);
}

float UIScroller::GetProgress() const {
    const float d = conf.default_axis, l = conf.limit_axis, a = GetAxis();
    // Also keeps the division below from having a zero divisor.
    if (l == d) return 0.0f;
    if (dir == Dir::Vertical) {
        if (a <= d) return 0.0f;
        if (a >= l) return 1.0f;
    } else {
        if (a >= d) return 0.0f;
        if (a <= l) return 1.0f;
    }
    // Fits both directions, as the signs cancel: with a default of 0, 4 of 10 and -4 of -10 both
    // give 0.4.
    return (a - d) / (l - d);
}

bool UIScroller::ExistItemTop() const { return Top() && Top()->index != 0; }

bool UIScroller::ExistItemTail() const {
    return Tail() && static_cast<int>(item_list.size()) != Tail()->index + 1;
}

// Limits a drag step at the list's ends. The test looks at the place before the step, so one step
// can overshoot: with ends.min 4 and an allowance of 1, a vertical first row at 3.5 takes a step
// of -2 in full and lands at 1.5. The next downward step then returns 3 - 1.5 = 1.5 and brings it
// back to 3.
float UIScroller::GetScrollDiff(float diff, float allowance) const {
    if (!root || !Top() || !Tail()) return diff;
    const Limit& ends = Item::PosEnds;
    if (dir == Dir::Vertical) {
        if (diff < 0 && !ExistItemTop()) {
            float a = Top()->GetWolrdAxis(), s = ends.min - allowance;
            if (a <= s) return s - a;
        } else if (diff > 0 && !ExistItemTail()) {
            float a = Tail()->GetWolrdAxis(), s = ends.max + allowance;
            if (a >= s) return s - a;
        }
    } else {
        if (diff < 0 && !ExistItemTail()) {
            float a = Tail()->GetWolrdAxis(), s = ends.max - allowance;
            if (a <= s) return s - a;
        } else if (diff > 0 && !ExistItemTop()) {
            float a = Top()->GetWolrdAxis(), s = ends.min + allowance;
            if (a >= s) return s - a;
        }
    }
    return diff;
}

int UIScroller::Update() {
    int out = -1;
    const int n = static_cast<int>(items.size());
    // Each cell's Update has to run, as it also sets the touch state, so the loop does not stop at
    // the first hit. If both end cells are out, the last one is returned.
    for (int i = 0; i < n; ++i)
        if (items[static_cast<size_t>(i)]->Update() && (i == 0 || i == n - 1)) out = i;
    return out;
}

bool UIScroller::Swap(int pos) {
    const int n = static_cast<int>(items.size());
    if (n == 0 || item_list.empty()) return false;
    const int count = static_cast<int>(item_list.size());
    if (pos == n - 1) {
        // Content moving toward the start: the last cell goes to the front.
        if (!Top() || Top()->index <= 0) return false;
        // The neighbour's place and index are read before the cells move. If the first cell shows
        // entry 5, the last cell gets entry 4, one interval before it.
        Item* top = Top();
        const float p = top->GetAxis();
        const int t = top->index;
        std::unique_ptr<Item> cell = std::move(items.back());
        items.pop_back();
        if (t <= 0) cell->Disabled(p - conf.item_interval);
        else cell->Enabled(item_list[static_cast<size_t>(t - 1)], t - 1, p - conf.item_interval);
        items.insert(items.begin(), std::move(cell));
        return true;
    }
    if (pos == 0) {
        // Content moving toward the end: the first cell goes to the back.
        Item* tail = Tail();
        // Stops once the last entry is on show; otherwise the first cell would be taken away with
        // nothing to fill it.
        if (!tail || tail->IsMatch(item_list.back())) return false;
        const float p = tail->GetAxis();
        const int t = tail->index;
        std::unique_ptr<Item> cell = std::move(items.front());
        items.erase(items.begin());
        if (t + 1 < count) cell->Enabled(item_list[static_cast<size_t>(t + 1)], t + 1, p + conf.item_interval);
        else cell->Disabled(p + conf.item_interval);
        items.push_back(std::move(cell));
        return true;
    }
    return false;
}

void UIScroller::Recycle(int out) {
    // A long step can carry several cells, or all of them, out of the window at
    // once: recycle until none is left outside, so no blank row stays behind.
    // Which end a cell left by is read from its place, not from the pass.
    if (out < 0 || items.empty() || item_list.empty()) return;
    const bool vertical = dir == Dir::Vertical;
    auto gone_before = [&](const Item* c) {  // past the window's start side
        float w = c->GetWolrdAxis();
        return vertical ? w >= Item::SwapLimit.max : w <= Item::SwapLimit.min;
    };
    auto gone_after = [&](const Item* c) {
        float w = c->GetWolrdAxis();
        return vertical ? w <= Item::SwapLimit.min : w >= Item::SwapLimit.max;
    };
    // A cap on the number of swaps, so a cell whose place does not change cannot keep the loop
    // running.
    for (size_t guard = 0, most = items.size() + item_list.size(); guard < most; ++guard) {
        const int n = static_cast<int>(items.size());
        // The front cell stays put while the last entry is already shown, even if it is outside
        // the window; the other branch does the same for the first entry.
        if (gone_before(items.front().get()) && !(Tail() && Tail()->IsMatch(item_list.back()))) {
            if (!Swap(0)) break;
        } else if (gone_after(items.back().get()) && !(Top() && Top()->IsMatch(item_list.front()))) {
            if (!Swap(n - 1)) break;
        } else {
            break;
        }
    }
    // Sets the touch state of the cells that were just moved.
    Update();
}

// For a list that can scroll, as ScrollEnd checks: with too few rows to fill the window, both
// corrections could apply in turn and the second would win.
void UIScroller::SnapEnds() {
    if (!root || !Top() || !Tail()) return;
    const Limit& ends = Item::PosEnds;
    const bool vertical = dir == Dir::Vertical;
    if (!ExistItemTop()) {
        float a = Top()->GetWolrdAxis();
        // A vertical first row at 3.2 with ends.min 4 moves the whole list by 0.8; a row already
        // beyond its resting place on the other side is left alone.
        if (vertical ? a <= ends.min : a >= ends.min) SetAxis(GetAxis() + (ends.min - a));
    }
    if (!ExistItemTail()) {
        float a = Tail()->GetWolrdAxis();
        if (vertical ? a >= ends.max : a <= ends.max) SetAxis(GetAxis() + (ends.max - a));
    }
    Update();
}

// ---- Scroll bar --------------------------------------------------------------

void UIScroller::ScrollBar::Show(TouchEvent* contents) {
    if (!contents) return;
    engine::Object* area = contents->gameObject();
    engine::Object* b = area->Find("bar");
    if (!b) {
        engine::Log::Warning("list scroll bar is missing");
        return;
    }
    bar = b->GetComponent<engine::SpriteRenderer>();
    if (engine::Object* k = b->Find("knob")) knob = k->GetComponent<engine::SpriteRenderer>();
    if (engine::Object* t = b->Find("touch")) touch = t->GetComponent<TouchEvent>();
    if (TouchEvent* t = touch.get()) {
        t->ClickMove.AddListener([this] {
            if (touch) OnMove(touch->param.pos);
        });
        t->ClickUp.AddListener([this] { OnClickUp(); });
        t->ClickCancel.AddListener([this] { OnClickUp(); });
        // The bar takes no touches until SetTouchEnabled turns them on.
        t->SetEnabled(false);
    }
}

void UIScroller::ScrollBar::Init(int count) {
    item_max = count;
    Set(0.0f);
}

void UIScroller::ScrollBar::SetTouchEnabled(bool on) {
    if (touch) touch->SetEnabled(on);
}

void UIScroller::ScrollBar::Set(float per) {
    per = std::clamp(per, 0.0f, 1.0f);
    if (!knob) return;
    engine::Object* k = knob->gameObject();
    engine::Vec3 p = k->localPosition();
    // Works with `min` above `max` too: from 3 to -3, a share of 0.25 puts the knob at 1.5.
    float axis = min + per * (max - min);
    if (scroller->dir == Dir::Vertical) p.y = axis;
    else p.x = axis;
    k->SetLocalPosition(p);
}

float UIScroller::ScrollBar::KnobAxis() const {
    if (!knob) return min;
    engine::Vec3 p = knob->gameObject()->localPosition();
    return scroller->dir == Dir::Vertical ? p.y : p.x;
}

void UIScroller::ScrollBar::OnMove(engine::Vec2 pointer) {
    if (!bar || !scroller) return;
    engine::Vec3 local = bar->gameObject()->InverseTransformPoint({pointer.x, pointer.y, 0.0f});
    float axis = scroller->dir == Dir::Vertical ? local.y : local.x;
    // The reverse of Set: on a track from 3 to -3, a pointer at 1.5 gives 0.25, and with a default
    // of 0 and a limit of 10 the list goes to 2.5. Equal ends give 0 instead of a division by
    // zero.
    float per = min == max ? 0.0f : std::clamp((axis - min) / (max - min), 0.0f, 1.0f);
    const Configure& c = scroller->conf;
    float target = c.default_axis + per * (c.limit_axis - c.default_axis);
    Scroll(target, scroller->GetAxis(), per);
    if (scroller->owner) scroller->owner->OnBarMove();
}

// Moves in steps of 1, recycling cells along the way. Each loop runs up to one unit past the
// target and is clamped, so it lands exactly: from 0 to 2.5 the steps are 0, 1, 2 and 2.5. Nothing
// happens if the list is already there.
void UIScroller::ScrollBar::Scroll(float target, float current, float per) {
    if (target < current) {
        for (float p = current; p >= target - 1.0f; p -= 1.0f) DoScroll(std::max(p, target), per);
    } else if (target > current) {
        for (float p = current; p <= target + 1.0f; p += 1.0f) DoScroll(std::min(p, target), per);
    }
}

void UIScroller::ScrollBar::DoScroll(float axis, float per) {
    if (!scroller->CanScroll() || !scroller->owner) return;
    // Goes through the owner, not SetAxis, so cells are recycled and an override of Scroll takes
    // part.
    scroller->owner->Scroll(axis);
    // The knob goes straight to the pointer's share at each step, not to the list's interim
    // progress.
    Set(per);
}

// Release and cancel both end here, so a bar move finishes like a drag, with the list snapped to
// its ends.
void UIScroller::ScrollBar::OnClickUp() {
    if (scroller && scroller->owner) scroller->owner->ScrollEnd();
}
