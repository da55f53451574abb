/*
 * Walks the scene trees into three flat lists and serves those until World::structureVersion
 * changes. The accessors call Refresh first, so the lists are rebuilt in place on the first access
 * after a change, and a reference taken earlier then shows the new contents.
 */
#include "engine/SceneIndex.h"

#include "engine/World.h"

namespace engine {

namespace {
struct Index {
    uint64_t version = 0;
    std::vector<Renderer*> renderers;
    std::vector<Collider2D*> colliders;
    std::vector<SceneIndex::CameraEntry> cameras;
};
Index& I() {
    static Index i;
    return i;
}

// An object's own components go in before those of its children. The casts are tried in turn, so a
// component lands in one list at most.
void Gather(Index& ix, Object* o, int scene) {
    for (auto& c : o->components()) {
        Component* p = c.get();
        if (auto* r = dynamic_cast<Renderer*>(p)) ix.renderers.push_back(r);
        else if (auto* col = dynamic_cast<Collider2D*>(p)) ix.colliders.push_back(col);
        else if (auto* cam = dynamic_cast<Camera*>(p)) ix.cameras.push_back({cam, scene});
    }
    for (auto& ch : o->children()) Gather(ix, ch.get(), scene);
}
}  // namespace

void SceneIndex::Refresh() {
    Index& ix = I();
    if (ix.version == World::structureVersion()) return;
    ix.renderers.clear();
    ix.colliders.clear();
    ix.cameras.clear();
    std::vector<Scene*> scenes = World::loadedScenes();
    scenes.push_back(World::keepScene());
    for (size_t s = 0; s < scenes.size(); ++s)
        for (auto& root : scenes[s]->roots()) Gather(ix, root.get(), static_cast<int>(s));
    // keepScene() may have just made the kept scene.
    ix.version = World::structureVersion();
}

const std::vector<Renderer*>& SceneIndex::renderers() {
    Refresh();
    return I().renderers;
}

const std::vector<Collider2D*>& SceneIndex::colliders() {
    Refresh();
    return I().colliders;
}

const std::vector<SceneIndex::CameraEntry>& SceneIndex::cameras() {
    Refresh();
    return I().cameras;
}

bool SceneIndex::Live(const Object* o) {
    // Null counts as live; an inactive object does not.
    if (!o || !o->activeInHierarchy()) return !o;
    // With no destroy pending the walk up the parents can be skipped.
    if (World::destroysPending() == 0) return true;
    for (; o; o = o->parent())
        if (o->destroyPending()) return false;
    return true;
}

}  // namespace engine
