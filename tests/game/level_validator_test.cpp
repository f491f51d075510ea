// The checks a level template must pass: a complete gem level that passes them
// all, and the same level broken one way at a time, each with the exact lines it
// is refused with.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ColorConstants.h"
#include "Flow/LevelValidator.h"
#include "GameFixture.h"
#include "GameTypes.h"
#include "Models/CutPlanes.h"
#include "Models/DiamondPlayer.h"
#include "Models/Upgrade/PaintUpgrade.h"
#include "engine/core/Serialization.h"
#include "engine/fx/FxTypes.h"
#include "engine/log/Log.h"
#include "engine/mesh/MeshTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/spline/SplineTypes.h"
#include "engine/template/AssetDatabase.h"
#include "engine/ui/UiTypes.h"

namespace {

using namespace Vorel;
using Engine::Json;

// Only a label here: the document comes from the string below, and this path is handed to the
// parser and the validator as its name. The expected lines spell it out in full, so a change here
// has to be made in them too.
const char* const c_file = "levels/level03.json";

/// A gem level on a straight 100-unit track: two cut gates on the gem's two cut
/// groups, a paint gate, an accessory gate, two carat pickups, and a diamond bonus
/// with a model for each accessory offered and a row of three tiles.
const char* const c_level = R"({
  "name": "Level 03", "active": false,
  "components": [{"type": "RunnerLevel", "fields": {"CutType": "Square", "Accessory": "RING"}}],
  "children": [
    {"name": "Track", "id": "track",
     "components": [{"type": "Spline", "fields": {"Points": [[0, 0, 0], [0, 0, 50], [0, 0, 100]]}}]},
    {"name": "Body",
     "components": [
       {"type": "DiamondPlayer", "fields": {"ColorConstants": {"asset": "data/palette.json"}, "Gem": "@gem"}},
       {"type": "SplineFollower", "fields": {"Spline": "@track"}},
       {"type": "SplineController"}],
     "children": [
       {"name": "Gem", "id": "gem",
        "components": [{"type": "CutPlanes", "fields": {"CutGroups": [{"Planes": ["@p0"]}, {"Planes": ["@p1", "@p2"]}]}}],
        "children": [{"name": "P0", "id": "p0"}, {"name": "P1", "id": "p1"}, {"name": "P2", "id": "p2"}]}]},
    {"name": "Cut Gate",
     "components": [{"type": "SplinePositioner", "fields": {"Spline": "@track", "Position": 0.2}},
                    {"type": "CutUpgrade", "fields": {"CutIndex": 0, "CutCount": 2}}]},
    {"name": "Cut Gate 2",
     "components": [{"type": "SplinePositioner", "fields": {"Spline": "@track", "Position": 0.3}},
                    {"type": "CutUpgrade", "fields": {"CutIndex": 1, "CutCount": 1}}]},
    {"name": "Paint Gate",
     "components": [{"type": "SplinePositioner", "fields": {"Spline": "@track", "Position": 0.4}},
                    {"type": "PaintUpgrade", "fields": {"Color": "RED", "ColorConstants": {"asset": "data/palette.json"}}}]},
    {"name": "Accessory Gate",
     "components": [{"type": "SplinePositioner", "fields": {"Spline": "@track", "Position": 0.6}},
                    {"type": "AccessoryUpgrade", "fields": {"Left": "RING", "Right": "NECKLACE"}}]},
    {"name": "Carat 1", "components": [{"type": "CaratCollectible", "fields": {"Colors": {"asset": "data/palette.json"}}}]},
    {"name": "Carat 2", "components": [{"type": "CaratCollectible", "fields": {"Colors": {"asset": "data/palette.json"}}}]},
    {"name": "Bonus",
     "components": [{"type": "DiamondBonus", "fields": {"OrderColor": "RED", "AccessoryMeshes": [
        {"Key": "RING", "Value": "@ring"}, {"Key": "NECKLACE", "Value": "@necklace"}]}}],
     "children": [
       {"name": "Ring", "id": "ring", "active": false, "children": [{"name": "Spot"}]},
       {"name": "Necklace", "id": "necklace", "active": false, "children": [{"name": "Spot"}]},
       {"name": "Tiles", "components": [{"type": "BonusTileGenerator", "fields": {"Count": 3}}]}]}
  ]})";

