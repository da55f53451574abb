#pragma once
// A booted map scene whose acorn spawners the case drives itself: screen mode
// keeps the field step from running them, so each step runs them exactly once.
#include "core/Utils.h"
#include "dig_support.h"
#include "world/Acorn.h"

class AcornTest : public DigTest {
protected:
    static constexpr float Dt = 0.05f;
    float clock = 0.0f;  // seconds of spawner time stepped by the case

    void SetUp() override {
        Acorn::ResetForTests();
        DigTest::SetUp();
    }
    void TearDown() override {
        DigTest::TearDown();
        Acorn::ResetForTests();
    }
    // Boots (laying `points` when given) with the spawners fresh and the field step off.
    void BootAcorns(const std::vector<engine::Vec2>& points = {}) {
        if (points.empty()) BootMole();
        else BootTunnel(points);
        Acorn::ResetForTests();
        Acorn::Init();
        Manager::SetUI();
        clock = 0.0f;
    }
    // One frame and one run of the spawners.
    void Step() {
        Frames(1, Dt);
        Acorn::Update();
        clock += Dt;
    }
    // Steps until `done` holds, at most `seconds`; true when it held.
    template <typename F>
    bool StepUntil(F done, float seconds) {
        for (float t = 0.0f; t < seconds; t += Dt) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    void StepFor(float seconds) {
        StepUntil([] { return false; }, seconds);
    }
    // An acorn of a kind at a point of the plane, in a list.
    Acorn* Put(engine::Vec2 p, Acorn::Type type = Acorn::Type::Normal, Acorn::List& to = Acorn::list) {
        Acorn* a = Acorn::Create(topo->transform());
        Utils::SetPosition(a->transform(), p);
        a->SetAcorn(type, to);
        return a;
    }
};
