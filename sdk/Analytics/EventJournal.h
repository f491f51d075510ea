#pragma once
// Where an analytics stand-in puts what it sends: kept in memory, told to
// listeners, and, once a data folder is given, appended to a JSON-lines file in
// <data-dir>/analytics/ one flushed line per event, so a crash loses at most the
// line being written and a reader can follow the file while the game runs.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/reactive/Subject.h"
#include "sdk/Analytics/AnalyticsRecord.h"

namespace Vorel::Sdk {

class EventJournal {
public:
    /// A journal for `service` ("publisher", ...) that writes `fileName` once it has a folder.
    EventJournal(std::string service, std::string fileName);
    EventJournal(const EventJournal&) = delete;
    EventJournal& operator=(const EventJournal&) = delete;

    /// Appends from now on to <dataDir>/analytics/<file>; an empty path keeps events in memory only.
    /// A folder or file that cannot be opened logs an error and keeps memory only.
    void SetDataFolder(const std::filesystem::path& dataDir);
    /// The file written to, or empty without one.
    const std::filesystem::path& FilePath() const { return _filePath; }

    /// Stamps `record` with this journal's service and `time` (game seconds), keeps, writes and tells it.
    void Append(AnalyticsRecord record, double time);

    /// Everything sent so far, in order.
    const std::vector<AnalyticsRecord>& Records() const { return _records; }
    /// Each event as it is sent.
    Engine::Subject<AnalyticsRecord>& Sent() { return _sent; }

    /// The record as one line of its file: {"time", "event", "level", "params"[, "value"]}.
    static std::string ToJsonLine(const AnalyticsRecord& record);

private:
    void Write(const AnalyticsRecord& record);

    std::string _service;
    std::string _fileName;
    std::filesystem::path _filePath;
    std::ofstream _out;
    bool _writeFailureLogged = false;
    std::vector<AnalyticsRecord> _records;
    Engine::Subject<AnalyticsRecord> _sent;
};

}  // namespace Vorel::Sdk
