#pragma once
// Shared set-up of the store fuzzers: a private data directory on a memory
// file system when there is one, and a quiet log.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Log.h"

// Kept on the heap so the clean-up at exit never meets a destroyed string.
inline std::string* g_fuzz_dir = nullptr;

inline std::string FuzzDataDir() {
    static std::string dir = [] {
        std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string tmpl = base + "/mole_fuzz_XXXXXX";
        if (!::mkdtemp(tmpl.data())) std::abort();
        engine::Application::SetPersistentDataPath(tmpl);
        engine::Log::SetEcho(false);
        g_fuzz_dir = new std::string(tmpl);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*g_fuzz_dir, ec);
        });
        return tmpl;
    }();
    return dir;
}

inline void FuzzCheck(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "store fuzz: %s\n", what);
        std::abort();
    }
}
