#pragma once
// The cloud-save dialog over the hidden settings screen: asks, waits, reports.
#include <functional>

#include <nlohmann/json.hpp>

#include "core/Updater.h"
#include "engine/Components.h"
#include "engine/Handle.h"
#include "engine/Object.h"

class CustomText;
class TouchEvent;

class UICloudSave : public Updater {
public:
    enum class Type { SaveStart = 0, SaveError, LoadStart, LoadError, Accessing, SaveSuccess, NeedUpdate, DontNetwork, NoData, Max };
    enum class Purpose { Save = 0, Load, Max };
    static constexpr const char* UICloudSavePath = "Prefab/ui_cloudsave";
    static constexpr float POS_X = 0.0f;

    // The open dialog's object, null when none.
    static engine::Handle<engine::Object> instance;
    static bool waiting;  // the open dialog shows Accessing

    Type type = Type::Max;
    Purpose purpose = Purpose::Max;
    engine::Handle<engine::SpriteRenderer> b_ok, b_cancel;
    engine::Handle<TouchEvent> touch_ok, touch_cancel;
    std::function<void()> ok_callback, cancel_callback;
    engine::Handle<CustomText> text, title_text;

    // Replaces any open dialog with a new one of this content.
    static void Show(Type type, Purpose purpose, std::function<void()> ok_callback,
                     std::function<void()> cancel_callback);
    // Closes the open dialog without running a callback.
    static void OnClose();
    // Back key: false without a dialog; true and nothing else while it waits;
    // otherwise closes it as Cancel and returns true.
    static bool ForceClose();
    static UICloudSave* Current();
    // The open dialog for the runner's summary (type, title, message); null when none.
    static nlohmann::json Summary();

    void OnOK();
    void OnCancel();

private:
    void Close();
    void Build(Type type, Purpose purpose);
};
