// `vorel validate` and the same checks when the game loads its levels: a broken
// level is named line by line and refused, a clean one passes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessRun.h"
#include "app/Runner.h"
#include "engine/core/Serialization.h"
#include "engine/log/Log.h"

namespace {

namespace fs = std::filesystem;

// Runs the command line on good and bad level files and compares exit code and output, then starts
// the headless game on a broken level and expects the same complaints in its error log.
// CutGateLines links the two: it gives one expected text for both, with only the file's name
// differing. Each test works in its own temp folder, filled by Write, copies or links, which the
// fixture deletes afterwards.
const std::string c_data = VOREL_TEST_DATA_DIR;
const std::string c_cutGate = c_data + "/broken_cut_gate.json";
const std::string c_accessory = c_data + "/broken_accessory.json";
const std::string c_gateRun = c_data + "/gate_run.json";

/// What broken_cut_gate.json is refused with, when it is named `file`.
std::vector<std::string> CutGateLines(const std::string& file) {
    // Cut groups count from 0, so a gem with 1 group takes only CutIndex 0. The order matters too,
    // as both tests compare the lines in sequence.
    return {file +
                ": Broken Cut/Cut Gate: CutUpgrade.CutCount: must be 1 or more (the gem turns 360 / CutCount "
                "degrees between passes), got 0",
            file + ": Broken Cut/Cut Gate: CutUpgrade.CutIndex: names cut group 1, but the gem has 1"};
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (auto& line : lines) text += line + "\n";
    return text;
}

class ValidateTest : public ::testing::Test {
protected:
    // remove_all deletes symbolic links without following them, so the real assets linked into the
    // folder stay.
    ~ValidateTest() override { fs::remove_all(dir); }

    /// Runs the built binary; returns its exit code and what it wrote to standard output.
    static int Vorel(const std::string& args, std::string& output) {
        return Vorel::Testing::RunBinary(args, output, false);
    }

    // Parent folders come first because an ofstream makes none. The temporary stream closes at the
    // end of its statement, so the file is complete when the path is returned.
    fs::path Write(const std::string& name, const std::string& text) {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name) << text;
        return dir / name;
    }

