#pragma once
// Engine log: three levels, listeners (the log-message event), optional echo
// to stderr, and a capture helper for tests.
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Exception: a run-time error that reached the engine's frame loop uncaught.
enum class LogLevel { Info = 0, Warning = 1, Error = 2, Exception = 3 };

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string message;
    std::string stack;
};

class Log {
public:
    using Listener = std::function<void(const LogEntry&)>;

    // Bytes of the message that are not UTF-8 are written as "\xNN".
    static void Write(LogLevel level, const std::string& message, const std::string& stack = {});
    static void Info(const std::string& message) { Write(LogLevel::Info, message); }
    static void Warning(const std::string& message) { Write(LogLevel::Warning, message); }
    static void Error(const std::string& message) { Write(LogLevel::Error, message); }
    // An uncaught error of a component call: "`what` (in `where`)" as the entry's
    // stack, at level Exception.
    static void Exception(const std::string& message, const std::string& where) {
        Write(LogLevel::Exception, message, where);
    }

    // Returns an id for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // Echo level: entries at or above it go to stderr. Default: Warning.
    static void SetEchoLevel(LogLevel level);
    static void SetEcho(bool on);

    // Counts kept for the run summary.
    static int WarningCount();
    static int ErrorCount();
    static int ExceptionCount();
    static const std::vector<std::string>& RecentWarnings();  // last 50 warning/error texts

    // `text` with every byte that is not part of a well-formed UTF-8 sequence
    // written as "\xNN", so stored or outside text can be quoted safely.
    static std::string Printable(const std::string& text);
};

// Collects every entry written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    bool Contains(const std::string& text) const;
    bool Contains(LogLevel level, const std::string& text) const;
    int Count(LogLevel level) const;
    int CountContaining(const std::string& text) const;
    void Clear() { entries_.clear(); }

private:
    int id_ = 0;
    std::vector<LogEntry> entries_;
};

}  // namespace engine