// Returns a reference into the document, so an assignment through it edits the level in place. It
// looks at direct children only and takes the first of that name; a deeper object needs nested
// calls, as in Child(Child(l, "Bonus"), "Tiles").
Json& Child(Json& node, const std::string& name) {
    for (auto& child : node["children"])
        if (child.value("name", "") == name) return child;
    // A misspelt name must stop the test here. If the helper made up an empty object instead, a
    // case would go on to check a level that was never broken in the way it says.
    throw std::invalid_argument("the test level has no child " + name);
}

// Finds the first component of the type on this one object and returns its fields by reference, so
// a case can change one value and leave the rest of the component as the level has it.
Json& Fields(Json& node, const std::string& type) {
    for (auto& component : node["components"])
        if (component["type"] == type) return component["fields"];
    // As in Child, a type the object does not carry ends the test rather than letting an edit go
    // nowhere.
    throw std::invalid_argument("the test object has no " + type);
}

// Takes out the first component of the type and leaves the object itself, its place among its
// siblings and its other components alone.
void RemoveComponent(Json& node, const std::string& type) {
    auto& list = node["components"];
    for (auto it = list.begin(); it != list.end(); ++it)
        if ((*it)["type"] == type) {
            // Erasing invalidates the iterator, so the function has to return at once and cannot
            // go on with the loop.
            list.erase(it);
            return;
        }
    // Reached only when nothing was erased, so a removal that a case depends on cannot be skipped
    // unnoticed.
    throw std::invalid_argument("the test object has no " + type);
}

// Removes a direct child together with everything below it. The name is read with a default, so a
// child without one is passed over and does not end the search.
void RemoveChild(Json& node, const std::string& name) {
    auto& list = node["children"];
    for (auto it = list.begin(); it != list.end(); ++it)
        if ((*it).value("name", "") == name) {
            list.erase(it);
            return;
        }
    throw std::invalid_argument("the test level has no child " + name);
}

// GoogleTest builds a new fixture for each test, so each starts with its own asset database and an
// unbroken copy of the level. What one test edits or registers through these members does not
// reach the next.
class LevelValidatorTest : public ::testing::Test, protected Testing::CapturedLog {
protected:
    // Runs once, before the first test of the suite. The level names its components by strings
    // such as "Spline" and "CutUpgrade", so their types have to be registered before any test
    // parses it.
    static void SetUpTestSuite() {
        Engine::RegisterUiTypes();
        Engine::RegisterFxTypes();
        Engine::RegisterMeshTypes();
        Engine::RegisterPhysicsTypes();
        Engine::RegisterSplineTypes();
        RegisterGameTypes();
    }

    // Writes the edited document back to text and parses that, so a case goes through the same
    // reading as a document given as text. The caller owns the tree; in Lines(*Parse(level)) the
    // temporary lives until the whole expression is done, long enough for the validator to walk
    // it.
    std::unique_ptr<Engine::GameObject> Parse(const Json& doc) { return assets.ParseTemplate(doc.dump(), c_file); }

    // Runs the validator on a tree and returns its problems as text, in the order they were found.
    // Comparing the whole vector therefore checks the number and order of the lines as well as
    // their words, and an empty vector means the level passed.
    std::vector<std::string> Lines(const Engine::GameObject& root) {
        std::vector<std::string> lines;
        for (auto& problem : Flow::LevelValidator::Validate(root, c_file)) lines.push_back(problem.Line());
        return lines;
    }

    // Rooted at the asset folder, because the level refers to assets by relative path, such as
    // data/palette.json for its gem, paint gate and pickups.
    Engine::AssetDatabase assets{VOREL_ASSET_DIR};
    // Parsed afresh for each test, so tests may edit it directly. The table tests below copy it
    // once more for each case.
    Json level = Json::parse(c_level);
};

// Guards against refusing good levels. It also fixes that the root's own switch does not count:
// the level's root is inactive, yet its controller must still be found as one on a switched-on
// object.
TEST_F(LevelValidatorTest, CompleteLevelsPassEveryCheck) {
    EXPECT_EQ(Lines(*Parse(level)), std::vector<std::string>{});
    // A gate off the track counts where the runner meets it: its nearest point of the track.
    RemoveComponent(Child(level, "Accessory Gate"), "SplinePositioner");
    // Half a unit beside the straight track, at z 70 of 100. The nearest point of the track is
    // then 0.7 of the way along, short of the end, so the gate still counts as one the runner
    // passes.
    Child(level, "Accessory Gate")["position"] = {0.5, 0, 70};
    EXPECT_EQ(Lines(*Parse(level)), std::vector<std::string>{});

    // Lines hands the validator c_file whatever tree it is given, so a problem found in this level
    // or the next would be printed under the level03 path.
    EXPECT_EQ(Lines(assets.LoadTemplate("levels/standin.json")), std::vector<std::string>{});
    // This document lies outside the asset folder, so it is loaded by its full path and not by a
    // name relative to the assets. The load gives a reference, so there is no pointer to follow as
    // there is with Parse.
    auto& gateRun = assets.LoadTemplateFile(std::string(VOREL_ASSET_DIR) + "/../tests/app/data/gate_run.json");
    EXPECT_EQ(Lines(gateRun), std::vector<std::string>{});
}

