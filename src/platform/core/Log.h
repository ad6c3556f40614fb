#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sd {

// Debug lines (whole level lines, step traces) reach the sinks always and stderr only when
// SD_LOG_DEBUG is set: they are for whoever is chasing a fault, not for every run.
enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The game's diagnostics: lines go to stderr (unless muted) and to every attached sink.
class Log {
public:
    static void Debug(std::string_view text);
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Tests and tools mute stderr and read the lines through a sink.
    static void SetStderrEnabled(bool enabled);
    static bool StderrEnabled();

    using SinkId = int;
    static SinkId AddSink(std::function<void(const LogLine&)> sink);
    static void RemoveSink(SinkId id);
};

// Collects every line written while it lives; what tests read.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view text, LogLevel level) const;
    bool Contains(std::string_view text) const;
    int Count(LogLevel level) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    Log::SinkId id_;
};

const char* ToString(LogLevel level);

}  // namespace sd
