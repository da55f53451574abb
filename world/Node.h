#pragma once
// A node of the tunnel graph: a point where the mole can stand. Every node is
// a scene object of this class tree and has a persistent record in the store.
#include <cstdint>
#include <vector>

#include "core/Data.h"
#include "engine/Content.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Object.h"

class Acorn;
class Bonus;
class Hole;
class Mole;
class Pool;
class Topology;

class Node : public engine::Component {
public:
    enum class Type : int32_t {
        None = -1,
        Passage = 0,
        Ground,
        Entrance,
        Molehill,
        MolehillConnect,
        Indoor,
        Max
    };
    static constexpr int TypeCount = static_cast<int>(Type::Max);
    // "Passage", "Ground", ...; "None" for a value outside the kinds.
    static const char* TypeName(Type type);
    // Passage, Molehill and MolehillConnect: the kinds that are dug, counted and removed.
    static bool IsDugType(Type type);
    static bool IsDugType(int type) { return IsDugType(static_cast<Type>(type)); }

    enum class State : int32_t { Stable = 0, Digging = 1 };

    // One link to a neighbour: its id, and its object while that exists.
    struct Edge {
        int id = -1;
        engine::Handle<Hole> node;
    };

    Data* data = nullptr;
    Type type = Type::None;
    int id = -1;
    State state = State::Stable;
    std::vector<Edge> edges;
    int cardinal_node = -1;
    bool can_free_stop = true;
    Data::Branch branch = Data::Branch::None;
    bool stable = false;  // pinned while joined to an indoor node
    float contents_rotate_z = 0.0f;
    engine::Handle<engine::Object> short_node;
    bool initialized = false;
    bool enabled = false;
    engine::Handle<Topology> topology;
    engine::Handle<Acorn> acorn;
    engine::Handle<Bonus> bonus;
    // Bonus objects, shared by every node; made by the first Init.
    static Pool* pool_bonus;

    // Scene fields: "id", "node_type", "edges" (neighbour objects), "can_free_stop",
    // "contents_rotate_z".
    void Fields(engine::FieldVisitor& v) override;

    virtual void Init(Data* d, Topology* t);
    virtual void Clear();
    virtual void SetType(Type t);
    virtual void SetEnabled(bool on);
    virtual engine::Vec2 MPos();
    virtual void Enter(Mole*) {}
    virtual void Arrived(Mole*) {}
    virtual void Exit(Mole*) {}
    virtual bool CanFreeStop();
    virtual bool ChkCond();

    // Links, by id. None of them writes the record.
    void AddEdge(Hole* n);
    void RemoveEdge(int node_id);
    bool ExistEdge(int node_id) const;
    bool IsNeighbor(int node_id) const { return ExistEdge(node_id); }
    // Ids of the edges whose object is known, from that object.
    void InitEdge();
    bool IsBranch() const { return edges.size() > 2; }
    void SetBranch(Data::Branch b) { branch = b; }

    // The bonus slot: a pooled bonus of a random candidate kind, or nothing when
    // the node already has one.
    Bonus* AddBonus();
    Bonus* GetBonus() const;
    void DestoryBonus();
    // The acorn slot.
    void AddAcorn(Acorn* a);
    void UnsetAcorn();
    bool ExistAcorn() const;
    void DestoryAcorn();

    // Direction from a's live position to b's, whole degrees.
    static int Angle(Node* a, Node* b);

    // Fills a record from the node: id, kind, position (two decimals), free stop,
    // angle (whole degrees), branch mark, cardinal node, pin and neighbour ids.
    // The record's bonus is left alone.
    void CopyTo(Data::NodeData& record) const;

protected:
    // The neighbours the scene links this node to; taken into `edges` at Init.
    std::vector<engine::Handle<Hole>> scene_edges;
};
