#pragma once
// Bonuses on tunnel nodes and the prizes they hand out.
#include <cstdint>
#include <vector>

#include "engine/Object.h"

class Topology;

class Bonus : public engine::Component {
public:
    // Almond and Larva lie on nodes; the acorn kinds name the prizes.
    enum class Type : int32_t {
        None = -1,
        Almond = 0,
        Larva = 1,
        Acorn = 2,
        SilverAcorn = 3,
        GoldAcorn = 4,
        EffectAcorn = 5,
        RainbowAcorn = 6,
        Max = 7
    };

    // Kinds a new bonus on a node is drawn from, uniformly.
    static inline const std::vector<Type> candicates{Type::Larva, Type::Almond};

    Type type = Type::None;
    static Bonus* current;

    // The bonus pool's factory: a bonus object from "Prefab/bonus" under `obj`.
    static Bonus* Create(engine::Object* obj);
    // Keeps the state, no bonus on the map, the first one after 10 to 19 seconds.
    static void Init();
    // Gives a pooled bonus its kind and activates it.
    void Init(Type t);
    static float first_wait;
    // The per-frame step of the bonuses on tunnel nodes.
    static void Update(Topology* t);
};