// Each case makes one change, or the few needed to isolate one rule, and lists the complete
// outcome. The shared level sits right on some limits to make that possible: it has 2 carat
// pickups and 3 tiles, so the gem can reach 2 carats and one tile is left over. Either a Count of
// 2 or a single starting carat uses up that spare tile.
TEST_F(LevelValidatorTest, EachBrokenRuleIsOneLineNamingObjectAndField) {
    struct Case {
        const char* what;
        // Receives the case's own copy of the level and edits it in place.
        std::function<void(Json&)> breakIt;
        // All the lines expected, in order. An empty list marks a change that the validator must
        // accept.
        std::vector<std::string> lines;
    } cases[] = {
        {"no controller",
         [](Json& l) { RemoveComponent(Child(l, "Body"), "SplineController"); },
         {"levels/level03.json: Level 03: RunnerLevel: the level has no controller (a SplineController or "
          "BasicController) on a switched-on object"}},
        {"a second body",
         [](Json& l) {
             // The braces matter: a list of name and value pairs becomes a JSON object, and the
             // extra pair around the component makes it a list of one. The new object goes last,
             // so the Body already there stays the first and the added one is refused.
             l["children"].push_back({{"name", "Body 2"}, {"components", {{{"type", "StandInBody"}}}}});
         },
         {"levels/level03.json: Level 03/Body 2: StandInBody: a second body in the level; the level only uses the "
          "first, Level 03/Body"}},
        {"a second bonus stage",
         [](Json& l) {
             // Put on the Tiles object, inside the first bonus stage, so a second stage must be
             // found at any depth and not just among the level's direct children. Tiles keeps its
             // generator, so the tile row itself stays valid.
             Child(Child(l, "Bonus"), "Tiles")["components"].push_back({{"type", "BasicBonus"}});
         },
         {"levels/level03.json: Level 03/Bonus/Tiles: BasicBonus: a second bonus stage in the level; the level only "
          "uses the first, Level 03/Bonus"}},
        {"a switched-off bonus stage is not a second one",
         [](Json& l) {
             // The same component as in the case before, but on an inactive object: the switch
             // alone decides whether it counts.
             l["children"].push_back(
                 {{"name", "Spare Bonus"}, {"active", false}, {"components", {{{"type", "BasicBonus"}}}}});
         },
         {}},
        {"a paint gate without a palette",
         [](Json& l) { Fields(Child(l, "Paint Gate"), "PaintUpgrade")["ColorConstants"] = nullptr; },
         {"levels/level03.json: Level 03/Paint Gate: PaintUpgrade.ColorConstants: no palette to find RED in"}},
        {"a gem without a palette",
         [](Json& l) { Fields(Child(l, "Body"), "DiamondPlayer")["ColorConstants"] = nullptr; },
         {"levels/level03.json: Level 03/Body: DiamondPlayer.ColorConstants: no palette to find BLUE in"}},
        {"a carat pickup without a palette",
         [](Json& l) { Fields(Child(l, "Carat 2"), "CaratCollectible")["Colors"] = nullptr; },
         {"levels/level03.json: Level 03/Carat 2: CaratCollectible.Colors: no palette to find the order's colour RED "
          "in"}},
        {"cut group out of range",
         [](Json& l) { Fields(Child(l, "Cut Gate 2"), "CutUpgrade")["CutIndex"] = 4; },
         {"levels/level03.json: Level 03/Cut Gate 2: CutUpgrade.CutIndex: names cut group 4, but the gem has 2"}},
        {"negative cut group",
         [](Json& l) { Fields(Child(l, "Cut Gate"), "CutUpgrade")["CutIndex"] = -1; },
         {"levels/level03.json: Level 03/Cut Gate: CutUpgrade.CutIndex: names cut group -1, but the gem has 2"}},
        {"one group for two gates",
         [](Json& l) { Fields(Child(l, "Cut Gate 2"), "CutUpgrade")["CutIndex"] = 0; },
         {"levels/level03.json: Level 03/Cut Gate 2: CutUpgrade.CutIndex: names cut group 0, which Level 03/Cut Gate "
          "cuts already; a cut destroys its group's markers, so a group serves one gate"}},
        {"no passes",
         [](Json& l) { Fields(Child(l, "Cut Gate"), "CutUpgrade")["CutCount"] = 0; },
         {"levels/level03.json: Level 03/Cut Gate: CutUpgrade.CutCount: must be 1 or more (the gem turns 360 / "
          "CutCount degrees between passes), got 0"}},
        {"a gem without cut planes",
         [](Json& l) {
             // The second gate goes first, since it also names a cut group and would need a line
             // of its own once the gem has no planes. With one gate left, one line is expected.
             RemoveChild(l, "Cut Gate 2");
             // The markers P0 to P2 stay as plain children of the gem; what is taken away is the
             // component that groups them.
             RemoveComponent(Child(Child(l, "Body"), "Gem"), "CutPlanes");
         },
         {"levels/level03.json: Level 03/Cut Gate: CutUpgrade.CutIndex: names cut group 0, but the gem has no cut "
          "planes"}},
        {"accessory gate at the end of the track",
         [](Json& l) { Fields(Child(l, "Accessory Gate"), "SplinePositioner")["Position"] = 1; },
         {"levels/level03.json: Level 03/Accessory Gate: AccessoryUpgrade: stands at the end of the track "
          "(SplinePositioner.Position 1), not before it"}},
        {"accessory gate off the track beyond its end",
         [](Json& l) {
             // Without a positioner the gate is judged by where it stands, which is what this case
             // is about. The case above covers the end of the track given as a Position of 1.
             RemoveComponent(Child(l, "Accessory Gate"), "SplinePositioner");
             // The track ends at z 100, so for a gate at z 120 the nearest point is the end
             // itself. That is refused like a Position of 1, but worded for a gate that has no
             // Position to name.
             Child(l, "Accessory Gate")["position"] = {0, 0, 120};
         },
         {"levels/level03.json: Level 03/Accessory Gate: AccessoryUpgrade: its nearest point of the track is the "
          "track's end, so the runner never passes it"}},
        {"no accessory gate",
         [](Json& l) { RemoveChild(l, "Accessory Gate"); },
         {"levels/level03.json: Level 03/Bonus: DiamondBonus: the level has no accessory gate (AccessoryUpgrade) "
          "before the finish, so the gem has no accessory to be shown on"}},
        {"an accessory without a display model",
         [](Json& l) { Fields(Child(l, "Accessory Gate"), "AccessoryUpgrade")["Right"] = "BRACELET"; },
         {"levels/level03.json: Level 03/Accessory Gate: AccessoryUpgrade.Right: offers BRACELET, but the bonus stage "
          "has no display model for it (DiamondBonus.AccessoryMeshes)"}},
        {"a display model without the gem's spot",
         [](Json& l) { Child(Child(l, "Bonus"), "Ring")["children"] = Json::array(); },
         {"levels/level03.json: Level 03/Accessory Gate: AccessoryUpgrade.Left: offers RING, but its display model "
          "Level 03/Bonus/Ring has no child to seat the gem on"}},
        {"as many tiles as carat pickups",
         [](Json& l) { Fields(Child(Child(l, "Bonus"), "Tiles"), "BonusTileGenerator")["Count"] = 2; },
         {"levels/level03.json: Level 03/Bonus/Tiles: BonusTileGenerator.Count: the tile row holds 2 tiles, but the "
          "gem can reach 2 carats (0 to start with and 2 carat pickups); the row needs a tile past the last carat"}},
        {"carats the gem starts with count too",
         [](Json& l) { Fields(Child(l, "Body"), "DiamondPlayer")["Carat"] = 1; },
         {"levels/level03.json: Level 03/Bonus/Tiles: BonusTileGenerator.Count: the tile row holds 3 tiles, but the "
          "gem can reach 3 carats (1 to start with and 2 carat pickups); the row needs a tile past the last carat"}},
        {"no tile row",
         [](Json& l) { RemoveChild(Child(l, "Bonus"), "Tiles"); },
         {"levels/level03.json: Level 03/Bonus: DiamondBonus: the tile row holds 0 tiles, but the gem can reach 2 "
          "carats (0 to start with and 2 carat pickups); the row needs a tile past the last carat"}},
        {"carat pickups in a level without a diamond bonus",
         [](Json& l) {
             // The paint gate and the cut gates can stay, as nothing they are checked for depends
             // on a diamond bonus.
             RemoveChild(l, "Accessory Gate");
             // One pickup is left, so the case expects one line, for Carat 1.
             RemoveChild(l, "Carat 2");
             // Replaces the whole component list, so DiamondBonus is gone and a plain bonus stage
             // stands in its place. The child objects, the tile row among them, are kept.
             Child(l, "Bonus")["components"] = {{{"type", "BasicBonus"}}};
         },
         {"levels/level03.json: Level 03/Carat 1: CaratCollectible: a carat pickup wears the order's colour, but the "
          "level has no DiamondBonus to hold the order"}},
    };
    for (auto& c : cases) {
        // A fresh copy for each case. Editing the fixture's level directly would pile the
        // breakages up, and later cases would report the lines of earlier ones as well.
        Json doc = level;
        c.breakIt(doc);
        // The loop runs all cases through this one statement, so the case's name is printed to
        // tell which of them failed. A mismatch does not stop the loop, so the remaining cases are
        // still checked.
        EXPECT_EQ(Lines(*Parse(doc)), c.lines) << c.what;
    }
}

