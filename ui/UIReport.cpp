#include "ui/UIReport.h"

#include <functional>
#include <string>

#include "core/TouchEvent.h"
#include "engine/Components.h"
#include "engine/World.h"
#include "ui/UI.h"
#include "ui/UIScreen.h"
#include "ui/UISituation.h"
#include "ui/UISettings.h"

namespace {
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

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
}  // namespace

nlohmann::json UIReport::Summary() {
    nlohmann::json j;
    j["open"] = nlohmann::json::array();
    j["buttons"] = nlohmann::json::object();
    j["badges"] = nlohmann::json::object();
    j["caption"] = UISituation::instance ? UISituation::text_shown : std::string();
    engine::Object* root = UI::instance ? UI::instance->gameObject() : engine::World::FindRoot("UI");
    if (!root) return j;
    // Screens of the root, then the dialogs placed under the centre anchor in
    // the order they were made.
    for (auto& ch : root->children()) {
        auto* screen = ch->GetComponent<UIScreen>();
        if (screen && screen->IsOpen()) j["open"].push_back(ch->name);
        if (auto* settings = ch->GetComponent<UISettings>(); settings && settings->IsOpen()) j["open"].push_back(ch->name);
    }
    if (engine::Object* centre = root->Find("Center"))
        for (auto& ch : centre->children())
            if (ch->activeInHierarchy() && !ch->destroyPending()) j["open"].push_back(ch->name);
    Walk(root, [&](engine::Object* o) {
        if (StartsWith(o->name, "b_")) j["buttons"][o->name] = ButtonState(o);
        else if (StartsWith(o->name, "attention_")) j["badges"][o->name] = o->activeInHierarchy();
    });
    return j;
}
