/*
 * Offers helpers to the interface: a test for blocking overlays, the recording of progress, and a
 * menu scale worked out from the screen's height over its width.
 */
#include "ui/Method.h"

#include <algorithm>

#include "core/DataHolder.h"
#include "engine/Content.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "ui/ErrorMsg.h"
#include "ui/MessageCar.h"
#include "ui/UIItemGet.h"
#include "ui/UIPurchaseAcorn.h"
#include "world/Topology.h"


namespace Common {

// ---- Shared operations -----------------------------------------------------

bool Method::ExistMsg() {
    return Message::Exist() || UIItemGet::Exist() || Hindrance::cond.has_value() || UIPurchaseAcorn::IsActive() ||
           ErrorMsg::Exist();
}

void Method::SetAchieved(Data::Key key) {
    // The flag is stored before the world is told, so it is already set when the world reacts.
    // Either step is skipped when its object is absent.
    if (Data* d = DataHolder::Get()) d->SetAchieved(key);
    if (Topology* t = Topology::Instance()) t->TriggerKey(key);
}

// The middle range joins the two fixed values without a jump: 1.8 gives 0.9 and 2.0 gives 1. A
// 1080 x 1920 screen has a ratio of about 1.78 and gets 0.9; 1000 x 1900 gets 0.95. A width of
// zero or less returns 1 before the division.
float Method::ScaleFor(float width, float height) {
    if (width <= 0.0f) return 1.0f;
    float r = height / width;
    if (r > 2.0f) return 1.0f;
    if (r < 1.8f) return 0.9f;
    return r * 0.5f;
}

void Method::SetScale(engine::Object* t, float default_scale) {
    if (!t) return;
    float f = ScaleFor(static_cast<float>(engine::Input::screenWidth()),
                       static_cast<float>(engine::Input::screenHeight())) *
              default_scale;
    t->SetLocalScale({f, f, 1.0f});
}

}  // namespace Common
