/*
 * Reads, replaces, creates and deletes files through POSIX calls, so that a crash or failed write
 * leaves either the old content or the new one under a name. Both writers go through WriteTemp,
 * which fills and syncs a temporary in the target's own folder; a rename then publishes it and
 * SyncDir makes the rename durable. RemoveStaleTemps collects temporaries that an interrupted
 * write left behind. Separately, LockDir and UnlockDir share one process-wide record, so at most
 * one folder is locked at a time.
 */
#include "engine/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace engine::files {

// Negative means off. With a value n >= 0 the next WriteTemp that gets its file open writes at
// most n bytes, reports failure even if all the data fitted, and resets this to -1, so a single
// write is hit.
long long g_fail_next_write_after = -1;

namespace {

constexpr const char* kTempTag = ".tmp";
constexpr size_t kTempRandom = 6;  // the XXXXXX of mkstemp

std::string Errno(const char* what, int err) { return std::string(what) + ": " + std::strerror(err); }

// A bare name has an empty parent, which open and opendir would reject, so "a.json" gives "."
// while "x/a.json" gives "x".
std::string DirOf(const std::string& path) {
    std::string dir = std::filesystem::path(path).parent_path().string();
    return dir.empty() ? "." : dir;
}

// Makes the last rename in `dir` durable.
void SyncDir(const std::string& dir) {
    // Best effort: by now the rename has taken effect, so a folder that can't be opened or synced
    // is not reported.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// write may accept fewer bytes than asked, so the loop resumes at `off`; a call interrupted by a
// signal is retried. `err` is set only on failure.
bool WriteFd(int fd, const char* data, size_t size, int& err) {
    size_t off = 0;
    while (off < size) {
        ssize_t n = ::write(fd, data + off, size - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        off += static_cast<size_t>(n);
    }
    return true;
}

// A fresh temporary beside `path`, written, synced and closed; its name in
// `tmp`. False (nothing left behind) on failure.
bool WriteTemp(const std::string& path, const std::string& data, std::string& tmp, std::string* why) {
    // mkostemp replaces the X characters in place, so it needs a writable, null-terminated buffer:
    // "a.json" becomes "a.json.tmpXXXXXX".
    std::vector<char> name(path.begin(), path.end());
    for (const char* t = kTempTag; *t; ++t) name.push_back(*t);
    for (size_t i = 0; i < kTempRandom; ++i) name.push_back('X');
    name.push_back('\0');
    // The file is created readable by its owner only, hence the fchmod to 0644 below, which the
    // umask does not reduce.
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        if (why) *why = Errno("cannot create a temporary file", errno);
        return false;
    }
    tmp = name.data();
    ::fchmod(fd, 0644);
    size_t limit = data.size();
    bool inject = false;
    if (g_fail_next_write_after >= 0) {
        limit = std::min<size_t>(limit, static_cast<size_t>(g_fail_next_write_after));
        inject = true;
        g_fail_next_write_after = -1;
    }
    int err = 0;
    bool ok = WriteFd(fd, data.data(), limit, err);
    if (!ok && why) *why = Errno("write failed", err);
    if (ok && inject) {
        ok = false;
        if (why) *why = "write failed: injected";
    }
    // Syncing before the caller renames matters: otherwise a crash could leave the final name
    // pointing at data that never reached the disk.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        if (why) *why = Errno("fsync failed", errno);
    }
    // The descriptor is closed on every path, but a close error is reported only if nothing failed
    // earlier, so `why` keeps the first cause.
    if (::close(fd) != 0 && ok) {
        ok = false;
        if (why) *why = Errno("close failed", errno);
    }
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

// An flock lock lasts as long as its open descriptor, so `fd` stays open while the lock is held;
// -1 means no lock.
struct DirLock {
    int fd = -1;
    std::string dir;
};
DirLock& Held() {
    static DirLock l;
    return l;
}

}  // namespace

// Follows symbolic links and accepts regular files only: a folder or a dangling link gives false.
bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Looks at the name itself without following links, so a folder or a dangling link counts as
// present.
bool Present(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// `out` changes only on Ok. Missing leaves `why` untouched, and also covers a path that runs
// through something that is not a folder. A file of exactly `max_bytes` is accepted.
ReadStatus Read(const std::string& path, std::string& out, std::string* why, size_t max_bytes) {
    // Non-blocking open, so a FIFO does not hang the read; refused below.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        if (err == ENOENT || err == ENOTDIR) return ReadStatus::Missing;
        if (why) *why = Errno("cannot open", err);
        return ReadStatus::Failed;
    }
    struct stat st;
    auto fail = [&](const std::string& text) {
        if (why) *why = text;
        ::close(fd);
        return ReadStatus::Failed;
    };
    if (::fstat(fd, &st) != 0) return fail(Errno("cannot stat", errno));
    if (S_ISDIR(st.st_mode)) return fail("is a directory");
    if (!S_ISREG(st.st_mode)) return fail("is not a regular file");
    if (static_cast<unsigned long long>(st.st_size) > max_bytes)
        return fail("is larger than " + std::to_string(max_bytes) + " bytes");
    // O_NONBLOCK was needed only for the open; the reads below should block normally.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::string text;
    text.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(Errno("read failed", errno));
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
        // The file may grow while it is read.
        if (text.size() > max_bytes) return fail("is larger than " + std::to_string(max_bytes) + " bytes");
    }
    ::close(fd);
    out = std::move(text);
    return ReadStatus::Ok;
}

