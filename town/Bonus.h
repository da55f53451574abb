#pragma once
// Bonuses on tunnel nodes and the prizes they hand out.
#include <cstdint>
#include <vector>

#include "core/Kinds.h"
#include "engine/Components.h"
#include "engine/Handle.h"
#include "engine/Object.h"

class Data;
class Topology;

class Bonus : public engine::Component {
public:
    using Type = BonusType;

    // Kinds a new bonus on a node is drawn from, uniformly.
    static inline const std::vector<Type> candicates{Type::Larva, Type::Almond};

    static constexpr int Interval = 20;       // shortest wait between two bonuses, seconds
    static constexpr int HoleMax = 20;        // dug nodes needed before bonuses appear
    static constexpr float ContactDis = 0.7f; // the mole eats a bonus this close

    Type type = Type::None;
    int node = -1;  // id of the node unit it lies on; -1 when none
    engine::Handle<engine::SpriteRenderer> image;

    // The bonus lying on a node, or null.
    static Bonus* current;
    // The spawn clock and its target, in seconds of field time.
    static float elapsed_time, expire_time;
    static Data* data;

    // The bonus pool's factory: a bonus object from "Prefab/bonus" under `obj`.
    static Bonus* Create(engine::Object* obj);
    // Keeps the state, no bonus on the map, the first one after 10 to 19 seconds.
    static void Init();
    // Gives a pooled bonus its kind and picture and activates it.
    void Init(Type t);
    // Makes `bonus` the one lying on a node (null: none).
    static void Set(Bonus* bonus, int node_id);
    // Per field frame: puts a bonus out now and then and counts the active one down.
    static void Update(Topology* t);

};
