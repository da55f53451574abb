#pragma once
// Text files in the app's data directory. Writes go to a temporary file in the
// same folder, are flushed to disk and renamed over the target, so a crash
// leaves the old or the new file, never a cut one.
#include <cstddef>
#include <optional>
#include <string>

namespace engine::files {

bool Exists(const std::string& path);
std::optional<std::string> ReadAll(const std::string& path);
// Atomic replace. Returns false (and leaves any old file untouched) on failure.
bool WriteAtomic(const std::string& path, const std::string& data);
bool Remove(const std::string& path);
bool Rename(const std::string& from, const std::string& to);
bool MakeDirs(const std::string& dir);
std::string Join(const std::string& dir, const std::string& name);

// Test hook: when >= 0, the next atomic write fails after writing this many
// bytes of the temporary file (then the hook resets to -1).
extern long long g_fail_next_write_after;

}  // namespace engine::files
