#pragma once
// Runs the game headless with the transcript on, for tests that read what happened.

#include <gtest/gtest.h>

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

}  // namespace Vorel::Testing
