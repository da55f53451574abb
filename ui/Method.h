#pragma once
// Shared checks and operations of the interface.
#include "core/Data.h"
#include "engine/Object.h"

namespace Common {

class Method {
public:
    // A blocking overlay is up: a message box (open or held), the item-found
    // screen, a hindrance's condition panel, the acorns-for-a-video screen or
    // an error bubble.
    static bool ExistMsg();
    // Sets a progress flag and lets the world place what waited for it.
    static void SetAchieved(Data::Key key);
    // Scales a full-screen menu by the screen's shape.
    static void SetScale(engine::Object* t, float default_scale);
    static float ScaleFor(float width, float height);
};

}  // namespace Common
