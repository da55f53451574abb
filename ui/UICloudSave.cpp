/*
 * Shows one cloud-save dialog at a time and reports the player's answer through callbacks. Show
 * discards the open dialog, loads a new one and lets Build fill it from the kRows entry of its
 * type. OnOK and OnCancel close the dialog before running their callback, while OnClose runs none.
 * The static `instance` and `waiting` describe the open dialog, and ForceClose uses them to decide
 * what the back key does.
 */
#include "ui/UICloudSave.h"

#include "core/TouchEvent.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/TextMeasure.h"
#include "engine/World.h"
#include "texts/TextAsset.h"
#include "ui/CustomText.h"
#include "ui/UI.h"

engine::Handle<engine::Object> UICloudSave::instance;
bool UICloudSave::waiting = false;

namespace {
using W = TextAsset::Word;

// One dialog type's message, and which of the two buttons it offers.
struct Row {
    W word;
    bool ok, cancel;
};
// Message and buttons by type.
constexpr Row kRows[] = {
    {W::CloudSave, true, true},         // SaveStart
    {W::CloudSaveError, false, true},   // SaveError
    {W::CloudLoad, true, true},         // LoadStart
    {W::CloudLoadError, false, true},   // LoadError
    {W::PleaseWait, false, false},      // Accessing
    {W::CloudSaveSuccess, false, true}, // SaveSuccess
    {W::NeedUpdate, false, true},       // NeedUpdate
    {W::NetworkError, false, true},     // DontNetwork
    {W::NoData, false, true},           // NoData
};
// Catches a missing or extra row but not a swapped one: rows are picked by the number of the Type,
// so both must keep the same order.
static_assert(std::size(kRows) == static_cast<size_t>(UICloudSave::Type::Max));

void SetTouchable(TouchEvent* t, bool on) {
    if (t) t->SetEnabled(on);
}
}  // namespace

// Null also when the open object carries no UICloudSave, which is why OnClose and ForceClose have
// a second branch that destroys the bare object.
UICloudSave* UICloudSave::Current() { return instance ? instance->GetComponent<UICloudSave>() : nullptr; }

void UICloudSave::Show(Type type, Purpose purpose, std::function<void()> ok_callback,
                       std::function<void()> cancel_callback) {
    // The replaced dialog goes without running either of its callbacks.
    if (instance) {
        engine::World::Destroy(instance.get());
        instance = nullptr;
    }
    // The dialog just dropped may have been an Accessing one; left set, the flag would make
    // ForceClose refuse to close the next.
    waiting = false;
    // Under the centre anchor when the root has one.
    engine::Object* parent = UI::instance ? UI::instance->gameObject() : nullptr;
    if (engine::Object* centre = parent ? parent->Find("Center") : nullptr) parent = centre;
    engine::Object* obj = Utils::Load(UICloudSavePath, parent);
    // When the prefab fails to load, no dialog is registered and neither callback will run.
    if (!obj) return;
    auto* dialog = obj->GetComponent<UICloudSave>();
    if (!dialog) dialog = obj->AddComponent<UICloudSave>();
    instance = obj;
    dialog->ok_callback = std::move(ok_callback);
    dialog->cancel_callback = std::move(cancel_callback);
    dialog->Build(type, purpose);
}