std::optional<std::string> ReadAll(const std::string& path) {
    std::string text;
    if (Read(path, text) != ReadStatus::Ok) return std::nullopt;
    return text;
}

// The temporary sits beside the target, so the rename stays within one file system and replaces
// the old file in a single step. On failure the old file is untouched.
bool WriteAtomic(const std::string& path, const std::string& data, std::string* why) {
    std::string tmp;
    if (!WriteTemp(path, data, tmp, why)) return false;
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        if (why) *why = Errno("rename failed", errno);
        ::unlink(tmp.c_str());
        return false;
    }
    SyncDir(DirOf(path));
    return true;
}

bool WriteNew(const std::string& path, const std::string& data) {
    // Only an early exit that saves writing a temporary; a file that appears after this check is
    // still protected by RenameNew.
    if (Present(path)) return false;
    std::string tmp;
    if (!WriteTemp(path, data, tmp, nullptr)) return false;
    bool ok = RenameNew(tmp, path);
    if (!ok) ::unlink(tmp.c_str());
    else SyncDir(DirOf(path));
    return ok;
}

bool Remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool Rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool RenameNew(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Other errors are final, notably EEXIST when `to` is already taken; only an unsupported flag
    // or call leads to the hard link.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a hard link never replaces either.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

bool MakeDirs(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // create_directories returns false for a folder that already exists, so success is judged by
    // the error code and by what is there now.
    return !ec && std::filesystem::is_directory(dir, ec);
}

std::string Join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// For "save.json" this matches "save.json.tmp" and "save.json.tmpAb12Cd", but not
// "save.json.tmpfile", whose suffix is four characters instead of six. A temporary still being
// written matches too, so don't run this during a write to the same path.
int RemoveStaleTemps(const std::string& path) {
    const std::string dir = DirOf(path);
    const std::string stem = std::filesystem::path(path).filename().string() + kTempTag;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    // Names are gathered first and deleted after closedir, because changing a folder while readdir
    // walks it makes the listing unpredictable.
    std::vector<std::string> stale;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        // The names WriteTemp makes, and the one fixed name of older builds.
        if (name.compare(0, stem.size(), stem) != 0) continue;
        if (name.size() != stem.size() && name.size() != stem.size() + kTempRandom) continue;
        stale.push_back(Join(dir, name));
    }
    ::closedir(d);
    int removed = 0;
    for (const auto& p : stale)
        if (Exists(p) && Remove(p)) ++removed;
    return removed;
}

LockStatus LockDir(const std::string& dir, std::string* why) {
    DirLock& held = Held();
    // A second open of the lock file would conflict with our own flock, so a repeated call must
    // return here. Folders are compared as text: "a" and "a/" differ, and switching between them
    // releases and retakes the lock.
    if (held.fd >= 0 && held.dir == dir) return LockStatus::Locked;
    // The previous lock is given up before the new one is tried, so after Busy or Unavailable
    // nothing is held.
    UnlockDir();
    const std::string path = Join(dir, "mole.lock");
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A read-only folder that holds the lock file already can still be locked.
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (why) *why = Errno(("cannot open " + path).c_str(), errno);
        return LockStatus::Unavailable;
    }
    // LOCK_NB makes a held lock return at once as EWOULDBLOCK, reported as Busy, instead of
    // waiting for its owner.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            if (why) *why = "locked by another process: " + path;
            return LockStatus::Busy;
        }
        if (why) *why = Errno(("cannot lock " + path).c_str(), err);
        return LockStatus::Unavailable;
    }
    held.fd = fd;
    held.dir = dir;
    return LockStatus::Locked;
}

// Closing the descriptor releases the lock, and the lock file itself stays on disk. Calling this
// with nothing held does nothing.
void UnlockDir() {
    DirLock& held = Held();
    if (held.fd >= 0) ::close(held.fd);
    held.fd = -1;
    held.dir.clear();
}

}  // namespace engine::files
