#pragma once
// The acorn counter of the HUD: the balance in digit sprites with a rolling
// count, and the icon that flying acorns aim at.
#include <array>

#include "core/Counter.h"
#include "core/Updater.h"
#include "engine/Components.h"
#include "engine/Handle.h"
#include "ui/Number.h"

class Data;
class Manager;

class UIAcorn : public Updater {
public:
    static UIAcorn* instance;
    static constexpr int Max = 9'999'999;

    Data* data = nullptr;
    engine::Handle<Number> text;
    Counter counter;
    engine::Handle<engine::SpriteRenderer> icon;
    std::array<engine::Handle<engine::Object>, 2> rope;
    int shown = 0;  // the number on screen

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnDestroy() override;

    void Init(Manager* m);
    void _Update() override;
    // Rolls the counter from `current` by `value`, kept within 0 and the
    // balance limit; callers then change the stored balance.
    static void SetAcorn(int current, int value);
    // Adds `value` acorns to the stored balance or takes them from it, the
    // counter rolling first from the balance before the change.
    static void Add(Data& d, int value);
    static void Take(Data& d, int value);
    // World position of the icon.
    static engine::Vec2 GetIconPos();
    int MasterValue() const;
    void SetText(int value);

private:
    bool registered_ = false;
};
