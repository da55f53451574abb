#pragma once
// A booted map scene with its mole, stepped by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestSupport.h"
#include "core/Data.h"
#include "core/DataHolder.h"
#include "core/Manager.h"
#include "world/Hole.h"
#include "world/Mole.h"
#include "world/Topology.h"

class MoleTest : public GameTest {
protected:
    Mole* mole = nullptr;
    Topology* topo = nullptr;
    Data* data = nullptr;

    // World cases tap anywhere on the screen: the bottom menu keeps out of it.
    MoleTest() { ui_taps = false; }
    void BootMole() {
        Boot();
        ASSERT_NE(Manager::instance, nullptr);
        mole = Manager::instance->mole.get();
        topo = Topology::Instance();
        data = DataHolder::Get();
        ASSERT_NE(mole, nullptr);
        ASSERT_NE(topo, nullptr);
        ASSERT_NE(data, nullptr);
    }
    engine::Vec2 Pos() const { return mole->transform()->localPosition().xy(); }
    std::string StoreFile() const {
        std::ifstream f(std::filesystem::path(dir) / "PlayerPrefs.txt");
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // Steps until `done` holds or `limit` frames pass; true when it held.
    template <typename F>
    static bool RunUntil(F done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
};
