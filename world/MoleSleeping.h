#pragma once
// A display-only figure of the mole: the same rig and clothes, no place in the
// tunnels and no per-frame work. The wardrobe and the sleeping screen use one.
#include "world/Mole.h"

class MoleSleeping : public Mole {
public:
    void Init(Manager* m) override;
    void OnDestroy() override {}
};
