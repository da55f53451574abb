#pragma once
// Bonuses on tunnel nodes and the prizes they hand out.
// (Kinds only for now; the node object and its spawning come later.)
#include <cstdint>
#include <vector>

class Bonus {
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
};