// Values each field's type takes but play cannot: a count that would hang or run out
// of memory, a sum that would overflow, a speed or size of nothing, a track that
// is no path. Each is one line naming the object and the field.
TEST_F(LevelValidatorTest, ValuesPlayCannotHandleAreRefused) {
    // The shared start of the expected lines. It is a std::string so that the cases can join
    // literals to it with a plus sign.
    const std::string at = "levels/level03.json: Level 03/";
    // The written return type is needed: without it the lambda would return a copy of the fields,
    // and the cases would edit that copy and leave the level unbroken.
    auto track = [](Json& l) -> Json& { return Fields(Child(l, "Track"), "Spline"); };
    // Returns a reference for the same reason. The generator keeps its Count of 3 unless a case
    // changes it, which is why a ValueIncrement of 1000000 is refused for a last tile worth
    // 3000000: the product is limited, not just the field.
    auto tiles = [](Json& l) -> Json& { return Fields(Child(Child(l, "Bonus"), "Tiles"), "BonusTileGenerator"); };
    // Appends a new object with a single component to the level, for types the shared level does
    // not contain. The object stands directly under the root, so its path in the expected line is
    // just its name.
    auto add = [](Json& l, const std::string& name, Json component) {
        l["children"].push_back({{"name", name}, {"components", {std::move(component)}}});
    };
    struct Case {
        const char* what;
        // The lambdas capture the helpers above by reference and run before this test returns.
        // Those for the runner reach SplineController as components[2] of Body, so they rely on
        // the order of Body's components in c_level.
        std::function<void(Json&)> breakIt;
        // One line per bad value, even where other objects depend on it: with a track of one
        // point, the gates placed along that track must add no lines of their own.
        std::vector<std::string> lines;
    } cases[] = {
        {"a track of one point", [&](Json& l) { track(l)["Points"] = {{0, 0, 0}}; },
         {at + "Track: Spline.Points: a path needs 2 points or more, got 1"}},
        {"a track of no points", [&](Json& l) { track(l)["Points"] = Json::array(); },
         {at + "Track: Spline.Points: a path needs 2 points or more, got 0"}},
        {"a track of points at one place", [&](Json& l) { track(l)["Points"] = {{1, 0, 5}, {1, 0, 5}}; },
         {at + "Track: Spline.Points: every point is at one place, so the path has no length"}},
        {"a track out to the end of the float range",
         [&](Json& l) { track(l)["Points"] = {{0, 0, 0}, {0, 0, 1e38}}; },
         {at + "Track: Spline.Points[1]: must lie within 100000 units of the track's origin, got [0, 0, 1e+38]"}},
        {"a tile row of a billion", [&](Json& l) { tiles(l)["Count"] = 1000000000; },
         {at + "Bonus/Tiles: BonusTileGenerator.Count: must be from 0 to 1000 tiles, got 1000000000"}},
        {"tiles worth more than a level pays",
         [&](Json& l) { tiles(l)["ValueIncrement"] = 1000000; },
         {at + "Bonus/Tiles: BonusTileGenerator.ValueIncrement: the last tile is worth 3000000 (ValueIncrement "
               "times Count); a tile is worth -1000000 to 1000000"}},
        {"tiles far apart", [&](Json& l) { tiles(l)["Spacing"] = 1e30; },
         {at + "Bonus/Tiles: BonusTileGenerator.Spacing: must be from -100 to 100 units, got 1e+30"}},
        {"a pickup at the 32-bit maximum",
         [&](Json& l) { add(l, "Coin", {{"type", "BasicCollectible"}, {"fields", {{"Value", 2147483647}}}}); },
         {at + "Coin: BasicCollectible.Value: must be from -1000000 to 1000000, got 2147483647"}},
        {"a gate worth too much",
         [&](Json& l) { Fields(Child(l, "Paint Gate"), "PaintUpgrade")["Value"] = -2000000; },
         {at + "Paint Gate: PaintUpgrade.Value: must be from -1000000 to 1000000, got -2000000"}},
        {"a runner that never moves",
         [&](Json& l) { Child(l, "Body")["components"][2]["fields"] = {{"MoveSpeed", 0}}; },
         {at + "Body: SplineController.MoveSpeed: must be above 0 and at most 100 units per second, got 0"}},
        {"a runner faster than any track",
         [&](Json& l) { Child(l, "Body")["components"][2]["fields"] = {{"MoveSpeed", 1e30}}; },
         {at + "Body: SplineController.MoveSpeed: must be above 0 and at most 100 units per second, got 1e+30"}},
        {"a steering band of nothing",
         [&](Json& l) { Child(l, "Body")["components"][2]["fields"] = {{"_clampX", -1}}; },
         {at + "Body: SplineController._clampX: must be above 0 and at most 100 units, got -1"}},
        {"a gem that starts with fewer than no carats",
         [&](Json& l) { Fields(Child(l, "Body"), "DiamondPlayer")["Carat"] = -1; },
         {at + "Body: DiamondPlayer.Carat: must be from 0 to 1000 carats, got -1"}},
        {"a cut of a thousand passes", [&](Json& l) { Fields(Child(l, "Cut Gate"), "CutUpgrade")["CutCount"] = 1000; },
         {at + "Cut Gate: CutUpgrade.CutCount: must be at most 36 passes, got 1000"}},
        {"a gate placed past the track's ends",
         [&](Json& l) { Fields(Child(l, "Paint Gate"), "SplinePositioner")["Position"] = -0.5; },
         {at + "Paint Gate: SplinePositioner.Position: must be from 0 to 1 (a share of the track), got -0.5"}},
        {"a shape of no size",
         [&](Json& l) {
             // Only the middle side is 0. Each side is checked by itself, so one bad side is
             // enough to refuse the shape, and the line prints all three.
             add(l, "Crate", {{"type", "MeshFilter"}, {"fields", {{"Shape", "box"}, {"ShapeSize", {1, 0, 1}}}}});
         },
         {at + "Crate: MeshFilter.ShapeSize: each side must be above 0 and at most 1000 units, got [1, 0, 1]"}},
        {"a shape of a billion segments",
         [&](Json& l) {
             add(l, "Ball", {{"type", "MeshFilter"}, {"fields", {{"Shape", "sphere"}, {"ShapeSegments", 1000000000}}}});
         },
         {at + "Ball: MeshFilter.ShapeSegments: must be from 3 to 512, got 1000000000"}},
        {"a particle system of a hundred million",
         [&](Json& l) { add(l, "Sparks", {{"type", "ParticleSystem"}, {"fields", {{"MaxParticles", 100000000}}}}); },
         {at + "Sparks: ParticleSystem.MaxParticles: must be from 0 to 10000 particles, got 100000000"}},
        {"a turn that takes no time",
         [&](Json& l) { add(l, "Turn", {{"type", "RotateZone"}, {"fields", {{"Duration", 0}}}}); },
         {at + "Turn: RotateZone.Duration: must be above 0 and at most 60 seconds, got 0"}},
        {"a door that divides by nothing",
         [&](Json& l) { add(l, "Door", {{"type", "BasicMathDoor"}, {"fields", {{"Op", "Div"}, {"Value", 0}}}}); },
         {at + "Door: BasicMathDoor.Value: a door that divides needs a value other than 0"}},
        {"a door that multiplies past any score",
         [&](Json& l) { add(l, "Door", {{"type", "BasicMathDoor"}, {"fields", {{"Op", "Mult"}, {"Value", 1e9}}}}); },
         {at + "Door: BasicMathDoor.Value: must be from -1000 to 1000, got 1000000000"}},
    };
    for (auto& c : cases) {
        Json doc = level;
        c.breakIt(doc);
        EXPECT_EQ(Lines(*Parse(doc)), c.lines) << c.what;
    }
}

