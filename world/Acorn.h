#pragma once
// The acorn spawners of the soil, the surface and the indoor areas.
class Acorn {
public:
    static void Init();
    static void Reset();
};
