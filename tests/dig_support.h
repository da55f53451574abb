#pragma once
// A booted map scene with a short tunnel under the town to dig from.
#include "mole_fixture.h"
#include "world_lay.h"

#include "app/Game.h"
#include "core/Utils.h"
#include "engine/Input.h"
#include "engine/headless/Headless.h"

class DigTest : public MoleTest {
protected:
    // Boots, marks the operation help as seen and lays a tunnel of passage
    // nodes at the given points, the mole standing on the last.
    void BootTunnel(const std::vector<engine::Vec2>& points) {
        BootMole();
        data->SetAchieved(Data::Key::HelpOper);
        tunnel.clear();
        Hole* prev = nullptr;
        for (engine::Vec2 p : points) tunnel.push_back(prev = Lay(p, prev));
        mole->Cleanup(tunnel.back()->id);
        Frames(1);
    }
    Hole* Lay(engine::Vec2 p, Hole* prev) { return LayPassage(topo, data, p, prev); }
    // A press and a release `gap` seconds and `dx` pixels apart at a point of the plane.
    void Tap(engine::Vec2 w, float gap = 0.3f, float dx = 5.0f) {
        engine::Vec2 s;
        ASSERT_TRUE(WorldPlaneToScreen(w.x, w.y, s.x, s.y));
        engine::Input::QueuePress(s);
        Frames(1);
        const int frames = static_cast<int>(gap * 70.0f) - 1;
        if (frames > 0) Frames(frames);
        engine::Input::QueueRelease({s.x + dx, s.y});
        Frames(1);
    }
    // A runner `tapo`: press and release at the centre of the object at `path`.
    static void Tapo(const std::string& path) {
        engine::headless::ScriptCommand c{0, "tapo", {path}, 0};
        engine::Vec2 s;
        ASSERT_TRUE(engine::headless::TapoPoint(c, s)) << path;
        engine::Input::QueuePress(s);
        engine::Input::QueueRelease(s);
        Frames(2);  // the press, then the release
    }
    // A runner `tapw`: a tap at a point of the tunnel world's plane.
    static void Tapw(engine::Vec2 w) {
        engine::Vec2 s;
        ASSERT_TRUE(WorldPlaneToScreen(w.x, w.y, s.x, s.y));
        engine::Input::QueuePress(s);
        engine::Input::QueueRelease(s);
        Frames(2);
    }
    // Dug passage records beyond the tunnel laid by the case.
    std::vector<int> NewNodes() const {
        std::vector<int> ids;
        for (auto& [id, u] : topo->holes) {
            bool laid = false;
            for (Hole* h : tunnel) laid |= h->id == id;
            if (!laid) ids.push_back(id);
        }
        return ids;
    }
    std::vector<Hole*> tunnel;
};