    // The process id keeps parallel runs apart, the test's name the tests within one process.
    fs::path dir = fs::temp_directory_path() / ("vorel-validate-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(ValidateTest, PrintsOkForCleanLevelsAndALinePerProblemOtherwise) {
    const std::string standin = std::string(VOREL_ASSET_DIR) + "/levels/standin.json";
    const fs::path notJson = Write("not_json.json", "{\"name\": ");
    const fs::path unknownField =
        Write("unknown_field.json",
              R"({"name": "Odd", "components": [{"type": "RunnerLevel", "fields": {"Colour": "RED"}}]})");
    const fs::path notALevel = Write("gate.json", R"({"name": "Lonely Gate", "components": [{"type": "CutUpgrade"}]})");

    // The exit code is 0 when every file passes, 1 when one is refused and 2 when none is named.
    // In the second row the clean file still gets its ok and both broken ones are reported, so a
    // bad file does not end the command.
    struct Case {
        std::string args;
        int code;
        std::string output;
    } cases[] = {
        {"validate " + c_gateRun + " " + standin, 0, c_gateRun + ": ok\n" + standin + ": ok\n"},
        {"validate " + c_gateRun + " " + c_cutGate + " " + c_accessory, 1,
         c_gateRun + ": ok\n" + Joined(CutGateLines(c_cutGate)) + c_accessory +
             ": Broken Accessory/Accessory Gate: AccessoryUpgrade: stands at the end of the track "
             "(SplinePositioner.Position 1), not before it\n"},
        {"validate " + unknownField.string(), 1, unknownField.string() + ": Odd: RunnerLevel.Colour: unknown field\n"},
        {"validate " + notALevel.string(), 1,
         notALevel.string() + ": Lonely Gate: a level carries RunnerLevel at its root\n"},
        {"validate " + (dir / "missing.json").string(), 1,
         (dir / "missing.json").string() + ": cannot be read: no such file\n"},
        // The palette the level names is looked for in the asset folder given, and missing
        // there it is named with the level and the object that asked for it.
        {"validate --assets " + dir.string() + " " + c_cutGate, 1,
         std::string(c_cutGate) + ": Broken Cut/Body: DiamondPlayer.ColorConstants: " +
             (dir / "data/palette.json").string() + ": cannot be read: no such file\n"},
        {"validate", 2, ""},
    };
    for (auto& c : cases) {
        std::string output;
        EXPECT_EQ(Vorel(c.args, output), c.code) << c.args;
        EXPECT_EQ(output, c.output) << c.args;
    }

    std::string output;
    // Only the start is compared; the rest of the message is the JSON parser's own wording.
    EXPECT_EQ(Vorel("validate " + notJson.string(), output), 1);
    EXPECT_TRUE(output.starts_with(notJson.string() + ": not valid JSON: parse error")) << output;
}

TEST_F(ValidateTest, TheGameRefusesABrokenLevelWithTheSameLines) {
    // An asset folder like the game's whose main scene plays only the broken level.
    const fs::path real = VOREL_ASSET_DIR;
    fs::create_directories(dir / "levels");
    // scenes and levels are not linked whole: files are written into both below, and through a
    // folder link they would land in the real assets.
    for (auto& entry : fs::directory_iterator(real))
        if (entry.path().filename() != "scenes" && entry.path().filename() != "levels")
            fs::create_symlink(entry.path(), dir / entry.path().filename());
    for (auto& entry : fs::directory_iterator(real / "levels"))
        fs::create_symlink(entry.path(), dir / "levels" / entry.path().filename());
    // A copy, not a link: this file is overwritten near the end, which through a link would change
    // the test data itself.
    fs::copy_file(c_cutGate, dir / "levels/broken_cut_gate.json");
    Engine::Json scene = Engine::Json::parse(std::ifstream(real / "scenes/main.json"));
    bool listed = false;
    for (auto& object : scene["objects"]) {
        if (!object.contains("components")) continue;
        for (auto& component : object["components"])
            if (component["type"] == "Game") {
                // The braces build an array of one object, [{"template":
                // "levels/broken_cut_gate.json"}], which replaces the scene's whole list.
                component["fields"]["_levels"] = {{{"template", "levels/broken_cut_gate.json"}}};
                listed = true;
            }
    }
    // Without a Game to edit, the scene would be written out unchanged and the first case would
    // play its usual levels.
    ASSERT_TRUE(listed) << "the main scene has no Game";
    Write("scenes/main.json", scene.dump());

    Vorel::App::HeadlessOptions options;
    options.DataDir = dir / "player";
    options.Frames = 10;
    // The first case expects the file named as the scene's template names it, relative to the
    // asset folder, the second by the path given as DebugLevel.
    struct Case {
        const char* what;
        fs::path assets;
        fs::path debugLevel;
        std::vector<std::string> errors;
    } cases[] = {
        {"the main scene's levels", dir, {}, CutGateLines("levels/broken_cut_gate.json")},
        {"a debug level", VOREL_ASSET_DIR, c_cutGate, CutGateLines(c_cutGate)},
    };
    for (auto& c : cases) {
        options.AssetDir = c.assets;
        options.DebugLevel = c.debugLevel;
        Engine::LogCapture log;
        std::ostringstream out, err;
        EXPECT_EQ(Vorel::App::RunHeadless(options, out, err), 1) << c.what;
        EXPECT_EQ(log.Texts(Engine::LogLevel::Error), c.errors) << c.what;
        EXPECT_EQ(out.str(), "") << c.what;
    }

    // The same folder with a clean level plays.
    fs::copy_file(c_gateRun, dir / "levels/broken_cut_gate.json", fs::copy_options::overwrite_existing);
    // The loop's last case left the real assets and a debug level in options, so both are reset.
    options.AssetDir = dir;
    options.DebugLevel.clear();
    Engine::LogCapture log;
    std::ostringstream out, err;
    EXPECT_EQ(Vorel::App::RunHeadless(options, out, err), 0) << err.str();
    for (auto& line : log.Texts(Engine::LogLevel::Error)) EXPECT_FALSE(line.starts_with("levels/")) << line;
}

}  // namespace
