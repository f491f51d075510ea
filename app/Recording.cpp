/*
 * Turns the JSON lines of a recording into a Recording and builds the same lines for a writer.
 * Read walks the file once: the first line goes to ReadHeader, each later one to ReadFrame or to
 * the closing-line branch, and the first bad value ends the reading with an exception that carries
 * file and line. Changes holds a frame only where a line was written, in rising order, and InputOf
 * needs that order for its binary search. The readers and the three line builders share their key
 * names, so a key renamed on one side must be renamed on the other.
 */
#include "app/Recording.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace Vorel::App {

namespace {

using Engine::Json;

/// A line longer than this is no line of ours: a few fingers and keys take well under a kilobyte.
constexpr size_t c_maxLineBytes = 1 << 20;

/// Where in the file a problem is, for its message.
struct Place {
    // Held by reference, so a Place may not outlive the path given to Read.
    const std::filesystem::path& File;
    long Line = 0;
    // Never returns, so the readers below can use a value straight after its check without an else
    // branch.
    [[noreturn]] void Fail(const std::string& what) const {
        throw RecordingError(File.string() + ": line " + std::to_string(Line) + ": " + what);
    }
};

// The result points into `j`, which must stay alive while it is used.
const Json& Field(const Json& j, const char* key, const Place& at) {
    auto it = j.find(key);
    if (it == j.end()) at.Fail(std::string("\"") + key + "\" is missing");
    return *it;
}

std::string Text(const Json& j, const char* key, const Place& at) {
    const Json& v = Field(j, key, at);
    if (!v.is_string()) at.Fail(std::string("\"") + key + "\" must be a text");
    return v.get<std::string>();
}

float FrameTime(const Json& j, const Place& at) {
    const Json& v = Field(j, "dt", at);
    // The negated comparison also refuses a NaN, which a plain `<= 0` would let through. Exactly
    // 3600 passes, 0 does not.
    if (!v.is_number() || !(v.get<double>() > 0) || !std::isfinite(v.get<double>()) || v.get<double>() > 3600)
        at.Fail("\"dt\" must be a positive number of seconds");
    return v.get<float>();
}

long WholeNumber(const Json& j, const char* key, long least, const Place& at) {
    const Json& v = Field(j, key, at);
    // The upper limit keeps the value inside a 32-bit long as well, so the cast below loses
    // nothing on any platform. A float such as 1.0 is refused even though its value is whole.
    if (!v.is_number_integer() || v.get<int64_t>() < least || v.get<int64_t>() > 1'000'000'000)
        at.Fail(std::string("\"") + key + "\" must be a whole number from " + std::to_string(least));
    return static_cast<long>(v.get<int64_t>());
}

// A missing key and a null both mean that the run had no such file; anything else must be an
// object with both texts.
std::optional<RecordedFile> FileOf(const Json& j, const char* key, const Place& at) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return std::nullopt;
    if (!it->is_object()) at.Fail(std::string("\"") + key + "\" must be {\"path\": ..., \"hash\": ...} or null");
    return RecordedFile{Text(*it, "path", at), Text(*it, "hash", at)};
}

// Writes null instead of dropping the key, which FileOf reads back as no file.
Json FileJson(const std::optional<RecordedFile>& file) {
    if (!file) return nullptr;
    return {{"path", file->Path}, {"hash", file->Hash}};
}

RecordingHeader ReadHeader(const Json& j, const Place& at) {
    if (!j.is_object() || !j.contains("recording")) at.Fail("not a recording of a vorel run");
    // Compared before any other field is read, so that a file of another version is refused for
    // its version and not for a field it happens to lack.
    if (j["recording"] != Recording::c_version)
        at.Fail("a recording of version " + j["recording"].dump() + "; this build plays version " +
                std::to_string(Recording::c_version));
    RecordingHeader h;
    const Json& seed = Field(j, "seed", at);
    // A seed may use all 64 bits, so an unsigned value is taken without the int64_t range test
    // used for other numbers: 18446744073709551615 passes, -1 and 1.5 do not.
    if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<int64_t>() >= 0))
        at.Fail("\"seed\" must be a whole number, 0 or more");
    h.Seed = seed.get<uint64_t>();
    h.Dt = FrameTime(j, at);
    h.Scene = Text(j, "scene", at);
    h.Ads = Text(j, "ads", at);
    const Json& review = Field(j, "review_error", at);
    if (!review.is_number_integer() || review.get<int64_t>() < INT32_MIN || review.get<int64_t>() > INT32_MAX)
        at.Fail("\"review_error\" must be a 32-bit whole number");
    h.ReviewError = review.get<int>();
    h.AppKey = Text(j, "app_key", at);
    h.DebugLevel = FileOf(j, "debug_level", at);
    h.RemoteConfig = FileOf(j, "remote_config", at);
    const Json& settings = Field(j, "settings", at);
    if (!settings.is_object()) at.Fail("\"settings\" must be an object of whole numbers");
    for (auto& [key, value] : settings.items()) {
        if (!value.is_number_integer() || value.get<int64_t>() < INT32_MIN || value.get<int64_t>() > INT32_MAX)
            at.Fail("the setting \"" + key + "\" must be a 32-bit whole number");
        h.Settings.emplace_back(key, value.get<int32_t>());
    }
    const Json& data = Field(j, "level_data", at);
    if (!data.is_object()) at.Fail("\"level_data\" must be an object of document hashes");
    for (auto& [path, hash] : data.items()) {
        if (!hash.is_string()) at.Fail("the hash of \"" + path + "\" must be a text");
        h.LevelData[path] = hash.get<std::string>();
    }
    return h;
}

