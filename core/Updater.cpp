/*
 * Steps an object's local position toward a point and lands on it exactly instead of overshooting:
 * with step 0.5 and distance 0.3 it takes the point itself.
 */
#include "core/Updater.h"

#include "core/Manager.h"
#include "core/Utils.h"

bool Updater::MoveTowards(engine::Vec2 pos, float margin) {
    float step = GetBaseSpeed() * Manager::DeltaTime();
    engine::Vec3 cur3 = transform()->localPosition();
    engine::Vec2 cur{cur3.x, cur3.y};
    engine::Vec2 diff = pos - cur;
    float d = diff.magnitude();
    engine::Vec2 next;
    // The zero test protects the division below when step is negative.
    if (d == 0.0f || (step >= 0.0f && d <= step)) {
        next = pos;
    } else {
        next = cur + diff / d * step;
    }
    Utils::SetPosition(transform(), next);
    return engine::Vec2::Distance(next, pos) <= margin;
}
