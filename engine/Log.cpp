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
// Length of the well-formed UTF-8 sequence at `i`, 0 when there is none.
size_t SequenceAt(const std::string& t, size_t i) {
    auto at = [&](size_t k) { return static_cast<unsigned char>(t[k]); };
    unsigned char c = at(i);
    if (c < 0x80) return 1;
    size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (i + n > t.size()) return 0;
    if (at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (size_t k = 2; k < n; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    return n;
}
}  // namespace

std::string Log::Printable(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        size_t n = SequenceAt(text, i);
        if (n == 0) break;
        i += n;
    }
    if (i == text.size()) return text;
    std::string out(text, 0, i);
    static const char* hex = "0123456789ABCDEF";
    while (i < text.size()) {
        size_t n = SequenceAt(text, i);
        if (n == 0) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            out += "\\x";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
            ++i;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

void Log::Write(LogLevel level, const std::string& raw_message, const std::string& raw_stack) {
    const std::string message = Printable(raw_message);
    const std::string stack = Printable(raw_stack);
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
