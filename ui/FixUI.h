#pragma once
// Screen fitting: scales chosen objects down on screens narrower than the
// reference shape and pins chosen objects to the screen's edges or centre
// through a camera. Refits whenever the screen size changes.
#include <functional>
#include <vector>

#include "core/Updater.h"
#include "engine/Components.h"
#include "engine/Content.h"
#include "engine/Handle.h"

class FixUI : public Updater {
public:
    enum class Orientation { Portrait = 0, Landscape = 1, Max = 2 };

    // Insets of the usable area and the screen size, in screen pixels.
    struct ScreenInfo {
        float Top = 0, Bottom = 0, Right = 0, Left = 0, Width = 0, Height = 0;
    };
    struct FixScale {
        engine::Vec2 ReferenceResultion{750, 1334};
        std::vector<engine::Handle<engine::Object>> ObjList;
    };
    struct FixPos {
        float posx = -1, posy = -1;  // 0 left/bottom, 1 right/top, else the centre; -1 keeps
        engine::Handle<engine::Object> obj;
        engine::Handle<engine::Camera> target;
        bool safe_area_h = false, safe_area_w = false;
        float default_z = 0;
    };

    static constexpr engine::Vec2 BaseResultion{750, 1334};
    static FixUI* instance;
    static ScreenInfo screen_info;
    // Where the insets come from; unset: no insets and the engine's screen size.
    static std::function<ScreenInfo()> screen_info_source;

    std::vector<FixScale> FixScaleList;
    std::vector<FixPos> FixPosList;
    Orientation orientation = Orientation::Portrait;
    float width = 0, height = 0;
    int fits = 0;  // fits run so far

    void Fields(engine::FieldVisitor& v) override;
    void OnAwake() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

    void Init();
    // Scales, then pins.
    void Fit();
    static ScreenInfo GetScreenInfo();
    // The scale of a group on a screen of `w` x `h`: never above 1.
    static float ScaleFor(engine::Vec2 reference, float w, float h);

private:
    bool SizeChanged() const;
    void Resolve();
    engine::Json scale_list_, pos_list_;
    bool resolved_ = false;
};
