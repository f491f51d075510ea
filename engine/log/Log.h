#pragma once
// The engine log: one place every layer writes its lines, so that tests can
// capture them and compare the exact texts players and tools see.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

/// "info", "warning" or "error".
std::string_view ToString(LogLevel level);

struct LogLine {
    LogLevel Level = LogLevel::Info;
    std::string Text;
    bool operator==(const LogLine&) const = default;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    /// Adds a receiver of every later line; returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    /// Lines go to standard error as "level: text" unless switched off (tests do).
    static void SetStderrEnabled(bool enabled);
};

/// Collects every line written while it lives, and keeps them off standard error.
/// Nests: an inner capture sees its lines, and so does the outer one.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return _lines; }
    /// The texts of the lines of one level, in order.
    std::vector<std::string> Texts(LogLevel level) const;
    bool Contains(LogLevel level, std::string_view text) const;
    void Clear() { _lines.clear(); }

private:
    std::vector<LogLine> _lines;
    int _sinkId = 0;
    bool _stderrWas = true;
};

}  // namespace Engine