// The gate cuts when its beam first meets the gem, and with the lines aligned the
// beam runs down the marker's plane: a plane beside the gem, or one that only
// grazes it, is a cut no one can make.
TEST_F(LevelValidatorTest, CutMarkersMustCutIntoTheGemsMesh) {
    // A reference into the level, which the lambda below uses too. It stays valid because this
    // test adds no children to Body or to the level, which could move the gem in memory.
    auto& gem = Child(Child(level, "Body"), "Gem");
    gem["components"].push_back(
        {{"type", "MeshFilter"}, {"fields", {{"Shape", "gem:Marquise"}, {"ShapeSize", {0.8, 0.8, 0.8}}}}});
    // Planes across the gem's width, as the levels set them: the marker's up axis along x.
    auto place = [&gem](const std::string& marker, double x) {
        // The up axis points along positive x, so the marker's x is also its distance along that
        // axis. Seen from a marker at x, the gem therefore reaches from -0.2 - x to 0.2 - x, and
        // the plane cuts into it when 0 lies strictly between the two.
        Child(gem, marker)["position"] = {x, 0, 0};
        Child(gem, marker)["rotation"] = {0, 0, -90};
    };
    // The Marquise reaches 0.2 either side of its middle at this size.
    place("P0", 0.13);
    // P1 and P2 form the second cut group, and each marker of a group is checked by itself. From
    // 0.1 the gem lies from -0.3 to 0.1, on both sides of the plane.
    place("P1", 0.1);
    // On the other side of the middle: the gem lies from -0.05 to 0.35, so a plane near either
    // edge is accepted.
    place("P2", -0.15);
    EXPECT_EQ(Lines(*Parse(level)), std::vector<std::string>{});

    // The gem now lies from -0.46 to -0.06, wholly on one side of the plane, and those are the two
    // numbers in the expected line.
    place("P0", 0.26);  // beside the gem
    // The gem lies from -0.4 to 0: the plane touches it without going in, so the limit itself is
    // refused. P1 stays where it was, and so the second group is refused for marker 1 alone.
    place("P2", 0.2);   // on its widest point
    EXPECT_EQ(Lines(*Parse(level)),
              (std::vector<std::string>{
                  "levels/level03.json: Level 03/Cut Gate: CutUpgrade.CutIndex: names cut group 0, whose plane "
                  "marker 0 (Level 03/Body/Gem/P0) does not cut into the gem's mesh, which lies from -0.46 to -0.06 "
                  "along the marker's up axis; the cut would take nothing off and the beam would never meet the gem",
                  "levels/level03.json: Level 03/Cut Gate 2: CutUpgrade.CutIndex: names cut group 1, whose plane "
                  "marker 1 (Level 03/Body/Gem/P2) does not cut into the gem's mesh, which lies from -0.4 to 0 along "
                  "the marker's up axis; the cut would take nothing off and the beam would never meet the gem",
              }));
}

