#pragma once
// Components of the kinds the frame looks up often (renderers, colliders,
// cameras), gathered from the scene trees once and kept while the trees keep
// their shape (World::structureVersion). Walk order: the loaded scenes in load
// order, then the kept objects; pre-order within each, components in their
// object's order. Inactive objects and objects waiting to be destroyed are
// listed too: callers check what they need.
#include <cstdint>
#include <vector>

#include "engine/Components.h"

namespace engine {

class SceneIndex {
public:
    struct CameraEntry {
        Camera* camera;
        int scene;  // 0.. the loaded scenes in load order; the kept objects last
    };
    static const std::vector<Renderer*>& renderers();
    static const std::vector<Collider2D*>& colliders();
    static const std::vector<CameraEntry>& cameras();
    // Whether `o` and all its parents are active and none waits to be destroyed.
    static bool Live(const Object* o);

private:
    static void Refresh();
};

}  // namespace engine
