#pragma once
// Text files in the app's data directory. Writes go to a temporary file of
// their own in the same folder, are flushed to disk and renamed over the
// target, so a crash leaves the old or the new file, never a cut one.
#include <cstddef>
#include <optional>
#include <string>

namespace engine::files {

// A regular file (a directory or a device is not).
bool Exists(const std::string& path);
// Whether anything at all is at `path` (a file, a directory, a device...).
bool Present(const std::string& path);
// The bytes of a regular file; none when it is missing, not a regular file or
// cannot be read.
std::optional<std::string> ReadAll(const std::string& path);

enum class ReadStatus { Ok, Missing, Failed };
// As ReadAll, telling a missing file from one that is there but cannot be
// read (or is longer than `max_bytes`); `why` says what went wrong.
ReadStatus Read(const std::string& path, std::string& out, std::string* why = nullptr,
                size_t max_bytes = static_cast<size_t>(-1));

// Atomic replace through a temporary file of this call's own. Returns false
// (and leaves any old file untouched) on failure; `why` says what failed.
bool WriteAtomic(const std::string& path, const std::string& data, std::string* why = nullptr);
// Writes a file that must not exist yet; never replaces one.
bool WriteNew(const std::string& path, const std::string& data);
bool Remove(const std::string& path);
bool Rename(const std::string& from, const std::string& to);
// Moves `from` to `to` only when nothing is at `to`.
bool RenameNew(const std::string& from, const std::string& to);
bool MakeDirs(const std::string& dir);
std::string Join(const std::string& dir, const std::string& name);

// Removes the temporaries that interrupted writes of `path` left behind.
// Only safe while no other process writes `path` (see LockDir).
int RemoveStaleTemps(const std::string& path);

// Holds an exclusive lock on `dir` (a lock file in it) until UnlockDir or the
// end of the process. Locking the directory this process holds already is a
// no-op. Busy: another process holds it. Unavailable: no lock could be made
// (a read-only or missing folder); nothing else can write there either.
enum class LockStatus { Locked, Busy, Unavailable };
LockStatus LockDir(const std::string& dir, std::string* why = nullptr);
void UnlockDir();

// Test hook: when >= 0, the next atomic write fails after writing this many
// bytes of the temporary file (then the hook resets to -1).
extern long long g_fail_next_write_after;

}  // namespace engine::files