Engine::Touch ReadTouch(const Json& j, const Place& at) {
    // The tests run left to right: the array and its size are settled before an element is looked
    // at.
    if (!j.is_array() || j.size() != 3 || !j[0].is_number_integer() || !j[1].is_number() || !j[2].is_number())
        at.Fail("a touch is [finger, x, y]");
    const int64_t id = j[0].get<int64_t>();
    if (id < INT32_MIN || id > INT32_MAX) at.Fail("a finger id must be a 32-bit whole number");
    Engine::Touch touch{static_cast<int>(id), {j[1].get<float>(), j[2].get<float>()}};
    // Tested on the stored floats, since a coordinate such as 1e39 is finite as a double but too
    // large for a float.
    if (!std::isfinite(touch.Position.x) || !std::isfinite(touch.Position.y)) at.Fail("a touch must be at a finite place");
    return touch;
}

RecordedFrame ReadFrame(const Json& j, const Place& at) {
    RecordedFrame frame;
    frame.Frame = WholeNumber(j, "frame", 1, at);
    frame.Dt = FrameTime(j, at);
    const Json& touches = Field(j, "touches", at);
    if (!touches.is_array()) at.Fail("\"touches\" must be a list of [finger, x, y]");
    for (const Json& t : touches) frame.Touches.push_back(ReadTouch(t, at));
    const Json& keys = Field(j, "keys", at);
    if (!keys.is_array()) at.Fail("\"keys\" must be a list of key names");
    for (const Json& k : keys) {
        // A value that is no string and a name that ParseKeyCode does not know end in the same
        // refusal, so a misspelt key is never dropped silently.
        auto key = k.is_string() ? Engine::ParseKeyCode(k.get<std::string>()) : std::nullopt;
        if (!key) at.Fail("no key is called " + k.dump());
        frame.Keys.push_back(*key);
    }
    return frame;
}

// Order counts: the same two fingers listed the other way round are a change. Positions are
// compared exactly, and lists of different length are never the same.
bool SameTouches(const std::vector<Engine::Touch>& a, const std::vector<Engine::Touch>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Engine::Touch& x, const Engine::Touch& y) {
        return x.Id == y.Id && x.Position == y.Position;
    });
}

}  // namespace

bool RecordedFrame::SameInput(const RecordedFrame& other) const {
    return Dt == other.Dt && Keys == other.Keys && SameTouches(Touches, other.Touches);
}

