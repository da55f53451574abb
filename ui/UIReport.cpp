/*
 * Reads the live object tree and the open screens and writes what they show into one JSON block.
 * Summary first fills the entries that need no UI root, then goes through the tree below the root
 * for open screens, dialogs, buttons and badges, and last lets UI and UIMap add their own entries.
 * ListSummary supplies the "list" entry from whichever list screen is open.
 */
#include "ui/UIReport.h"
#include "core/TouchEvent.h"
#include "ui/UIScrollController.h"
#include "ui/UISleeping.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/Components.h"
#include "engine/World.h"
#include "ui/UI.h"
#include "ui/UIClothes.h"
#include "ui/UIItem.h"
#include "ui/UIItemGet.h"
#include "ui/UIMap.h"
#include "ui/UIScreen.h"
#include "ui/UISettings.h"
#include "ui/UISituation.h"

namespace {
// rfind from position 0 can match only at the very start, so the rest of the string is not
// searched.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Visits a parent before its children, depth first; `fn` must accept each object, as nothing is
// filtered here.
void Walk(engine::Object* o, const std::function<void(engine::Object*)>& fn) {
    fn(o);
    for (auto& ch : o->children()) Walk(ch.get(), fn);
}

// A button is dimmed when its receiver is off or its face is see-through.
std::string ButtonState(engine::Object* b) {
    if (!b->activeInHierarchy()) return "hidden";
    auto* touch = b->GetComponent<TouchEvent>();
    engine::Object* face = b->Find("button");
    auto* sr = face ? face->GetComponent<engine::SpriteRenderer>() : nullptr;
    if ((touch && !touch->GetEnabled()) || (sr && sr->color.a < 1.0f)) return "dimmed";
    return "shown";
}
// The open list screen (the item book or the wardrobe): how far it is
// scrolled, the rows inside its touch window, the bubble and what is worn.
nlohmann::json ListSummary() {
    // One list is reported at most: the item book is asked first, the wardrobe only when the book
    // is closed.
    UIScrollController* list = nullptr;
    std::string name;
    ::Item::Type bubble = ::Item::Type::None;
    if (UIItem::instance && UIItem::instance->IsOpen()) {
        list = UIItem::instance;
        if (UIItem::instance->current) bubble = UIItem::instance->current->type;
        // `current` can still be set while the bubble is hidden, so the bubble's own state
        // decides.
        if (!UIItem::instance->desc.IsShown()) bubble = ::Item::Type::None;
    } else if (UIClothes::instance && UIClothes::instance->IsOpen()) {
        list = UIClothes::instance;
        if (UIClothes::instance->desc.IsShown()) bubble = UIClothes::instance->desc.type;
    }
    // Becomes a JSON null, so "list" is present but empty when no list is open.
    if (!list || !list->scroller) return nullptr;
    name = list->gameObject()->name;
    nlohmann::json rows = nlohmann::json::array();
    const UIScroller::Limit lim = UIScroller::Item::TouchLimit;
    for (auto& cell : list->scroller->items) {
        // The cast is unchecked: the cells of both list screens have to be UIItem::Container or
        // derive from it.
        auto* row = static_cast<UIItem::Container*>(cell.get());
        const float w = row->GetWolrdAxis();
        if (row->root && row->items[0].type != ::Item::Type::None && w > lim.min && w < lim.max) rows.push_back(row->id);
    }
    // Recycling moves cells around within `items`; sorting makes the result independent of that.
    std::sort(rows.begin(), rows.end());
    nlohmann::json j;
    j["screen"] = name;
    // Rounded to three decimals, so 0.12345 is reported as 0.123.
    j["progress"] = std::round(list->scroller->GetProgress() * 1000.0f) / 1000.0f;
    j["rows"] = rows;
    j["bubble"] = bubble == ::Item::Type::None ? nlohmann::json() : nlohmann::json(::Item::TypeName(bubble));
    j["dragging"] = list->on_drag;
    if (list == UIClothes::instance && UIClothes::instance->data) {
        const Data::Clothes& c = UIClothes::instance->data->clothes;
        // A negative type means nothing is worn there and becomes null.
        auto name = [](int t) { return t < 0 ? nlohmann::json() : nlohmann::json(::Item::TypeName(static_cast<::Item::Type>(t))); };
        j["worn"] = {{"head", name(c.head)}, {"body", name(c.body)}, {"arm", name(c.arm)}};
    }
    return j;
}
}  // namespace

nlohmann::json UIReport::Summary() {
    nlohmann::json j;
    // Created empty up front, so the keys exist even when there is no root and the function
    // returns early.
    j["open"] = nlohmann::json::array();
    j["buttons"] = nlohmann::json::object();
    j["badges"] = nlohmann::json::object();
    j["caption"] = UISituation::instance ? UISituation::text_shown : std::string();
    j["list"] = ListSummary();
    j["item"] = UIItemGet::Exist() ? nlohmann::json(Item::TypeName(UIItemGet::ShownItem())) : nlohmann::json();
    engine::Object* root = UI::instance ? UI::instance->gameObject() : engine::World::FindRoot("UI");
    if (!root) return j;
    // Screens of the root, then the dialogs placed under the centre anchor in
    // the order they were made.
    for (auto& ch : root->children()) {
        auto* screen = ch->GetComponent<UIScreen>();
        if ((screen && screen->IsOpen()) || (ch->GetComponent<UISleeping>() && UISleeping::IsActive())) j["open"].push_back(ch->name);
        if (auto* settings = ch->GetComponent<UISettings>(); settings && settings->IsOpen()) j["open"].push_back(ch->name);
    }
    // A dialog already marked for destruction can still hang under the anchor, so it is skipped.
    if (engine::Object* centre = root->Find("Center"))
        for (auto& ch : centre->children())
            if (ch->activeInHierarchy() && !ch->destroyPending()) j["open"].push_back(ch->name);
    Walk(root, [&](engine::Object* o) {
        if (StartsWith(o->name, "b_")) {
            // Several screens have a button of one name: the one in view wins.
            auto& slot = j["buttons"][o->name];
            // The first state other than "hidden" stays: hidden followed by dimmed gives dimmed,
            // and a later shown does not replace it.
            if (slot.is_null() || slot == "hidden") slot = ButtonState(o);
        }
        else if (StartsWith(o->name, "attention_")) j["badges"][o->name] = o->activeInHierarchy();
    });
    UI::AddSummary(j);
    UIMap::AddSummary(j);
    return j;
}
