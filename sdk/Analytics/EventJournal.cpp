/*
 * Keeps sent events in memory, in an optional file and in a subject. `_filePath` is non-empty only
 * while a file was opened successfully, and Write relies on that to decide whether to touch the
 * stream.
 */
#include "sdk/Analytics/EventJournal.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/log/Log.h"

namespace Vorel::Sdk {

EventJournal::EventJournal(std::string service, std::string fileName)
    : _service(std::move(service)), _fileName(std::move(fileName)) {}

void EventJournal::SetDataFolder(const std::filesystem::path& dataDir) {
    _out.close();
    // Closing a stream with no open file sets its fail bit; this drops that and any earlier write
    // failure.
    _out.clear();
    _filePath.clear();
    _writeFailureLogged = false;
    if (dataDir.empty()) return;
    const std::filesystem::path folder = dataDir / "analytics";
    std::error_code ec;
    // The error code is not checked here, because a missing folder makes the open below fail,
    // which is logged.
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / _fileName;
    _out.open(file, std::ios::out | std::ios::app | std::ios::binary);
    if (!_out) {
        Engine::Log::Error("Analytics (" + _service + "): cannot open " + file.string() + "; events stay in memory.");
        _out.close();
        return;
    }
    _filePath = file;
}

std::string EventJournal::ToJsonLine(const AnalyticsRecord& record) {
    // Ordered, so every line reads time, event, level, params like the files the tools expect.
    nlohmann::ordered_json line;
    line["time"] = record.Time;
    line["event"] = record.Event;
    // A missing level is written as null, while a missing value leaves its key out:
    // {"time":1.5,"event":"x","level":null,"params":{}}.
    line["level"] = record.Level ? nlohmann::ordered_json(*record.Level) : nlohmann::ordered_json(nullptr);
    line["params"] = nlohmann::ordered_json::object();
    for (const auto& [key, value] : record.Params) line["params"][key] = value;
    if (record.Value) line["value"] = *record.Value;
    return line.dump();
}

void EventJournal::Append(AnalyticsRecord record, double time) {
    record.Service = _service;
    record.Time = time;
    _records.push_back(record);
    Write(record);
    // Passes the local record, not the stored element, so a listener that appends again cannot
    // invalidate it by growing the vector.
    _sent.OnNext(record);
}

void EventJournal::Write(const AnalyticsRecord& record) {
    if (_filePath.empty()) return;
    _out << ToJsonLine(record) << '\n';
    _out.flush();
    // The stream stays failed until SetDataFolder resets it, so one error line stands for all the
    // lost writes.
    if (!_out && !_writeFailureLogged) {
        _writeFailureLogged = true;
        Engine::Log::Error("Analytics (" + _service + "): writing " + _filePath.string() + " failed; later events may be lost.");
    }
}

}  // namespace Vorel::Sdk
