/*
 * Sends each line to standard error, if enabled, and then to the registered sinks. The sinks and
 * the standard error switch live in one state shared by the whole program. A capture is a sink
 * that also turns standard error off while it lives and puts back the setting it found, so nested
 * captures must end in reverse order.
 */
#include "engine/log/Log.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace Engine {
namespace {

struct SinkEntry {
    int Id;
    Log::Sink Fn;
};

struct LogState {
    std::vector<SinkEntry> Sinks;
    int NextId = 1;
    bool Stderr = true;
};

// Built on first use, so a line logged while other static objects are being initialised finds it
// ready.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

std::string_view ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogLine line{level, std::string(text)};
    auto& state = State();
    if (state.Stderr) {
        // The level name is a string_view, which need not end in a null character, so its length
        // is passed along.
        std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(ToString(level).size()), ToString(level).data(),
                     line.Text.c_str());
    }
    // A sink may add or remove sinks while it runs; deliver to the ones present now.
    auto sinks = state.Sinks;
    // A sink removed by an earlier one during this loop still gets this line.
    for (auto& sink : sinks) sink.Fn(line);
}

int Log::AddSink(Sink sink) {
    auto& state = State();
    // Ids are not reused, so removing an old id cannot hit a newer sink.
    int id = state.NextId++;
    state.Sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().Sinks;
    std::erase_if(sinks, [id](const SinkEntry& e) { return e.Id == id; });
}

void Log::SetStderrEnabled(bool enabled) { State().Stderr = enabled; }

LogCapture::LogCapture() {
    _stderrWas = State().Stderr;
    State().Stderr = false;
    _sinkId = Log::AddSink([this](const LogLine& line) { _lines.push_back(line); });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(_sinkId);
    // An inner capture finds the switch already off and leaves it off; the outer one then restores
    // the first setting.
    State().Stderr = _stderrWas;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::vector<std::string> texts;
    for (auto& line : _lines)
        if (line.Level == level) texts.push_back(line.Text);
    return texts;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const LogLine& l) { return l.Level == level && l.Text == text; });
}

}  // namespace Engine
