#pragma once
// The main camera: follows the mole, blur, visibility tests.
#include "core/Updater.h"

class DisplayManager : public Updater {
public:
    static DisplayManager* instance;
    // Once: takes the camera's DisplayManager and registers it for per-frame updates.
    static void Init();
    engine::Vec2 target{};
    // With `immediately` the camera goes to `pos`; otherwise its target moves
    // toward `pos` by at most 10 units a second.
    static void FollowCamera(engine::Vec2 pos, bool immediately);
    // The object's screen point lies `width` and `height` pixels inside the edges.
    static bool IsFit(engine::Object* obj, float width, float height);
    void OnDestroy() override;
};