// With a BasicController there is no share of the track to compare, so the gate's z is held
// against that of the object tagged Finish. The steps build on one another, each changing the same
// level further.
TEST_F(LevelValidatorTest, FreeRunnersPlaceTheAccessoryGateBeforeTheFinishByZ) {
    RemoveComponent(Child(level, "Body"), "SplineController");
    Child(level, "Body")["components"].push_back({{"type", "BasicController"}});
    RemoveComponent(Child(level, "Accessory Gate"), "SplinePositioner");
    // This would be halfway along the track and accepted for a runner on the spline. Here it is
    // refused at first, because the level has no finish to compare it with.
    Child(level, "Accessory Gate")["position"] = {0, 0, 50};
    EXPECT_EQ(Lines(*Parse(level)),
              std::vector<std::string>{"levels/level03.json: Level 03/Accessory Gate: AccessoryUpgrade: cannot be "
                                       "placed before the finish: the level has no object tagged Finish"});

    // The finish is found by its tag. At z 40 it comes before the gate at z 50, so the runner
    // would finish first.
    level["children"].push_back({{"name", "Finish"}, {"tag", "Finish"}, {"position", {0, 0, 40}}});
    EXPECT_EQ(
        Lines(*Parse(level)),
        std::vector<std::string>{"levels/level03.json: Level 03/Accessory Gate: AccessoryUpgrade: stands at z 50, "
                                 "not before the finish at z 40"});

    // Half a unit past the gate is enough; the rule asks for the gate to come before the finish,
    // not for a distance between them.
    Child(level, "Finish")["position"] = {0, 0, 50.5};
    EXPECT_EQ(Lines(*Parse(level)), std::vector<std::string>{});
}

