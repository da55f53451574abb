#pragma once
// The background parallax: the background camera drifts a tenth of the main
// camera's horizontal travel and follows all of its vertical travel.
#include "core/Updater.h"
#include "engine/Handle.h"

class Bg : public Updater {
public:
    static constexpr float Ratio = 0.1f;
    engine::Handle<engine::Object> camera_bg;
    float default_x = 0.0f;

    void Fields(engine::FieldVisitor& v) override;
    void Init();
    void _Update() override;
};
