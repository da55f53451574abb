#pragma once
// The sleeping screen.
#include "engine/Handle.h"
#include "ui/UIScreen.h"

class UISleeping : public UIScreen {
public:
    static UISleeping* instance;
    engine::Handle<engine::Object> confirm;      // the wake-up video confirmation
    engine::Handle<engine::Object> limit_panel;  // the daily-limit panel
    void Fields(engine::FieldVisitor& v) override;
    void OnAwake() override;
    void OnDestroy() override;
    // The sleeping screen exists and is not hidden.
    static bool IsActive();
    // Closes the confirmation or else the daily-limit panel; true when one was shown.
    bool ForceClose();
};
