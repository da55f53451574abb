/*
 * Joins the manager's update pass in Init and from then on places the background camera from the
 * main camera's local position, using the x it had at Init as the base.
 */
#include "town/Bg.h"

#include "core/Manager.h"
#include "engine/Components.h"
#include "engine/Content.h"

void Bg::Fields(engine::FieldVisitor& v) { v("camera_bg", camera_bg); }

void Bg::Init() {
    if (!camera_bg) camera_bg = transform()->Find("bg_far/camera_bg");
    // Must be read before the first _Update, which overwrites this x; taken later, the base would
    // already contain drift.
    if (camera_bg) default_x = camera_bg->localPosition().x;
    Manager::AddUpdate(this);
}

void Bg::_Update() {
    engine::Camera* main = engine::Camera::main();
    if (!camera_bg || !main) return;
    engine::Vec3 c = main->gameObject()->localPosition();
    engine::Vec3 p = camera_bg->localPosition();
    // With default_x 2 and the main camera at x 30, the new x is 2 + 0.1 * 30 = 5; z stays the
    // background camera's own.
    camera_bg->SetLocalPosition({default_x + Ratio * c.x, c.y, p.z});
    // Both views keep one size, whatever the screen fitting gave the main one.
    if (auto* cam = camera_bg->GetComponent<engine::Camera>()) cam->orthographicSize = main->orthographicSize;
}

MOLE_COMPONENT(Bg);
