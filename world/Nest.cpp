/*
 * Turns a path template into a queue of Hole points. ReadSample fills the queue, GetSample looks
 * at its front, RemoveTop destroys that front, and ReleaseSample destroys whatever is left
 * together with the template root.
 */
#include "world/Nest.h"

#include "core/Utils.h"
#include "engine/World.h"
#include "world/Hole.h"

void Nest::ReadSample(engine::Object* parent, const std::string& name, engine::Vec2 pos, bool reverse_) {
    reverse = reverse_;
    nodes.clear();
    engine::Object* root = Utils::Load("Prefab/sample_" + name, parent);
    sample = root;
    if (!root) {
        Utils::Warning("Nest: no path template " + name);
        return;
    }
    const float z = root->localPosition().z;
    root->SetLocalPosition({pos.x, pos.y, z});
    root->SetLocalScale({reverse ? -1.0f : 1.0f, 1.0f, 1.0f});
    // The children are collected first because SetParent below takes them out of the list being
    // walked.
    std::vector<engine::Object*> points;
    for (auto& child : root->children())
        if (child->activeSelf()) points.push_back(child.get());
    for (engine::Object* p : points) {
        auto* h = p->AddComponent<Hole>();
        h->SetType(GetNodeType(p));
        // Once moved out from under the root, the points no longer depend on the template object.
        p->SetParent(parent, true);
        p->SetActive(false);
        nodes.emplace_back(h);
    }
    root->SetActive(false);
}

// Splits the name at underscores and reads only the third part: "a_b_Ground_2" gives Ground, "a_b"
// gives Passage, while "a" or an unknown third part warns and gives None.
Node::Type Nest::GetNodeType(const engine::Object* obj) {
    if (!obj) return Node::Type::None;
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = obj->name.find('_', start);
        parts.push_back(obj->name.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    if (parts.size() == 2) return Node::Type::Passage;
    if (parts.size() >= 3)
        for (int t = 0; t < Node::TypeCount; ++t)
            if (parts[2] == Node::TypeName(static_cast<Node::Type>(t))) return static_cast<Node::Type>(t);
    Utils::Warning("Nest: path point " + obj->name + " names no node kind");
    return Node::Type::None;
}

Hole* Nest::GetSample() const { return nodes.empty() ? nullptr : nodes.front().get(); }

void Nest::RemoveTop() {
    if (nodes.empty()) return;
    if (Hole* h = nodes.front().get()) engine::World::Destroy(h->gameObject());
    nodes.erase(nodes.begin());
}

void Nest::ReleaseSample() {
    if (engine::Object* root = sample.get()) engine::World::Destroy(root);
    for (auto& h : nodes)
        if (Hole* p = h.get()) engine::World::Destroy(p->gameObject());
    sample = nullptr;
    nodes.clear();
    engine::World::UnloadUnusedAssets();
}
