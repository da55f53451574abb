#pragma once
// The review request: ok opens the store page and thanks, cancel closes it.
#include <memory>

#include "engine/Handle.h"
#include "engine/Object.h"

class TouchEvent;

namespace Common {

class Review {
public:
    static std::unique_ptr<Review> instance;
    engine::Handle<engine::Object> root;
    engine::Handle<engine::Object> text;
    engine::Handle<TouchEvent> b_close;
    engine::Handle<TouchEvent> b_ok;
    engine::Handle<engine::Object> text_ok;
    engine::Handle<engine::Object> text_close;
    static void Show();
    static bool Exist() { return instance && instance->root; }
    // Back key: Cancel; false when none is open.
    static bool ForceClose();
    void OnCancel();
    void OnOK();
};

}  // namespace Common
