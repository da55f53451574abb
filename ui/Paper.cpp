/*
 * Spawns a particle effect, brings its renderers to the front and lets the particle system's stop
 * callback remove the copy. The sound comes before the checks, so it plays even when nothing is
 * spawned.
 */
#include "ui/Paper.h"

#include <vector>

#include "core/Layer.h"
#include "core/Utils.h"
#include "engine/Animation.h"
#include "engine/Components.h"
#include "engine/Content.h"
#include "engine/World.h"
#include "media/SoundManager.h"

int Paper::alive = 0;

engine::Object* Paper::Show(engine::Object* parent, engine::Vec2 pos, float scale, int order) {
    SoundManager::PlaySe(SoundManager::SeType::Complete_0);
    if (!parent) return nullptr;
    engine::Object* o = engine::Content::Instantiate("Prefab/effect_paper", parent);
    if (!o) return nullptr;
    // Drawn by the parent's camera, in front of the boxes moved to the front layer.
    Utils::SetLayer(o, parent->layer);
    o->SetLocalPosition({pos.x, pos.y, -0.5f});
    o->SetLocalScale({scale, scale, scale});
    o->Walk([order](engine::Object* d) {
        std::vector<engine::ParticleSystemRenderer*> rs;
        d->GetComponents<engine::ParticleSystemRenderer>(rs);
        for (auto* r : rs) {
            r->SetSortingLayerId(Layer::SL_UIFront);
            r->sortingOrder = order;
        }
    });
    if (auto* ps = o->GetComponent<engine::ParticleSystem>()) {
        ++alive;
        engine::Handle<engine::Object> self = o;
        // Added before Play, so that the callback is in place whenever the system stops. It holds
        // a handle because the object may be destroyed earlier; the count still drops then, since
        // that step comes before the test.
        ps->onStopped.push_back([self] {
            --alive;
            if (self) engine::World::Destroy(self.get());
        });
        ps->Play();
    }
    return o;
}
