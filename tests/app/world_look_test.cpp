// What a level adds only to be seen (its follow camera, the road, the scenery)
// changes nothing that is played, and it is laid out as the steering needs.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "HeadlessRun.h"
#include "engine/core/Serialization.h"

namespace {

namespace fs = std::filesystem;
using Engine::Json;

// Plays one level twice, as it is and stripped of its looks, and compares the two transcripts line
// by line; then reads the level files as plain JSON to check road width and camera priorities
// without running them. Find and FieldsOf do the looking up in both tests. They return pointers
// into the document they are given, so that document must outlive them, and null means not found.
Json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return Json::parse(in);
}

/// The object named `name` among `node`'s children (and theirs), or null.
const Json* Find(const Json& node, const std::string& name) {
    // value() throws on anything but an object, hence the check first. The search is depth first
    // and starts with the node itself, so the first match in file order wins.
    if (!node.is_object()) return nullptr;
    if (node.value("name", "") == name) return &node;
    if (!node.contains("children")) return nullptr;
    for (const Json& child : node["children"])
        if (const Json* found = Find(child, name)) return found;
    return nullptr;
}

/// The fields of `node`'s component of `type`, or null when it has none.
const Json* FieldsOf(const Json& node, const std::string& type) {
    // Stands in for a component that has no fields entry, so that null can mean the component is
    // absent. It is static because its address is returned.
    static const Json c_none = Json::object();
    if (!node.is_object() || !node.contains("components")) return nullptr;
    for (const Json& c : node["components"])
        if (c["type"] == type) return c.contains("fields") ? &c["fields"] : &c_none;
    return nullptr;
}

/// The elements of a JSON array `keep` says yes to.
Json Kept(const Json& array, const std::function<bool(const Json&)>& keep) {
    // Starts as an array so that keeping nothing gives [] and not null.
    Json out = Json::array();
    for (const Json& item : array)
        if (keep(item)) out.push_back(item);
    return out;
}

/// The level without what is only there for looks.
Json WithoutLooks(Json level) {
    // level is a copy, so the caller's document stays whole for the comparison. Only direct
    // children of the root are looked at, here and below.
    level["children"] = Kept(level["children"], [](const Json& c) { return c.value("name", "") != "Follow Camera"; });
    // The Track object itself stays, with its Spline; its other components, the road and scenery
    // among them, go.
    for (Json& child : level["children"])
        if (child.value("name", "") == "Track")
            child["components"] = Kept(child["components"], [](const Json& c) { return c["type"] == "Spline"; });
    return level;
}

class WorldLookTest : public ::testing::Test {
protected:
    ~WorldLookTest() override { fs::remove_all(folder); }

    std::vector<Json> Play(const Json& level, const std::string& name) {
        const fs::path dir = folder / name;
        fs::create_directories(dir);
        // Both copies under the level's own file name, which the transcript quotes.
        const fs::path file = dir / "level.json";
        std::ofstream(file) << level.dump(1);
        Vorel::App::HeadlessOptions options;
        options.DebugLevel = file;
        options.Autoplay = "good";
        options.Seed = 1;
        // Two rounds: the level made a second time, its scenery with it, is played too.
        options.Levels = 2;
        // Each play has a data folder under its own name, so the second cannot pick up what the
        // first stored.
        return Vorel::Testing::RunTranscript(options, dir / "data", 120);
    }

    fs::path folder = fs::temp_directory_path() / ("vorel-world-look-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(WorldLookTest, ACurvingLevelPlaysTheSameWithOrWithoutItsCameraRoadAndScenery) {
    const Json level = ReadJson(fs::path(VOREL_ASSET_DIR) / "levels" / "level12.json");
    const Json bare = WithoutLooks(level);
    // Had nothing been stripped, the test would compare a level with itself and prove nothing.
    ASSERT_NE(bare, level);
    ASSERT_EQ(FieldsOf(*Find(bare, "Track"), "SplineRoad"), nullptr);

    const auto drawn = Play(level, "drawn");
    const auto plain = Play(bare, "plain");
    ASSERT_GT(drawn.size(), 50u);
    bool won = false;
    for (const Json& line : drawn) won |= line.value("type", "") == "LevelWinEvent";
    EXPECT_TRUE(won) << "the bot should play the level through to its bonus stage";
    // The loop below indexes plain by drawn's length, so the sizes must agree first.
    ASSERT_EQ(drawn.size(), plain.size());
    for (size_t i = 0; i < drawn.size(); ++i) ASSERT_EQ(drawn[i], plain[i]) << "line " << i;
}

TEST_F(WorldLookTest, EveryLevelsRoadCoversTheSteeringAndItsCameraShowsTheRunUntilTheBonus) {
    const fs::path assets = VOREL_ASSET_DIR;
    const Json scene = ReadJson(assets / "scenes" / "main.json");
    // Only the scene's top-level objects are searched, and if several have a VirtualCamera the
    // last one counts. A camera that leaves out Priority is taken to have 10.
    int sceneCamera = -1;
    for (const Json& object : scene["objects"])
        if (const Json* camera = FieldsOf(object, "VirtualCamera")) sceneCamera = camera->value("Priority", 10);
    const Json bonus = ReadJson(assets / "prefabs" / "bonus" / "diamond_bonus.json");
    const Json* bonusCamera = FieldsOf(*Find(bonus, "Bonus Camera"), "VirtualCamera");
    ASSERT_NE(bonusCamera, nullptr);
    const int bonusPriority = bonusCamera->value("Priority", 10);

    std::vector<fs::path> levels{assets / "levels" / "debug.json"};
    // Numbers below 10 get a leading zero: 7 gives level07.json, 12 gives level12.json.
    for (int n = 1; n <= 20; ++n) levels.push_back(assets / "levels" / ("level" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".json"));
    for (const fs::path& file : levels) {
        const Json level = ReadJson(file);
        const std::string name = file.filename().string();
        const Json* track = Find(level, "Track");
        const Json* body = Find(level, "Body");
        ASSERT_TRUE(track && body) << name;
        const Json* road = FieldsOf(*track, "SplineRoad");
        const Json* steering = FieldsOf(*body, "SplineController");
        const Json* box = FieldsOf(*body, "BoxCollider");
        ASSERT_TRUE(road && steering && box && FieldsOf(*track, "TrackScenery")) << name;
        const float halfWidth = (*road)["Shape"]["HalfWidth"];
        // The farthest the body's side gets from the middle: the steering limit plus half the
        // box's width. With a limit of 2 and a box 1 wide that is 2.5, so HalfWidth must be 2.5 or
        // more.
        const float reach = float((*steering)["_clampX"]) + float((*box)["Size"][0]) / 2;
        EXPECT_GE(halfWidth, reach) << name << ": the body steered to the edge would hang over the kerb";

        const Json* camera = Find(level, "Follow Camera");
        ASSERT_NE(camera, nullptr) << name;
        const Json* follow = FieldsOf(*camera, "VirtualCamera");
        ASSERT_NE(follow, nullptr) << name;
        EXPECT_EQ((*follow)["Follow"], "@body") << name;
        EXPECT_EQ((*follow)["FollowHeading"], true) << name;
        // Both comparisons are strict, so a tie fails: with the scene at 10 and the bonus at 20, a
        // level's camera may have 11 to 19.
        const int priority = (*follow)["Priority"];
        EXPECT_GT(priority, sceneCamera) << name;
        EXPECT_LT(priority, bonusPriority) << name << ": the bonus stage's camera must win at the finish";
    }
}

}  // namespace