Recording Recording::Read(const std::filesystem::path& file) {
    std::error_code ec;
    // Asked first because on Linux a stream can open a folder without an error, and the folder
    // would then be reported as an empty file.
    if (std::filesystem::is_directory(file, ec)) throw RecordingError(file.string() + ": is a folder, not a recording");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw RecordingError(file.string() + ": cannot be read");
    Recording recording;
    Place at{file};
    bool headerRead = false;
    for (std::string line; std::getline(in, line);) {
        ++at.Line;
        if (line.size() > c_maxLineBytes) at.Fail("the line is too long for a recording");
        // getline gives no extra line for the final newline, so whatever arrives here, even a
        // blank line, really follows the closing line.
        if (recording.Complete) at.Fail("a line after the closing line");
        // Parsing without exceptions gives a discarded value for bad text, so the refusal can name
        // the file and line like the others.
        Json j = Json::parse(line, nullptr, false);
        if (j.is_discarded()) at.Fail("not a JSON line");
        if (!headerRead) {
            recording.Header = ReadHeader(j, at);
            headerRead = true;
        } else if (j.is_object() && j.contains("frames") && !j.contains("frame")) {
            recording.Frames = WholeNumber(j, "frames", 0, at);
            // The count may be larger than the last change, as the last input goes on holding:
            // with lines at 1 and 241 and a count of 1800, frames 241 to 1800 share one input. A
            // count of 240 would be refused.
            if (!recording.Changes.empty() && recording.Frames < recording.Changes.back().Frame)
                at.Fail("the run is said to end before its last frame line");
            recording.Complete = true;
        } else {
            if (!j.is_object()) at.Fail("a frame line is an object");
            RecordedFrame frame = ReadFrame(j, at);
            const long expected = recording.Changes.empty() ? 1 : recording.Changes.back().Frame + 1;
            // The first line must be frame 1 exactly, so that every frame has an input. Later ones
            // need only rise, with gaps allowed: after 241, frame 300 passes and 241 again fails.
            if (recording.Changes.empty() ? frame.Frame != 1 : frame.Frame < expected)
                at.Fail("frame " + std::to_string(frame.Frame) + " out of order: the frames go from 1 upward");
            // Stands as the length of the run until a closing line replaces it, so a run cut short
            // ends at its last frame line.
            recording.Frames = frame.Frame;
            recording.Changes.push_back(std::move(frame));
        }
    }
    if (!headerRead) throw RecordingError(file.string() + ": is empty, not a recording");
    return recording;
}

const RecordedFrame& Recording::InputOf(long frame) const {
    // Finds the first change later than `frame`; the one before it is in force. With changes at 1
    // and 241, frame 240 finds 241 and steps back to 1, while frame 241 finds the end and steps
    // back to 241.
    auto after = std::upper_bound(Changes.begin(), Changes.end(), frame,
                                  [](long f, const RecordedFrame& change) { return f < change.Frame; });
    // After Read, only a frame below 1 or a recording without frame lines gets here; a frame past
    // the last change gets the last input.
    if (after == Changes.begin()) throw RecordingError("no input recorded for frame " + std::to_string(frame));
    return *std::prev(after);
}

Engine::Json Recording::HeaderLine(const RecordingHeader& h) {
    // Made as an object from the start: a default Json is null, which ReadHeader would refuse when
    // there are no settings.
    Json settings = Json::object();
    for (auto& [key, value] : h.Settings) settings[key] = value;
    Json data = Json::object();
    for (auto& [path, hash] : h.LevelData) data[path] = hash;
    return {{"recording", c_version},       {"seed", h.Seed},
            {"dt", h.Dt},                   {"scene", h.Scene},
            {"ads", h.Ads},                 {"review_error", h.ReviewError},
            {"app_key", h.AppKey},          {"debug_level", FileJson(h.DebugLevel)},
            {"remote_config", FileJson(h.RemoteConfig)}, {"settings", settings},
            {"level_data", data}};
}

Engine::Json Recording::FrameLine(const RecordedFrame& frame) {
    // An empty array for a frame without fingers, as ReadFrame accepts a list and not null.
    Json touches = Json::array();
    for (const Engine::Touch& t : frame.Touches) touches.push_back(Json::array({t.Id, t.Position.x, t.Position.y}));
    Json keys = Json::array();
    for (Engine::KeyCode key : frame.Keys) keys.push_back(std::string(Engine::KeyName(key)));
    return {{"frame", frame.Frame}, {"dt", frame.Dt}, {"touches", touches}, {"keys", keys}};
}

Engine::Json Recording::EndLine(long frames) { return {{"frames", frames}}; }

}  // namespace Vorel::App
