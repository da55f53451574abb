#include "engine/Log.h"

#include <cstdio>
#include <deque>
#include <map>

namespace engine {
namespace {
struct LogState {
    std::map<int, Log::Listener> listeners;
    int next_id = 1;
    bool echo = true;
    LogLevel echo_level = LogLevel::Warning;
    int warnings = 0;
    int errors = 0;
    int exceptions = 0;
    std::vector<std::string> recent;
};
LogState& S() {
    static LogState s;
    return s;
}
const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Exception: return "exception";
    }
    return "?";
}
}  // namespace

void Log::Write(LogLevel level, const std::string& message, const std::string& stack) {
    auto& s = S();
    if (level == LogLevel::Warning) ++s.warnings;
    if (level == LogLevel::Error) ++s.errors;
    if (level == LogLevel::Exception) ++s.exceptions;
    if (level != LogLevel::Info) {
        s.recent.push_back(message);
        if (s.recent.size() > 50) s.recent.erase(s.recent.begin());
    }
    if (s.echo && static_cast<int>(level) >= static_cast<int>(s.echo_level)) {
        std::fprintf(stderr, "[%s] %s\n", LevelName(level), message.c_str());
    }
    LogEntry e{level, message, stack};
    // Copy: a listener may add or remove listeners.
    auto listeners = s.listeners;
    for (auto& [id, fn] : listeners) {
        if (fn) fn(e);
    }
}

int Log::AddListener(Listener listener) {
    auto& s = S();
    int id = s.next_id++;
    s.listeners[id] = std::move(listener);
    return id;
}

void Log::RemoveListener(int id) { S().listeners.erase(id); }
void Log::SetEchoLevel(LogLevel level) { S().echo_level = level; }
void Log::SetEcho(bool on) { S().echo = on; }
int Log::WarningCount() { return S().warnings; }
int Log::ErrorCount() { return S().errors; }
int Log::ExceptionCount() { return S().exceptions; }
const std::vector<std::string>& Log::RecentWarnings() { return S().recent; }

LogCapture::LogCapture() {
    id_ = Log::AddListener([this](const LogEntry& e) { entries_.push_back(e); });
}
LogCapture::~LogCapture() { Log::RemoveListener(id_); }

bool LogCapture::Contains(const std::string& text) const {
    for (auto& e : entries_)
        if (e.message.find(text) != std::string::npos) return true;
    return false;
}
bool LogCapture::Contains(LogLevel level, const std::string& text) const {
    for (auto& e : entries_)
        if (e.level == level && e.message.find(text) != std::string::npos) return true;
    return false;
}
int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (auto& e : entries_) n += e.level == level;
    return n;
}
int LogCapture::CountContaining(const std::string& text) const {
    int n = 0;
    for (auto& e : entries_) n += e.message.find(text) != std::string::npos;
    return n;
}

}  // namespace engine
