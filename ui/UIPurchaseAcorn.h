/*
 * The static entry points act on the single `instance`; its being set is what counts as open.
 */
#pragma once
// The acorns-for-a-video screen.
#include "engine/Handle.h"
#include "engine/Object.h"

class UIPurchaseAcorn {
public:
    static engine::Handle<engine::Object> instance;
    static bool IsActive() { return static_cast<bool>(instance); }
    static void ForceClose();
    static void OnClose();
    static void SetAdButtonEnable(bool on);
};
