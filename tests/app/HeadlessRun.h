#pragma once
// Runs the game headless with the transcript on, for tests that read what happened.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "engine/core/Serialization.h"
#include "engine/log/Log.h"

namespace Vorel::Testing {

/// The transcript lines of a run of `seconds` with `options` (data in `dataDir`,
/// assets from the source tree); a run that does not exit 0 fails the test.
inline std::vector<Engine::Json> RunTranscript(App::HeadlessOptions options, const std::filesystem::path& dataDir,
                                               double seconds) {
    options.DataDir = dataDir;
    options.AssetDir = VOREL_ASSET_DIR;
    options.Seconds = seconds;
    options.Transcript = true;
    std::ostringstream out, err;
    Engine::LogCapture quiet;
    EXPECT_EQ(App::RunHeadless(options, out, err), 0) << err.str();
    std::vector<Engine::Json> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(Engine::Json::parse(line));
    return lines;
}

/// The gameplay of a transcript in order: bus records as "Type field=value ...", level
/// states as "level created" and so on, and screens as "fail shown" (only those in
/// `screens`, or every one when it is empty).
inline std::vector<std::string> Story(const std::vector<Engine::Json>& lines, const std::vector<std::string>& screens = {}) {
    std::vector<std::string> story;
    for (const Engine::Json& l : lines) {
        if (l["kind"] == "bus") {
            std::string text = l["type"].get<std::string>();
            for (auto& [key, value] : l["fields"].items()) text += " " + key + "=" + value.dump();
            story.push_back(text);
        } else if (l["kind"] == "level") {
            story.push_back("level " + l["state"].get<std::string>());
        } else if (l["kind"] == "screen") {
            const std::string name = l["name"];
            if (screens.empty() || std::find(screens.begin(), screens.end(), name) != screens.end())
                story.push_back(name + (l["shown"] == true ? " shown" : " hidden"));
        }
    }
    return story;
}

/// Runs the built `vorel` with `args`; returns its exit code and fills `output` with
/// its standard output, and its standard error too when `withErrors`.
inline int RunBinary(const std::string& args, std::string& output, bool withErrors = true) {
    std::string command = VOREL_BINARY;
    command.append(" ").append(args).append(withErrors ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = ::popen(command.c_str(), "r");
    std::array<char, 512> buffer;
    output.clear();
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
    const int status = pipe ? ::pclose(pipe) : -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace Vorel::Testing
