#pragma once
// An acorn lying in the world, and the spawners of the soil, the surface and
// the indoor areas. The lists and timers are static and live for the process;
// the acorns are objects of the map scene.
#include <array>
#include <cstdint>
#include <vector>

#include "core/Updater.h"
#include "core/Utils.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "town/Bonus.h"

class Data;
class Node;
class Topology;

class Acorn : public Updater {
public:
    enum class Type : int32_t { None = -1, Normal = 0, Silver, Gold, Rainbow, Max };
    static constexpr int TypeCount = static_cast<int>(Type::Max);
    using List = std::vector<engine::Handle<Acorn>>;

    static constexpr int Max = 5;            // soil acorns at a time
    static constexpr float Interval = 5.0f;  // seconds between surface acorns
    static constexpr float ContactDis = 1.0f;
    static constexpr float Radius = 4.0f;
    static constexpr float OffScreenTime = 1.0f;
    static constexpr int OffScreenMax = 3;
    static constexpr float FirstInterval = 3.5f;  // soil acorns before the first item
    static constexpr float ForceRemoveDis = 3.0f;
    static constexpr float MoleSafeDis = 3.0f;
    static constexpr float IndoorReach = 20.0f;
    static constexpr int Tries = 10;
    static constexpr int RainbowTotal = 4500;
    static constexpr int RainbowItems = 81;
    static constexpr int RainbowCycle = 10;

    static constexpr std::array<Bonus::Type, TypeCount> ConvT{Bonus::Type::Acorn, Bonus::Type::SilverAcorn,
                                                              Bonus::Type::GoldAcorn, Bonus::Type::RainbowAcorn};
    // Seconds between indoor acorns, by Indoor::Area.
    static constexpr std::array<float, 11> IndoorIntervals{15, 5, 15, 20, 20, 20, 20, 25, 25, 5, 30};
    // Least seconds between two rainbow acorns, by total acorns earned / 1000.
    static constexpr std::array<int, 7> RainbowConrifmTime{600, 600, 600, 480, 300, 200, 120};

    // ---- One acorn -----------------------------------------------------------------
    Type type = Type::None;
    List* owner = nullptr;  // the list that holds it
    Utils::Circle circle;
    engine::Handle<Node> node;  // the tunnel node it lies on, if bound
    int off_screen_count = 0;

    engine::Vec2 Pos() const { return transform()->localPosition().xy(); }
    // Gives the acorn its kind and icon and appends it to `list`.
    void SetAcorn(Type t, List& list);

    // ---- Spawners ----------------------------------------------------------------------
    static Data* data;
    static List list, ground_list, indoor_list;
    static float expire_time, elapsed_time, ground_elapsed_time, indoor_elapsed_time, off_screen_time;
    static int rainbow_count;
    static float rainbow_time;

    // At the map scene's start-up: the state and the first soil wait.
    static void Init();
    // Before the map scene is loaded again.
    static void Reset();
    // One field frame of spawning and the off-screen sweep, for the scene's tunnel world.
    static void Update();
    static void Update(Topology* topology);

    // The eating test: the last acorn less than ContactDis from the beak or the
    // head, soil first, then surface, then indoor. Eats it and gives its bonus
    // kind and position; None and (0, 0) when there is none.
    static Bonus::Type Contact(engine::Vec2 beak_pos, engine::Vec2 head_pos, engine::Vec2& acorn_pos);
    // Removes the soil acorns less than 3 units from `pos`.
    static void ForceRemoved(engine::Vec2 pos);
    // Unbinds the acorn from its node, takes it out of its list and destroys it.
    static void Dispose(Acorn* acorn);
    static void Dispose(Acorn* acorn, List& from);
    static void Dispose(int index, List& from);
    // A new acorn from "Prefab/acorn" under `parent`.
    static Acorn* Create(engine::Object* parent);

    // The kind of a new acorn; counts it in the state's patterns.
    static Type Select();
    static int GetConfirmRainbowTime();
    // The prize kind whose picture an acorn kind shows.
    static Bonus::Type BonusOf(Type t);

    // Placement queries, in the tunnel world's plane.
    static engine::Vec2 GetAcornPos(Topology* topology);
    static bool ChkOffScreenAcorn(engine::Vec2 pos);

    // Every list emptied and every timer back to its start.
    static void ResetForTests();

private:
    static void UpdateSoil(Topology* t, float dt);
    static void UpdateGround(Topology* t, float dt);
    static void UpdateIndoor(Topology* t, float dt);
    static void UpdateOffScreen(float dt);
    static void ShowSoil(Topology* t);
    static void ShowOnNode(Topology* t, engine::Vec2 pos, List& to);
    static void Prune(List& l);
    static bool Achieved(Data::Key key);
};
