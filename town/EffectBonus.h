#pragma once
// The effect shown while the active bonus is of its own kind.
#include "core/Updater.h"
#include "town/Bonus.h"

class Mole;
class Data;

class EffectBonus : public Updater {
public:
    Bonus::Type type = Bonus::Type::None;
    Mole* mole = nullptr;
    Data* data = nullptr;
    void Init(Mole* m);
};
