/*
 * Sends log lines to stderr and to the attached sinks. The level helpers all go through Write,
 * which reads the mute flag and the sink list from one process-wide state. LogCapture is a sink
 * with a lifetime: its constructor attaches, its destructor detaches, and its queries scan what
 * arrived in between.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace sd {
namespace {

struct LogState {
    bool stderrEnabled = true;
    int nextId = 1;
    std::map<int, std::function<void(const LogLine&)>> sinks;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Debug(std::string_view text) { Write(LogLevel::Debug, text); }
void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    // Read once, at the first Write; changing the variable later in the run has no effect.
    static const bool debugToStderr = std::getenv("SD_LOG_DEBUG") != nullptr;
    if (state.stderrEnabled && (level != LogLevel::Debug || debugToStderr)) {
        // A string_view need not end in a null, so its length is passed as the precision.
        std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()),
                     text.data());
    }
    if (state.sinks.empty()) return;
    LogLine line{level, std::string(text)};
    // Copy: a sink may detach itself while being called.
    auto sinks = state.sinks;
    // The map orders sinks by id, so they run in the order they were attached; one added during
    // the loop first sees the next line.
    for (auto& [id, sink] : sinks) sink(line);
}

void Log::SetStderrEnabled(bool enabled) { State().stderrEnabled = enabled; }
bool Log::StderrEnabled() { return State().stderrEnabled; }

Log::SinkId Log::AddSink(std::function<void(const LogLine&)> sink) {
    LogState& state = State();
    int id = state.nextId++;
    state.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(SinkId id) { State().sinks.erase(id); }

LogCapture::LogCapture() {
    // The sink holds the address of this object, which must stay put until the destructor detaches
    // it.
    id_ = Log::AddSink([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Contains(std::string_view text, LogLevel level) const {
    for (const LogLine& line : lines_) {
        // An empty text is found at position 0, so it matches every line of the level.
        if (line.level == level && line.text.find(text) != std::string::npos) return true;
    }
    return false;
}

bool LogCapture::Contains(std::string_view text) const {
    for (const LogLine& line : lines_) {
        if (line.text.find(text) != std::string::npos) return true;
    }
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const LogLine& line : lines_) n += line.level == level ? 1 : 0;
    return n;
}

}  // namespace sd
