/*
 * Holds integer settings in _values and mirrors them to a text file. Open makes the folders and
 * calls Load once, which fills _values or reports that the file cannot be used. Lookups then read
 * only _values, while a change goes there first and then through Save, which prints the whole set
 * and hands it to WriteWhole. Once _inMemory is set, by Open or by a failed save, Save does
 * nothing and the values live only in the object.
 */
#include "engine/storage/TextSettingsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/log/Log.h"
#include "engine/storage/DamagedFile.h"

namespace Engine {
namespace {

constexpr std::string_view c_memoryNote =
    "keeping settings in memory for this run, so changes will be lost when the game closes.";

std::string ErrnoText() { return std::strerror(errno); }

// Writes all of text to fd; false with errno set if the disk refuses.
bool WriteAll(int fd, const std::string& text) {
    // write may take fewer bytes than asked, so done counts on: of 10 bytes with 4 taken, the next
    // call starts at byte 4 with 6 left. A call broken off by a signal (EINTR) is simply repeated.
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// The whole text into a new file beside the old, on the disk before it takes the old one's name.
bool WriteWhole(const std::filesystem::path& file, const std::string& text, std::string& why) {
    // A name in the same folder lets rename replace the old file in one step. A .new file left by
    // a killed run is emptied by O_TRUNC.
    std::filesystem::path fresh = file;
    fresh += ".new";
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = ErrnoText();
        return false;
    }
    bool done = WriteAll(fd, text) && ::fsync(fd) == 0;
    // The reason is taken at once, since close and remove below may change errno; the first
    // failure is the one reported.
    if (!done) why = ErrnoText();
    if (::close(fd) != 0 && done) {
        done = false;
        why = ErrnoText();
    }
    if (done && ::rename(fresh.c_str(), file.c_str()) != 0) {
        done = false;
        why = ErrnoText();
    }
    if (!done) {
        std::error_code ignored;
        std::filesystem::remove(fresh, ignored);
    }
    return done;
}

}  // namespace

std::unique_ptr<TextSettingsStore> TextSettingsStore::Open(const std::filesystem::path& file) {
    std::unique_ptr<TextSettingsStore> store(new TextSettingsStore(file));
    std::error_code error;
    if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
        Log::Error("Could not create the settings folder " + file.parent_path().string() + " (" + error.message() +
                   "); " + std::string(c_memoryNote));
        store->_inMemory = true;
        return store;
    }
    if (!store->Load()) store->_inMemory = true;
    return store;
}

bool TextSettingsStore::Load() {
    std::error_code error;
    // A missing file is no failure: the store starts empty and the first change creates the file.
    if (!std::filesystem::exists(_file, error)) return !error;
    std::ifstream in(_file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        Log::Error("Could not read settings file " + _file.string() + "; " + std::string(c_memoryNote));
        return false;
    }
    auto parsed = SettingsText::Parse(text.str());
    if (auto* values = std::get_if<SettingsText::Values>(&parsed)) {
        _values = std::move(*values);
        return true;
    }
    const auto& problem = std::get<SettingsText::Problem>(parsed);
    const std::string reason = "line " + std::to_string(problem.Line) + ": " + problem.What;
    std::filesystem::path moved = MoveDamagedFileAside(_file, error);
    if (error) {
        Log::Error("Settings file " + _file.string() + " is damaged (" + reason + ") and could not be moved aside (" +
                   error.message() + "); " + std::string(c_memoryNote));
        // False makes Open switch to memory, so a later Save cannot overwrite the damaged file
        // still in place.
        return false;
    }
    Log::Error("Settings file " + _file.string() + " is damaged (" + reason + "); moved it to " + moved.string() +
               " and started from defaults.");
    return true;
}

void TextSettingsStore::Save(std::string_view key) {
    if (_inMemory) return;
    std::string why;
    if (WriteWhole(_file, SettingsText::Print(_values), why)) return;
    Log::Error("Could not save setting \"" + std::string(key) + "\" to " + _file.string() + " (" + why + "); " +
               std::string(c_memoryNote));
    // Stays set, so later changes skip the disk and log nothing more; _values already holds this
    // change.
    _inMemory = true;
}

std::optional<int32_t> TextSettingsStore::Find(std::string_view key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

void TextSettingsStore::SetInt(std::string_view key, int32_t value) {
    auto it = _values.find(key);
    // Setting the value already held costs no rewrite and no flush.
    if (it != _values.end() && it->second == value) return;
    if (it != _values.end())
        it->second = value;
    else
        _values.emplace(std::string(key), value);
    Save(key);
}

bool TextSettingsStore::Remove(std::string_view key) {
    auto it = _values.find(key);
    if (it == _values.end()) return false;
    _values.erase(it);
    Save(key);
    return true;
}

std::vector<std::pair<std::string, int32_t>> TextSettingsStore::All() const {
    return {_values.begin(), _values.end()};
}

}  // namespace Engine
