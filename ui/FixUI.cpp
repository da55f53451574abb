/*
 * Fits the interface to the screen: listed objects are scaled down on screens narrower than their
 * reference shape, and others are pinned to screen edges or the centre, with safe-area insets
 * where asked. The scene lists are resolved to handles once, then Init records depths and makes
 * the first fit. After that, the two update passes compare the screen with the stored `width` and
 * `height` and fit again when it differs. Only the component held in `instance` reacts to size
 * changes.
 */
#include "ui/FixUI.h"

#include <algorithm>

#include "core/Utils.h"
#include "engine/Input.h"
#include "engine/World.h"

FixUI* FixUI::instance = nullptr;
FixUI::ScreenInfo FixUI::screen_info{};
std::function<FixUI::ScreenInfo()> FixUI::screen_info_source;

namespace {
// "Root/child/path": the first segment is a root object of the loaded scenes.
engine::Object* FindPath(const std::string& path) {
    // "UI/top/button" looks up the root "UI", then "top/button" below it. Without a slash the
    // whole path is the root's name.
    const size_t slash = path.find('/');
    engine::Object* root = engine::World::FindRoot(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    return root->Find(path.substr(slash + 1));
}

// A missing key gives null silently; a path that finds nothing gives null with a warning.
engine::Object* Ref(const engine::Json& j, const char* key) {
    if (!j.contains(key) || !j[key].is_string()) return nullptr;
    const std::string path = j[key].get<std::string>();
    engine::Object* o = FindPath(path);
    if (!o) Utils::Warning("FixUI: no object '" + path + "'");
    return o;
}

float Num(const engine::Json& j, const char* key, float fallback) {
    return j.contains(key) && j[key].is_number() ? j[key].get<float>() : fallback;
}
}  // namespace

void FixUI::Fields(engine::FieldVisitor& v) {
    v("FixScaleList", scale_list_);
    v("FixPosList", pos_list_);
}

void FixUI::OnAwake() { Resolve(); }

// The lists name their objects by scene path; they are looked up once.
void FixUI::Resolve() {
    // OnAwake and Init both come here; without the flag the second call would append each entry
    // again.
    if (resolved_) return;
    resolved_ = true;
    if (scale_list_.is_array())
        for (const auto& g : scale_list_) {
            FixScale s;
            if (g.contains("ReferenceResultion") && g["ReferenceResultion"].is_array() && g["ReferenceResultion"].size() == 2)
                s.ReferenceResultion = {g["ReferenceResultion"][0].get<float>(), g["ReferenceResultion"][1].get<float>()};
            if (g.contains("ObjList") && g["ObjList"].is_array())
                for (const auto& p : g["ObjList"]) {
                    engine::Object* o = p.is_string() ? FindPath(p.get<std::string>()) : nullptr;
                    if (o) s.ObjList.emplace_back(o);
                    else Utils::Warning("FixUI: no object '" + (p.is_string() ? p.get<std::string>() : p.dump()) + "'");
                }
            FixScaleList.push_back(std::move(s));
        }
    if (pos_list_.is_array())
        for (const auto& e : pos_list_) {
            FixPos p;
            // Anchor per axis: negative leaves the object's coordinate alone, 0 is the left or
            // bottom edge, 1 the right or top edge, and other values mean the centre.
            p.posx = Num(e, "posx", -1);
            p.posy = Num(e, "posy", -1);
            p.obj = Ref(e, "obj");
            if (engine::Object* cam = Ref(e, "target")) p.target = cam->GetComponent<engine::Camera>();
            p.safe_area_h = e.value("safe_area_h", false);
            p.safe_area_w = e.value("safe_area_w", false);
            FixPosList.push_back(p);
        }
}

void FixUI::Init() {
    instance = this;
    Resolve();
    // Depths are recorded before the first Fit, which writes them back with each new position.
    for (FixPos& p : FixPosList)
        if (engine::Object* o = p.obj.get()) p.default_z = o->position().z;
    width = height = 0;
    Fit();
    width = static_cast<float>(engine::Input::screenWidth());
    height = static_cast<float>(engine::Input::screenHeight());
    orientation = height > width ? Orientation::Portrait : Orientation::Landscape;
}

// The source supplies the safe-area insets; its width and height are replaced by the engine's, so
// both come from the same screen that Fit measures.
FixUI::ScreenInfo FixUI::GetScreenInfo() {
    ScreenInfo s;
    if (screen_info_source) s = screen_info_source();
    s.Width = static_cast<float>(engine::Input::screenWidth());
    s.Height = static_cast<float>(engine::Input::screenHeight());
    return s;
}

// Shrinks by the ratio of the two aspects and does not enlarge. For a 1600 by 900 reference, a
// 1200 by 900 screen gives 1.333 / 1.778 = 0.75, while a wider screen gives 1.
float FixUI::ScaleFor(engine::Vec2 reference, float w, float h) {
    if (reference.y <= 0 || h <= 0) return 1.0f;
    const float a = reference.x / reference.y;
    const float r = w / h;
    return std::min(r, a) / a;
}

bool FixUI::SizeChanged() const {
    return static_cast<float>(engine::Input::screenWidth()) != width ||
           static_cast<float>(engine::Input::screenHeight()) != height;
}

// Fits without storing the new size, so the late pass still sees the change and fits once more.
void FixUI::OnUpdate() {
    if (instance == this && SizeChanged()) Fit();
}

// Storing the size here ends the reaction to this change; until then SizeChanged stays true.
void FixUI::OnLateUpdate() {
    if (instance != this || !SizeChanged()) return;
    Fit();
    width = static_cast<float>(engine::Input::screenWidth());
    height = static_cast<float>(engine::Input::screenHeight());
    orientation = height > width ? Orientation::Portrait : Orientation::Landscape;
}

void FixUI::Fit() {
    ++fits;
    const float w = static_cast<float>(engine::Input::screenWidth());
    const float h = static_cast<float>(engine::Input::screenHeight());
    // Scales go first: scaling a parent after its children were placed would move them off their
    // anchors.
    for (const FixScale& g : FixScaleList) {
        const float s = ScaleFor(g.ReferenceResultion, w, h);
        for (const auto& o : g.ObjList)
            if (o) o->SetLocalScale({s, s, 1});
    }
    screen_info = GetScreenInfo();
    const ScreenInfo& si = screen_info;
    for (const FixPos& p : FixPosList) {
        engine::Object* o = p.obj.get();
        engine::Camera* cam = p.target.get();
        if (!o || !cam) continue;
        const float top = p.safe_area_h ? si.Top : 0.0f;
        // The bottom inset counts in full in portrait and at 0.7 in landscape: 100 pixels become
        // 70. The side insets below are reduced too, the right one much more than the left.
        const float bottom = p.safe_area_h ? (orientation == Orientation::Landscape ? 0.7f : 1.0f) * si.Bottom : 0.0f;
        const float left = p.safe_area_w ? 0.7f * si.Left : 0.0f;
        const float right = p.safe_area_w ? 0.15f * si.Right : 0.0f;
        const float x = p.posx == 0 ? left : p.posx == 1 ? si.Width - right : si.Width * 0.5f;
        // Screen y of the fitting counts up from the bottom; the engine's counts down.
        const float y_up = p.posy == 0 ? bottom : p.posy == 1 ? si.Height - top : si.Height * 0.5f;
        // On a screen 1000 high, a top anchor with an inset of 50 has `y_up` 950 and is passed on
        // as 50.
        const engine::Vec3 world = cam->ScreenToWorldPoint({x, si.Height - y_up});
        const engine::Vec3 own = o->position();
        // The depth of the converted point is dropped for the recorded one, so repeated fits do
        // not shift the object in z.
        o->SetPosition({p.posx < 0 ? own.x : world.x, p.posy < 0 ? own.y : world.y, p.default_z});
    }
}

void FixUI::OnDestroy() {
    // A component that is not the current one leaves the pointer alone when it goes.
    if (instance == this) instance = nullptr;
}

MOLE_COMPONENT(FixUI);
