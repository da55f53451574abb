/*
 * Keeps process-wide settings and requests in one state object, built on first use, that the
 * static methods here read and write; the frame rate alone is passed on to Time. An explicit
 * override wins over the environment for the data path and the language. The device id lives in
 * the data directory, so a path override has to come before the first id request. Quitting only
 * raises a flag that a caller has to poll.
 */
#include "engine/Application.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "engine/Files.h"
#include "engine/Random.h"
#include "engine/Time.h"

namespace engine {
namespace {
struct AppState {
    std::string data_path;
    std::string content_path = MOLE_CONTENT_DIR;
    std::string lang_override;
    // Kept apart from the tag so that an empty tag can also be an override.
    bool lang_set = false;
    bool quit = false;
    bool reachable = false;
    bool open_links = false;
    std::vector<std::string> urls;
    std::vector<std::function<void()>> low_memory;
};
AppState& S() {
    static AppState s;
    return s;
}
}  // namespace

const std::string& Application::persistentDataPath() {
    auto& s = S();
    // The environment is read only while the path is empty, so later changes to it have no effect.
    if (s.data_path.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        if (xdg && *xdg) {
            s.data_path = files::Join(xdg, "mole");
        } else {
            const char* home = std::getenv("HOME");
            s.data_path = files::Join(home && *home ? home : ".", ".local/share/mole");
        }
        files::MakeDirs(s.data_path);
    }
    return s.data_path;
}

void Application::SetPersistentDataPath(const std::string& dir) {
    S().data_path = dir;
    files::MakeDirs(dir);
}

const std::string& Application::contentPath() { return S().content_path; }
void Application::SetContentPath(const std::string& dir) { S().content_path = dir; }

std::string Application::deviceUniqueIdentifier() {
    std::string path = files::Join(persistentDataPath(), "device_id");
    // Exactly 32 bytes count as an id; even a trailing newline makes the file be replaced.
    if (auto text = files::ReadAll(path); text && text->size() == 32) return *text;
    static const char* hex = "0123456789abcdef";
    std::string id;
    std::ifstream urandom("/dev/urandom", std::ios::binary);
    for (int i = 0; i < 32; ++i) {
        unsigned char c = 0;
        // The low four bits of each byte give one digit. After a failed read the stream stays
        // failed, so the remaining digits come from Random too.
        if (!urandom.read(reinterpret_cast<char*>(&c), 1)) c = static_cast<unsigned char>(Random::Next());
        id.push_back(hex[c & 15]);
    }
    files::WriteAtomic(path, id);
    return id;
}

std::string Application::systemLanguage() {
    auto& s = S();
    if (s.lang_set) return s.lang_override;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) {
            // The first non-empty variable decides: "de_DE.UTF-8" becomes "de_DE", "sr_RS@latin"
            // becomes "sr_RS", and "C" gives "en" without a look at the next variable.
            std::string tag(v);
            auto dot = tag.find('.');
            if (dot != std::string::npos) tag.resize(dot);
            auto at = tag.find('@');
            if (at != std::string::npos) tag.resize(at);
            if (tag == "C" || tag == "POSIX") return "en";
            return tag;
        }
    }
    return "en";
}

void Application::SetSystemLanguage(const std::string& tag) {
    S().lang_override = tag;
    S().lang_set = true;
}

int Application::targetFrameRate() { return Time::targetFrameRate(); }
void Application::SetTargetFrameRate(int fps) { Time::setTargetFrameRate(fps); }

void Application::Quit() { S().quit = true; }
bool Application::quitRequested() { return S().quit; }
void Application::ResetQuit() { S().quit = false; }

bool Application::OpenURL(const std::string& url) {
    bool ok = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    for (char c : url) {
        // The cast keeps UTF-8 bytes above 0x7f from turning negative and being refused as control
        // characters.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) ok = false;
    }
    if (!ok) return false;
    // Recorded before the browser check, so true means the link was accepted, not that a browser
    // started.
    S().urls.push_back(url);
    if (!S().open_links) return true;
    // xdg-open with the address as its one argument; the middle child exits at
    // once so the browser is never our child and nothing is left to reap.
    // Everything is prepared before fork: the children only exec and exit.
    std::string prog = "xdg-open";
    std::string arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::fork() == 0) {
            ::execvp(argv[0], argv);
            ::_exit(127);
        }
        ::_exit(0);
    }
    if (pid > 0) ::waitpid(pid, nullptr, 0);
    return true;
}

void Application::SetOpenLinksInBrowser(bool on) { S().open_links = on; }

const std::vector<std::string>& Application::openedUrls() { return S().urls; }

void Application::AddLowMemoryListener(std::function<void()> fn) {
    S().low_memory.push_back(std::move(fn));
}
void Application::RaiseLowMemory() {
    // Iterates over a copy, since a listener may add another one; that one first runs at the next
    // raise.
    auto fns = S().low_memory;
    for (auto& f : fns) f();
}

bool Application::internetReachable() { return S().reachable; }
void Application::SetInternetReachable(bool on) { S().reachable = on; }

}  // namespace engine
