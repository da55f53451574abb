#pragma once
// A tunnel graph built in memory: records in an area of their own, units filed
// the way the set-up files them, node objects only where a case needs them.
// Nothing here touches the save store (the world has no state attached).
#include <map>
#include <string>
#include <vector>

#include "engine/World.h"
#include "world/Hole.h"
#include "world/Mole.h"
#include "world/Topology.h"

class TestGraph {
public:
    Data::Area area;
    engine::Object* root = nullptr;
    engine::Object* holder = nullptr;
    Topology* topology = nullptr;
    Mole* mole = nullptr;

    TestGraph() {
        root = engine::World::CreateObject("Topology");
        topology = root->AddComponent<Topology>();
        holder = engine::World::CreateObject("HoleHolder", root);
        topology->HoleHolder = holder;
        topology->area_data = &area;
        topology->routes.Clear();
    }

    Data::NodeData& Record(int id, Node::Type type, engine::Vec2 pos, Data::Branch branch = Data::Branch::None) {
        Data::NodeData& r = area.nodes[id];
        r = Data::NodeData{};
        r.id = id;
        r.type = static_cast<int>(type);
        r.pos = pos;
        r.can_free_stop = true;
        r.branch = branch;
        r.cardinal_node = -1;
        return r;
    }
    Data::NodeData& Passage(int id, engine::Vec2 pos, Data::Branch branch = Data::Branch::None) {
        return Record(id, Node::Type::Passage, pos, branch);
    }
    void Link(int a, int b) {
        area.nodes[a].edges.push_back(b);
        area.nodes[b].edges.push_back(a);
    }
    // Links a chain of ids in order.
    void Chain(const std::vector<int>& ids) {
        for (size_t i = 1; i < ids.size(); ++i) Link(ids[i - 1], ids[i]);
    }

    // Files one record's unit (object attached when it has one).
    Topology::NodeUnit* File(int id) {
        auto it = objects.find(id);
        auto unit = topology->SetNodeUnit(&area.nodes.at(id), it == objects.end() ? nullptr : it->second);
        if (!unit) return nullptr;  // a ground or indoor record needs its object
        topology->nodes.Add(id, unit);
        if (Node::IsDugType(area.nodes.at(id).type)) topology->holes.Add(id, unit);
        return unit.get();
    }
    // Files every record not yet filed, in id order (ground and indoor records
    // only when they have objects).
    void FileAll() {
        for (auto& [id, r] : area.nodes)
            if (!topology->Get(id)) File(id);
    }
    // Takes a unit out of every index (its record stays).
    void Unfile(int id) {
        topology->nodes.Remove(id);
        topology->holes.Remove(id);
        topology->free_stop_nodes.Remove(id);
        topology->grounds.Remove(id);
        topology->entrances.Remove(id);
        topology->molehills.Remove(id);
        topology->molehill_connects.Remove(id);
    }

    // Gives every filed unit an object carrying its record's id, kind, place and links.
    void MakeObjects() {
        for (auto& [id, r] : area.nodes) {
            if (objects.count(id)) continue;
            auto* obj = engine::World::CreateObject("hole_" + std::to_string(id), holder);
            obj->SetLocalPosition({r.pos.x, r.pos.y, 0.0f});
            auto* h = obj->AddComponent<Hole>();
            h->id = id;
            h->type = static_cast<Node::Type>(r.type);
            h->branch = r.branch;
            h->cardinal_node = r.cardinal_node;
            objects[id] = h;
            if (auto* u = topology->Get(id)) u->node = h;
        }
        for (auto& [id, h] : objects) {
            h->edges.clear();
            for (int e : area.nodes[id].edges) {
                auto it = objects.find(e);
                h->edges.push_back({e, engine::Handle<Hole>(it == objects.end() ? nullptr : it->second)});
            }
        }
    }
    Hole* Object(int id) { return objects.count(id) ? objects[id] : nullptr; }
    // Registers an object made by the case itself.
    void Adopt(int id, Hole* h) { objects[id] = h; }

    // A mole standing on node `id` (an object is made for it when missing).
    Mole* PutMole(int id) {
        if (!mole) {
            mole = engine::World::CreateObject("mole")->AddComponent<Mole>();
            topology->mole = mole;
        }
        MakeObjects();
        mole->node = Object(id);
        if (area.nodes.count(id)) mole->transform()->SetLocalPosition({area.nodes[id].pos.x, area.nodes[id].pos.y, 0});
        return mole;
    }

private:
    std::map<int, Hole*> objects;
};
