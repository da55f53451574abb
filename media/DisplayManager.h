#pragma once
// The main camera: follows the mole, blurs behind full-screen menus, answers
// whether an object is on screen, gives the visible rectangle of the world and
// converts points between the UI camera and the main camera.
#include <map>
#include <utility>

#include "core/Updater.h"
#include "core/Utils.h"
#include "engine/Components.h"

class DisplayManager : public Updater {
public:
    static DisplayManager* instance;

    engine::Handle<engine::Camera> main_cam_blur;  // the camera whose blur is switched
    engine::Vec2 target{};
    engine::Vec2 main_LT{}, main_RB{};
    Utils::Corner main_corner;

    // Once per scene: takes the main camera's DisplayManager and registers it.
    static void Init();
    // The camera sits on its target.
    void _Update() override;
    void OnDestroy() override;

    // With `immediately` the camera goes to `pos` at once; otherwise the
    // target moves from the camera toward `pos` by at most 10 units a second,
    // rounded to two decimals.
    static void FollowCamera(engine::Vec2 pos, bool immediately);
    static void SetMainCamBlur(bool enabled);
    // The object's screen point lies `width` and `height` pixels inside the edges.
    static bool IsFit(engine::Object* obj, float width, float height);
    // Some offset of the object's screen point lies strictly inside the screen
    // on each axis.
    static bool IsDisplayed(engine::Object* obj, float offset_L, float offset_R, float offset_B, float offset_T);
    // The view's top-left and bottom-right corners in the Manager's space, plus the offsets.
    static engine::Vec2 GetLT(float offset_x, float offset_y);
    static engine::Vec2 GetRB(float offset_x, float offset_y);
    // The visible rectangle widened by the margins, in the Manager's space;
    // recomputed when the camera has moved by 0.01 or more, the screen size
    // has changed, or for margins not asked for before.
    static Utils::Corner GetCorner(float margin_x, float margin_y);
    // A point seen by the UI camera, as the main camera's world point at the
    // same place on screen.
    static engine::Vec2 ConvUIToMain(engine::Vec2 pos);
    // The camera that draws the UI layer (not the main camera); null when none.
    static engine::Camera* UICamera();

private:
    struct Cached {
        Utils::Corner corner;
        engine::Vec2 centre{};
        int w = 0, h = 0;
    };
    std::map<std::pair<float, float>, Cached> corners_;
};
