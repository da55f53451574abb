#pragma once
// The acorns-for-a-video screen.
#include <functional>

#include "engine/Handle.h"
#include "engine/Object.h"

class UIPurchaseAcorn {
public:
    static engine::Handle<engine::Object> instance;
    static bool IsActive() { return static_cast<bool>(instance); }
    // Opens the screen; `closed_cb` runs after it has closed, then `second_cb`.
    static void Set(std::function<void()> closed_cb, std::function<void()> second_cb);
    static void ForceClose();
    static void OnClose();

private:
    static std::function<void()> closed_cb_;
    static std::function<void()> second_cb_;
};
