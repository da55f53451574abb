#pragma once
// The effect shown while the active bonus is of its own kind.
#include "core/Updater.h"
#include "engine/Handle.h"
#include "town/Bonus.h"

class Mole;
class Data;

class EffectBonus : public Updater {
public:
    Bonus::Type bonus = Bonus::Type::None;
    engine::Handle<Mole> mole;
    Data* data = nullptr;

    void Fields(engine::FieldVisitor& v) override;
    void Init(Mole* m);
    void _Update() override;
};
