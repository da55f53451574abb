/*
 * Moves the main camera toward a target point and turns screen positions into points and
 * rectangles of the world, through static calls around one registered component. Init registers
 * the component found on the main camera; until then FollowCamera does nothing, while the
 * visibility and corner queries work straight from engine::Camera::main(). FollowCamera sets the
 * target and _Update copies it to the transform, so a gradual follow has to be called again for
 * each further step. GetCorner keeps its results per margin pair until the camera or the screen
 * size changes.
 */
#include "media/DisplayManager.h"

#include "core/Manager.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/Input.h"
#include "engine/Layers.h"
#include "engine/Render.h"
#include "engine/World.h"

DisplayManager* DisplayManager::instance = nullptr;

namespace {
engine::Vec2 ScreenSize() {
    return {static_cast<float>(engine::Input::screenWidth()), static_cast<float>(engine::Input::screenHeight())};
}
}  // namespace

void DisplayManager::Init() {
    if (instance) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    instance = cam->GetComponent<DisplayManager>();
    if (!instance) return;
    instance->main_cam_blur = cam;
    auto p = instance->transform()->localPosition();
    // Starting from the camera's own place keeps the first _Update from moving it to the default
    // target.
    instance->target = {p.x, p.y};
    instance->main_corner = Utils::Corner();
    instance->corners_.clear();
    Manager::AddUpdate(instance);
}

void DisplayManager::_Update() {
    auto p = transform()->localPosition();
    transform()->SetLocalPosition({target.x, target.y, p.z});
}

void DisplayManager::FollowCamera(engine::Vec2 pos, bool immediately) {
    if (!instance) return;
    auto c3 = instance->transform()->localPosition();
    if (immediately) {
        instance->target = pos;
        instance->transform()->SetLocalPosition({pos.x, pos.y, c3.z});
        return;
    }
    // The step is measured from the transform, not from the old target, so several calls before
    // the next _Update do not add up. With the camera at (0, 0), pos (3, 4) and a delta of 0.1,
    // step is 1 and len is 5, so next is (0.6, 0.8).
    const engine::Vec2 c{c3.x, c3.y};
    const engine::Vec2 d = pos - c;
    const float step = 10.0f * Manager::DeltaTime();
    const float len = d.magnitude();
    // A remaining distance within one step lands on pos itself, which avoids overshooting and a
    // division by zero.
    const engine::Vec2 next = len <= step || len == 0.0f ? pos : c + d / len * step;
    instance->target = {Utils::Ceil3rd(next.x), Utils::Ceil3rd(next.y)};
}

void DisplayManager::SetMainCamBlur(bool enabled) {
    engine::Camera* cam = instance && instance->main_cam_blur ? instance->main_cam_blur.get() : engine::Camera::main();
    if (cam) cam->blur = enabled;
}

bool DisplayManager::IsFit(engine::Object* obj, float width, float height) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam || !obj) return false;
    const engine::Vec2 p = cam->WorldToScreenPoint(obj->position());
    const engine::Vec2 s = ScreenSize();
    return p.x - width >= 0 && p.x + width <= s.x && p.y - height >= 0 && p.y + height <= s.y;
}

bool DisplayManager::IsDisplayed(engine::Object* obj, float offset_L, float offset_R, float offset_B, float offset_T) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam || !obj) return false;
    engine::Vec2 p = cam->WorldToScreenPoint(obj->position());
    const engine::Vec2 s = ScreenSize();
    p.y = s.y - p.y;  // counted from the bottom, as the offsets are
    // The screen shifted by each offset, taken as one widened rectangle (edges
    // excluded), so no seam is left where two shifted screens meet.
    return -offset_R < p.x && p.x < s.x + offset_L && -offset_T < p.y && p.y < s.y + offset_B;
}

engine::Vec2 DisplayManager::GetLT(float offset_x, float offset_y) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return {offset_x, offset_y};
    const engine::Vec3 w = cam->ScreenToWorldPoint({0, 0});
    return Manager::ConvLocalPos({w.x, w.y}) + engine::Vec2{offset_x, offset_y};
}

engine::Vec2 DisplayManager::GetRB(float offset_x, float offset_y) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return {offset_x, offset_y};
    const engine::Vec3 w = cam->ScreenToWorldPoint(ScreenSize());
    return Manager::ConvLocalPos({w.x, w.y}) + engine::Vec2{offset_x, offset_y};
}

Utils::Corner DisplayManager::GetCorner(float margin_x, float margin_y) {
    if (!instance) {
        const engine::Vec2 lt = GetLT(-margin_x, margin_y), rb = GetRB(margin_x, -margin_y);
        return Utils::Corner(lt.x, rb.x, lt.y, rb.y);
    }
    const auto p3 = instance->transform()->localPosition();
    const engine::Vec2 at{p3.x, p3.y};
    const int w = engine::Input::screenWidth(), h = engine::Input::screenHeight();
    auto [it, fresh] = instance->corners_.try_emplace({margin_x, margin_y});
    Cached& c = it->second;
    // Movement is measured from the place of the last recompute for these margins, so small moves
    // add up: steps of 0.004 in one direction trigger on the third.
    if (fresh || engine::Vec2::Distance(at, c.centre) >= 0.01f || c.w != w || c.h != h) {
        // main_LT and main_RB change only on a recompute, whereas main_corner is also set when the
        // kept rectangle is used.
        instance->main_LT = GetLT(0, 0) + engine::Vec2{-margin_x, margin_y};
        instance->main_RB = GetRB(0, 0) + engine::Vec2{margin_x, -margin_y};
        c.centre = at;
        c.w = w;
        c.h = h;
        c.corner.center = at;
        c.corner.Set(instance->main_LT.x, instance->main_RB.x, instance->main_LT.y, instance->main_RB.y);
    }
    instance->main_corner = c.corner;
    return c.corner;
}

engine::Camera* DisplayManager::UICamera() {
    engine::Camera* main = engine::Camera::main();
    const int ui_layer = engine::LayerIndex("UI");
    if (ui_layer < 0) return nullptr;
    const unsigned bit = 1u << static_cast<unsigned>(ui_layer);
    engine::Camera* found = nullptr;
    // The search runs to the end, so the last matching camera wins.
    for (engine::Camera* c : engine::DrawingCameras())
        if (c != main && (static_cast<unsigned>(c->cullingMask) & bit)) found = c;
    return found;
}

engine::Vec2 DisplayManager::ConvUIToMain(engine::Vec2 pos) {
    engine::Camera* ui = UICamera();
    engine::Camera* main = engine::Camera::main();
    if (!ui || !main) return pos;
    const engine::Vec3 w = main->ScreenToWorldPoint(ui->WorldToScreenPoint({pos.x, pos.y, 0}));
    return {w.x, w.y};
}

void DisplayManager::OnDestroy() {
    // A component destroyed after another has taken over must not clear the new registration.
    if (instance == this) instance = nullptr;
}

MOLE_COMPONENT(DisplayManager);
