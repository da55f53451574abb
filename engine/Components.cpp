#include "engine/Components.h"

#include "engine/World.h"

namespace engine {

namespace {
const char* kLayerNames[] = {"GroundBack", "Ground", "GroundFront", "SceneryBack", "Scenery",
                             "SceneryFront", "Front", "UI", "UIFront", "Exception"};
}

int SortingLayerId(const std::string& name) {
    for (int i = 0; i < static_cast<int>(SortingLayer::Count); ++i)
        if (name == kLayerNames[i]) return i;
    return -1;
}

const char* SortingLayerName(int id) {
    if (id < 0 || id >= static_cast<int>(SortingLayer::Count)) return "";
    return kLayerNames[id];
}

Camera* Camera::main() {
    Camera* best = nullptr;
    auto consider = [&](Scene* s) {
        for (auto& r : s->roots()) {
            std::vector<Camera*> cams;
            r->GetComponentsInChildren<Camera>(cams, false);
            for (Camera* c : cams) {
                if (!c->isActiveAndEnabled()) continue;
                if (c->isMain) {
                    if (!best || !best->isMain) best = c;
                } else if (!best || (!best->isMain && c->depth < best->depth)) {
                    best = c;
                }
            }
        }
    };
    for (Scene* s : World::loadedScenes()) consider(s);
    consider(World::keepScene());
    return best;
}

using engine::BoxCollider2D;
MOLE_COMPONENT(SpriteRenderer);
MOLE_COMPONENT(SpriteMask);
MOLE_COMPONENT(TextMesh);
MOLE_COMPONENT(Camera);
MOLE_COMPONENT(BoxCollider2D);
MOLE_COMPONENT(CircleCollider2D);

}  // namespace engine
