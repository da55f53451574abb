#pragma once
// The stomach gauge: the stomach value 0 to 100 in digit sprites with a
// rolling count, and an icon that turns into a lock while the hunger-stopping
// bonus runs. The HUD has one; the sleeping screen has its own.
#include "core/Counter.h"
#include "core/Updater.h"
#include "engine/Components.h"
#include "engine/Handle.h"
#include "ui/Number.h"

class Data;
class Manager;

class UIStomach : public Updater {
public:
    static UIStomach* instance;  // the gauge set up last
    static constexpr int LimitAcorn = 50;

    Data* data = nullptr;
    engine::Handle<engine::SpriteRenderer> icon;
    engine::Handle<Number> text;
    Counter counter;
    int shown = 0;           // the value on screen
    bool lock_icon = false;  // the lock is shown

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnDestroy() override;

    void Init(Manager* m);
    void _Update() override;
    // Rolls the gauge from `current` by `value`, kept within 0 and 100;
    // callers then change the stored stomach.
    void SetStomach(int current, int value);
    // Restarts the rolling count at the stored stomach value.
    void SetCounter();
    // Shows a value at once.
    void SetText(int val);
    // Shows the gauge only while it is in use; false hides it.
    void SetEnabled(bool enabled);
    // The gauge is in use: the map has been found, or the acorn help was shown
    // and the balance exceeds 50.
    static bool IsEnabled();
    // The gauge set up last exists and is shown.
    static bool IsActive();
    void SetIcon();
    void SetLockIcon();
    int MasterValue() const;

private:
    bool registered_ = false;
};
