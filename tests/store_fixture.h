/*
 * Isolates tests that share process-wide state: the data path, the loaded store, the Data queue
 * and flag, and the planned write failure. SetUp redirects the path and unloads the store, so that
 * the first store call reads the new directory, and TearDown puts the state back.
 */
#pragma once
// A fresh data directory and an unloaded store for every test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/Data.h"
#include "core/PlayerPrefs.h"
#include "engine/Application.h"
#include "engine/Files.h"

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Read before anything can fail, because TearDown runs even after a fatal failure here and
        // restores this path.
        old_dir_ = engine::Application::persistentDataPath();
        char tmpl[] = "/tmp/mole_store_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        engine::Application::SetPersistentDataPath(dir_);
        Nimbrel::PlayerPrefs::Unload();
        Data::CleanDeterQueue();
        Data::SetDeter(false);
    }
    void TearDown() override {
        Data::CleanDeterQueue();
        Data::SetDeter(false);
        Nimbrel::PlayerPrefs::Unload();
        // Cancels a planned failure the test did not use up, which would otherwise hit a later
        // test.
        engine::files::g_fail_next_write_after = -1;
        engine::Application::SetPersistentDataPath(old_dir_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::string Path(const std::string& name) const { return engine::files::Join(dir_, name); }
    std::string PlainPath() const { return Path("PlayerPrefs.txt"); }
    std::string LegacyPath() const { return Path("AdvancedPlayerPrefs.txt"); }
    std::string ReadFile(const std::string& name) const {
        // The marker lets a test tell an absent file from an empty one.
        return engine::files::ReadAll(Path(name)).value_or("<missing>");
    }
    void WriteFile(const std::string& name, const std::string& text) const {
        ASSERT_TRUE(engine::files::WriteAtomic(Path(name), text));
    }
    bool Has(const std::string& name) const { return engine::files::Exists(Path(name)); }
    // The next store call reads the files again, as at the next start.
    static void Restart() { Nimbrel::PlayerPrefs::Unload(); }

    std::string dir_;
    std::string old_dir_;
};
