#pragma once
// The settings screen.
#include "engine/Handle.h"
#include "ui/UIScreen.h"

class UISettings : public UIScreen {
public:
    engine::Handle<engine::Object> lang_list;
    engine::Handle<engine::Object> cleanup_panel;
    void Fields(engine::FieldVisitor& v) override;
    // Hides the language list or the clean-up confirmation; true when one was shown.
    bool OnCloseSelect();
    void OnClose();
    // Shows or hides the screen (the cloud flows hide it behind their dialogs).
    void SetEnabled(bool on);
};
