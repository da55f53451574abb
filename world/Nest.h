#pragma once
// A hand-made tunnel path read from a template: its points, top first, as
// inactive objects under a parent. The mole digs along it below a new molehill.
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "world/Node.h"

class Hole;

class Nest {
public:
    engine::Handle<engine::Object> sample;
    std::vector<engine::Handle<Hole>> nodes;
    bool reverse = false;

    // Makes "Prefab/sample_" + name under `parent` at `pos` (mirrored when
    // `reverse`) and takes its active children, in order, as the path's points.
    void ReadSample(engine::Object* parent, const std::string& name, engine::Vec2 pos, bool reverse);
    // "a_b" is a passage point; "a_b_Kind" a point of that kind.
    static Node::Type GetNodeType(const engine::Object* obj);
    // The current point; null when none is left.
    Hole* GetSample() const;
    // Uses up the current point.
    void RemoveTop();
    // Destroys the template and the points left.
    void ReleaseSample();
};