// Palettes read from documents are complete and a cut group's markers are checked as
// they are read, so these faults only arise in trees changed after loading.
TEST_F(LevelValidatorTest, ColoursMissingFromAPaletteAndBadGroupsMadeInCode) {
    // Parsed from the unbroken level first; the changes below are made to the finished tree, and
    // the validator is then run on it directly.
    auto root = Parse(level);
    ColorConstants blueOnly;
    // The gem itself needs BLUE, so it gets no line from this palette. RED, which the paint gate
    // and the order ask for, is the colour it lacks.
    blueOnly.Colors.Add(COLOR::BLUE, Engine::Rgba{0, 0, 1, 1});
    // The expected lines name the palette by this path.
    blueOnly.Path = "data/blue.json";
    root->GetComponentInChildren<Models::DiamondPlayer>(true)->ColorConstants = &blueOnly;
    root->GetComponentInChildren<Models::Upgrade::PaintUpgrade>(true)->ColorConstants = &blueOnly;

    auto* planes = root->GetComponentInChildren<Models::CutPlanes>(true);
    // Leaves the group in place but empty, so Cut Gate still names a group that exists and is
    // refused for its number of markers.
    planes->CutGroups[0].Planes.clear();
    // Clears the second handle without removing it. The group still holds two entries, so the line
    // can name marker 1 as the missing one.
    planes->CutGroups[1].Planes[1].Reset();

    // The lines come grouped by check, not in tree order: both colour lines precede the cut lines,
    // although Bonus stands after the gates in the level.
    EXPECT_EQ(Lines(*root),
              (std::vector<std::string>{
                  "levels/level03.json: Level 03/Paint Gate: PaintUpgrade.Color: RED is not in the palette "
                  "data/blue.json",
                  "levels/level03.json: Level 03/Bonus: DiamondBonus.OrderColor: the order's colour RED is "
                  "not in the palette data/blue.json",
                  "levels/level03.json: Level 03/Cut Gate: CutUpgrade.CutIndex: names cut group 0, which "
                  "holds 0 plane markers; a cut needs 1 to 10",
                  "levels/level03.json: Level 03/Cut Gate 2: CutUpgrade.CutIndex: names cut group 1, whose "
                  "plane marker 1 is missing",
              }));
    // The document would not have loaded with more than ten markers in a group either.
    planes->CutGroups[0].Planes.assign(11, Engine::Handle<Engine::GameObject>(root.get()));
    // Index 2 is the third line, Cut Gate's, because the two colour problems are still in the tree
    // and come first. A new check that reports earlier would shift it.
    EXPECT_EQ(Lines(*root)[2],
              "levels/level03.json: Level 03/Cut Gate: CutUpgrade.CutIndex: names cut group 0, which "
              "holds 11 plane markers; a cut needs 1 to 10");
}

