// A headless run of a level with one cut gate of four passes: a finger starts the
// level, the gem runs into the gate well aligned, and the transcript shows the
// gate's speed records, the four slices a quarter turn apart, the faces they left
// on the gem's mesh and a cut score near 1.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "engine/core/Math.h"
#include "engine/core/Serialization.h"
#include "engine/log/Log.h"

namespace {

namespace fs = std::filesystem;
using Engine::Json;
using Engine::Vec3;

class CutRunTest : public ::testing::Test {
protected:
    CutRunTest() {
        fs::create_directories(dataDir);
        // The splash ends at 3 s; the first touch at 4 s starts the level.
        std::ofstream(dataDir / "fingers.json") << R"([{"at": 4, "press": [540, 960]}, {"at": 4.1, "release": true}])";
    }
    ~CutRunTest() override { fs::remove_all(dataDir); }

    std::vector<Json> Run(double seconds) {
        Vorel::App::HeadlessOptions options;
        options.DataDir = dataDir;
        options.AssetDir = VOREL_ASSET_DIR;
        options.Seconds = seconds;
        options.Transcript = true;
        options.DebugLevel = fs::path(__FILE__).parent_path() / "data" / "cut_run.json";
        options.FingerScript = dataDir / "fingers.json";
        options.Taps.clear();
        std::ostringstream out, err;
        Engine::LogCapture quiet;
        EXPECT_EQ(Vorel::App::RunHeadless(options, out, err), 0) << err.str();
        std::vector<Json> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
        return lines;
    }
    static std::vector<Json> OfKind(const std::vector<Json>& lines, const std::string& kind) {
        std::vector<Json> found;
        for (auto& l : lines)
            if (l["kind"] == kind) found.push_back(l);
        return found;
    }
    static Vec3 V(const Json& j) { return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()}; }

    fs::path dataDir = fs::temp_directory_path() / ("vorel-cut-run-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(CutRunTest, AWellAlignedGemIsCutOnFourSidesAQuarterTurnApartAndScoresNearOne) {
    const auto lines = Run(14);

    // The gate's requests to the runner: slow on entry, stop for the cut, full speed after it.
    std::vector<Json> speeds;
    for (auto& b : OfKind(lines, "bus"))
        if (b["type"] == "SpeedModifierEvent") speeds.push_back(b);
    ASSERT_GE(speeds.size(), 3u);
    EXPECT_NEAR(speeds[0]["fields"]["Modifier"].get<double>(), 0.4, 1e-6);
    EXPECT_NEAR(speeds[0]["fields"]["SteerModifier"].get<double>(), 0.2, 1e-6);
    EXPECT_EQ(speeds[1]["fields"]["Modifier"], 0.0);
    EXPECT_EQ(speeds[1]["fields"]["SteerModifier"], 0.0);
    EXPECT_EQ(speeds[2]["fields"]["Modifier"], 1.0);
    EXPECT_EQ(speeds[2]["fields"]["SteerModifier"], 1.0);
    const double stop = speeds[1]["time"].get<double>(), release = speeds[2]["time"].get<double>();
    EXPECT_NEAR(release - stop, 4.75, 1.0 / 60 + 1e-6);  // four sweeps of 1 s and three turns of 0.25 s

    auto scores = OfKind(lines, "cutScore");
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0]["time"], speeds[1]["time"]);
    EXPECT_GT(scores[0]["score"].get<double>(), 0.99);
    EXPECT_LE(scores[0]["score"].get<double>(), 1.0);
    EXPECT_EQ(scores[0]["total"], scores[0]["score"]);

    auto cuts = OfKind(lines, "cut");
    ASSERT_EQ(cuts.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        const Json& c = cuts[static_cast<size_t>(k)];
        SCOPED_TRACE("cut " + std::to_string(k));
        EXPECT_EQ(c["object"], "Cut Run/Body/GemParent/Gem");
        EXPECT_EQ(c["pass"], k);
        EXPECT_EQ(c["plane"], 0);
        EXPECT_NEAR(c["time"].get<double>() - stop, 1 + 1.25 * k, 1.0 / 60 + 1e-6);
        EXPECT_LT(c["droppedArea"].get<double>(), c["keptArea"].get<double>());
        if (k > 0) {
            EXPECT_LT(c["keptArea"].get<double>(), cuts[static_cast<size_t>(k - 1)]["keptArea"].get<double>());
            // A quarter turn on, always the same way round the gem's up axis.
            const Vec3 before = V(cuts[static_cast<size_t>(k - 1)]["normal"]), now = V(c["normal"]);
            EXPECT_NEAR(glm::dot(before, now), 0, 1e-4);
            const Vec3 axis = glm::cross(before, now);
            EXPECT_NEAR(std::abs(axis.y), 1, 1e-4);
            EXPECT_NEAR(axis.y, glm::cross(V(cuts[0]["normal"]), V(cuts[1]["normal"])).y, 1e-4);
        }
    }
    EXPECT_EQ(cuts[3]["time"], speeds[2]["time"]);  // the last slice ends the cut

    // The gem's mesh after the last slice: each of the four planes left a face of
    // the same size, looking out of the part that stayed.
    const Json& faces = cuts[3]["faces"];
    double area = -1;
    for (const Json& c : cuts) {
        const Vec3 out = c["kept"] == "lower" ? V(c["normal"]) : -V(c["normal"]);
        const Json* face = nullptr;
        for (const Json& f : faces)
            if (glm::length(V(f["normal"]) - out) < 1e-3f) face = &f;
        ASSERT_NE(face, nullptr) << "no face looking along the cut of pass " << c["pass"];
        if (area < 0) area = (*face)["area"].get<double>();
        EXPECT_GT((*face)["area"].get<double>(), 0.05);
        EXPECT_NEAR((*face)["area"].get<double>(), area, 1e-4);
    }

    // A buzz for every frame of every sweep; no complaint once the level is running.
    EXPECT_GE(OfKind(lines, "haptic").size(), 4u * 59);
    for (auto& l : OfKind(lines, "log")) {
        if (l["frame"].get<long>() == 0) continue;  // the scene's own loading is not this level's business
        EXPECT_EQ(l["level"], "info") << l.dump();
    }
}

}  // namespace