void UICloudSave::Build(Type t, Purpose p) {
    engine::Object* obj = gameObject();
    auto find = [obj](const char* path) { return obj->Find(path); };
    engine::Object* ok = find("b_ok");
    engine::Object* cancel = find("b_cancel");
    b_ok = ok ? ok->GetComponent<engine::SpriteRenderer>() : nullptr;
    b_cancel = cancel ? cancel->GetComponent<engine::SpriteRenderer>() : nullptr;
    touch_ok = ok ? ok->GetComponent<TouchEvent>() : nullptr;
    touch_cancel = cancel ? cancel->GetComponent<TouchEvent>() : nullptr;
    if (touch_ok) touch_ok->ClickUp.AddListener([this] { OnOK(); });
    if (touch_cancel) touch_cancel->ClickUp.AddListener([this] { OnCancel(); });
    engine::Object* desc = find("desc");
    engine::Object* title = find("title/title");
    text = desc ? desc->GetComponent<CustomText>() : nullptr;
    title_text = title ? title->GetComponent<CustomText>() : nullptr;
    if (text) text->Init();
    if (title_text) title_text->Init();

    type = t;
    purpose = p;
    obj->SetActive(true);
    // Both buttons stay untouchable while the dialog is filled; the end of Build enables the ones
    // its row allows.
    SetTouchable(touch_ok.get(), false);
    SetTouchable(touch_cancel.get(), false);
    // The same two titles in every language.
    if (title_text) title_text->SetText(p == Purpose::Load ? "Cloud Load" : "Cloud Save", -1);
    const auto i = static_cast<size_t>(t);
    // A type without a row, such as Max, gets its title but no message, and its buttons stay off.
    if (i >= std::size(kRows)) return;
    const Row& row = kRows[i];
    if (text) text->SetText(TextAsset::GetWord(row.word), -1);
    for (auto [button, word] : {std::pair{ok, W::OK}, std::pair{cancel, W::Close}}) {
        engine::Object* label = button ? button->Find("text") : nullptr;
        if (auto* t = label ? label->GetComponent<CustomText>() : nullptr) {
            t->Init();
            t->SetText(TextAsset::GetWord(word), -1);
        }
    }
    if (ok) ok->SetActive(row.ok);
    if (cancel) {
        cancel->SetActive(row.cancel);
        // A lone cancel button moves to the middle. SaveError has no OK and is shifted to x = 0,
        // while SaveStart keeps both buttons where the prefab puts them.
        if (row.cancel && !row.ok) {
            auto pos = cancel->localPosition();
            pos.x = POS_X;
            cancel->SetLocalPosition(pos);
        }
    }
    // Accessing offers no button, so it stays until code calls Show or OnClose.
    waiting = t == Type::Accessing;
    SetTouchable(touch_ok.get(), row.ok);
    SetTouchable(touch_cancel.get(), row.cancel);
}

void UICloudSave::Close() {
    Utils::Log("Close");
    SetTouchable(touch_ok.get(), false);
    SetTouchable(touch_cancel.get(), false);
    gameObject()->SetActive(false);
    // Only the registered dialog may clear the shared state; one that was already replaced must
    // leave its successor's alone.
    if (instance.get() == gameObject()) {
        instance = nullptr;
        waiting = false;
    }
    engine::World::Destroy(gameObject());
}

void UICloudSave::OnOK() {
    Utils::Log("OnOK");
    auto cb = ok_callback;  // the dialog is gone once closed
    Close();
    // Run last, so the callback can open the next dialog through Show once this one is
    // unregistered.
    if (cb) cb();
}

void UICloudSave::OnCancel() {
    // Copied out for the same reason as in OnOK: the member goes with the dialog.
    auto cb = cancel_callback;
    Close();
    if (cb) cb();
}

void UICloudSave::OnClose() {
    if (UICloudSave* d = Current()) {
        d->Close();
    } else if (instance) {
        engine::World::Destroy(instance.get());
        instance = nullptr;
        waiting = false;
    }
}

bool UICloudSave::ForceClose() {
    if (!instance) return false;
    // Reports the key as handled, so the caller does not act on it while the access is still
    // running.
    if (waiting) return true;
    if (UICloudSave* d = Current()) {
        d->OnCancel();
    } else {
        engine::World::Destroy(instance.get());
        instance = nullptr;
    }
    return true;
}

nlohmann::json UICloudSave::Summary() {
    UICloudSave* c = Current();
    if (!c) return nullptr;
    // Indexed by the number of the Type, so a new type needs its name here, at the same position,
    // and a higher bound in the test below.
    static const char* const types[] = {"SaveStart", "SaveError", "LoadStart", "LoadError", "Accessing",
                                        "SaveSuccess", "NeedUpdate", "DontNetwork", "NoData"};
    const int t = static_cast<int>(c->type);
    auto label = [](const engine::Handle<CustomText>& l) {
        return l && l->text ? engine::TextMeasure::PlainText(l->text->text) : std::string();
    };
    nlohmann::json j;
    j["type"] = t >= 0 && t < 9 ? types[t] : "Max";
    j["title"] = label(c->title_text);
    j["desc"] = label(c->text);
    return j;
}

MOLE_COMPONENT(UICloudSave);
