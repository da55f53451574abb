#pragma once
// Shared dialogs and helpers: the message box, the review dialog, the
// not-enough-acorns prompt, the tutorial iris and the overlay test.
#include <functional>
#include <string>
#include <vector>

#include "core/Data.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace Common {

class Message {
public:
    enum class Picture { None = -1 };
    // Opens the message box at `pos` with its pages; `action` runs when it closes.
    static void Show(const std::vector<std::string>& str, engine::Vec2 pos, std::function<void()> action,
                     const std::vector<Picture>& pictures = {});
    static engine::Handle<engine::Object> instance;
    static bool reserved;
    static std::vector<std::string> pages;
    static int page;
    static std::function<void()> action;
    // False when no message box is open; otherwise a tap on it: next page, or
    // close after the last.
    static bool ForceClose();
    static bool IsOpen() { return static_cast<bool>(instance); }
};

// The road warning.
class MessageCar {
public:
    static void Show();
};

class Review {
public:
    static engine::Handle<engine::Object> instance;
    // Closes the review dialog as a refusal; false when it is not open.
    static bool ForceClose();
};

class PromptAcorn {
public:
    static engine::Handle<engine::Object> instance;
    static std::function<void()> close_action;
    static bool ForceClose();
};

class IrisOut {
public:
    static engine::Handle<engine::Object> instance;
    static bool Exist() { return static_cast<bool>(instance); }
};

class Method {
public:
    // A blocking overlay is up.
    static bool ExistMsg();
    // Sets a progress flag with its world side effects.
    static void SetAchieved(Data::Key key);
};

}  // namespace Common
