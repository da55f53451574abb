/*
 * Maps sorting layer names to ids and back, tests which sorting positions a mask cuts, picks the
 * leading camera and converts between screen pixels and world points. Layer ids are positions in
 * one name table, and the mask test builds its ordering from them. The camera conversions read the
 * object's position and the screen size anew on each call, so a result goes stale when either
 * changes.
 */
#include "engine/Components.h"

#include "engine/Input.h"
#include "engine/World.h"

namespace engine {

namespace {
// Must list the names in the order of SortingLayer, one for each value below Count, since the
// index is the id.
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

bool SpriteMask::Cuts(int layer, int order) const {
    if (!isCustomRangeActive) return true;
    // Folds layer and order into one number. Layer 1 with order 32767 gives 98303, just below
    // layer 2 with order -32768 at 98304, so 16-bit orders never cross layers.
    const long long v = static_cast<long long>(layer) * 65536 + order;
    const long long back = static_cast<long long>(SortingLayerId(backSortingLayer)) * 65536 + backSortingOrder;
    const long long front = static_cast<long long>(SortingLayerId(frontSortingLayer)) * 65536 + frontSortingOrder;
    return back < v && v <= front;
}

namespace {
// The cameras of the active objects at and below `o`, in pre-order. The
// walk stops at an inactive object, so each active flag is read once.
void ActiveCameras(const Object* o, std::vector<Camera*>& out) {
    if (!o->activeSelf()) return;
    o->GetComponents<Camera>(out);
    for (auto& ch : o->children()) ActiveCameras(ch.get(), out);
}
}  // namespace

Camera* Camera::main() {
    Camera* best = nullptr;
    std::vector<Camera*> cams;
    auto consider = [&](Scene* s) {
        for (auto& r : s->roots()) {
            cams.clear();
            ActiveCameras(r.get(), cams);
            for (Camera* c : cams) {
                if (!c->isActiveAndEnabled()) continue;
                if (c->isMain) {
                    // The first main camera found stays. Among the others the strict comparison
                    // keeps the earlier one on equal depth.
                    if (!best || !best->isMain) best = c;
                } else if (!best || (!best->isMain && c->depth < best->depth)) {
                    best = c;
                }
            }
        }
    };
    // The newest scene first: while a scene loads over the boot scene, its camera leads.
    auto scenes = World::loadedScenes();
    for (auto it = scenes.rbegin(); it != scenes.rend(); ++it) {
        consider(*it);
        if (best && best->isMain) return best;
    }
    consider(World::keepScene());
    return best;
}

float Camera::aspect() const {
    int w = Input::screenWidth(), h = Input::screenHeight();
    return h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 c = gameObject()->position();
    float w = static_cast<float>(Input::screenWidth()), h = static_cast<float>(Input::screenHeight());
    // With size 5 on an 800 x 400 screen, halfWidth is 10, so a point 5 units right of the camera
    // lands at 5 / 20 * 800 + 400 = 600.
    float sx = (world.x - c.x) / (2.0f * halfWidth()) * w + w * 0.5f;
    float sy = h * 0.5f - (world.y - c.y) / (2.0f * orthographicSize) * h;
    return {sx, sy};
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
    Vec3 c = gameObject()->position();
    float w = static_cast<float>(Input::screenWidth()), h = static_cast<float>(Input::screenHeight());
    // Inverse of WorldToScreenPoint: pixel 600 of 800 gives 200 / 800 * 2 * 10 = 5 units right of
    // the camera.
    float x = c.x + (screen.x - w * 0.5f) / w * 2.0f * halfWidth();
    float y = c.y + (h * 0.5f - screen.y) / h * 2.0f * orthographicSize;
    return {x, y, c.z};
}

using engine::BoxCollider2D;
MOLE_COMPONENT(SpriteRenderer);
MOLE_COMPONENT(ParticleSystemRenderer);
MOLE_COMPONENT(SpriteMask);
MOLE_COMPONENT(TextMesh);
MOLE_COMPONENT(Camera);
MOLE_COMPONENT(BoxCollider2D);
MOLE_COMPONENT(CircleCollider2D);

}  // namespace engine