TEST_F(LevelValidatorTest, ARegisteredCheckRefusesABrokenLevelWithEveryLine) {
    // From here on parsing runs the check itself. It is registered in this test alone because the
    // others need Parse to hand back a broken tree, which Lines then examines.
    Flow::LevelValidator::Register(assets);
    EXPECT_NO_THROW(Parse(level));

    // The cut gate is broken before the paint gate, yet the message lists the paint gate first:
    // the order comes from the validator, not from the edits.
    Fields(Child(level, "Cut Gate"), "CutUpgrade")["CutCount"] = 0;
    Fields(Child(level, "Paint Gate"), "PaintUpgrade")["ColorConstants"] = nullptr;
    try {
        Parse(level);
        // Reached only if no exception was thrown; without it, a level wrongly accepted would let
        // the test pass.
        ADD_FAILURE() << "a broken level was accepted";
    } catch (const Engine::TemplateError& e) {
        // All problems arrive in a single exception, one per line, with a line break between them
        // and none at the end. The text is turned into a std::string so that contents are
        // compared, not pointers.
        EXPECT_EQ(std::string(e.what()),
                  "levels/level03.json: Level 03/Paint Gate: PaintUpgrade.ColorConstants: no palette to find RED in\n"
                  "levels/level03.json: Level 03/Cut Gate: CutUpgrade.CutCount: must be 1 or more (the gem turns 360 / "
                  "CutCount degrees between passes), got 0");
    }
    // Documents that are not levels pass untouched, whatever they hold.
    EXPECT_NO_THROW(assets.ParseTemplate(R"({"name": "Gate", "components": [{"type": "CutUpgrade",
                                              "fields": {"CutCount": 0}}]})",
                                         "gates/cut.json"));
}

}  // namespace
