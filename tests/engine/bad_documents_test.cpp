// Documents from outside the game (a modder's level, a broken download, the wrong
// file) are refused with one line that says what and where, however they are
// broken: never an abort, a hang or a stack overflow.

#include "SceneFixture.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplineTypes.h"
#include "engine/template/AssetDatabase.h"

namespace EngineTest {
namespace {

namespace fs = std::filesystem;

/// Whole numbers and numbers of each width the documents use.
class Meter : public Component {
public:
    int Count = 0;
    int64_t Big = 0;
    uint8_t Small = 0;
    float Speed = 0;
    std::vector<int> Numbers;

    static void Fields(Engine::FieldList& f) {
        f.Add("Count", &Meter::Count);
        f.Add("Big", &Meter::Big);
        f.Add("Small", &Meter::Small);
        f.Add("Speed", &Meter::Speed);
        f.Add("Numbers", &Meter::Numbers);
    }
};

class BadDocumentsTest : public SceneTest {
protected:
    BadDocumentsTest() {
        Engine::RegisterType<Meter>("Meter");
        Engine::RegisterSplineTypes();
        fs::create_directories(root / "prefabs");
    }
    ~BadDocumentsTest() override { fs::remove_all(root); }

    void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }

    /// The error a template text is refused with, or "no error".
    std::string ErrorOf(const std::string& text) {
        Engine::AssetDatabase fresh(root);
        try {
            fresh.ParseTemplate(text, "levels/bad.json");
        } catch (const Engine::TemplateError& e) {
            return e.what();
        }
        return "no error";
    }

    static std::string MeterDoc(const std::string& fields) {
        return R"({"name": "L", "components": [{"type": "Meter", "fields": {)" + fields + "}}]}";
    }

    fs::path root = fs::temp_directory_path() / ("vorel-bad-documents-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// A number is turned into the field's type only once it is known to fit.
TEST_F(BadDocumentsTest, NumbersOutOfTheirFieldsRangeAreNamed) {
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {MeterDoc(R"("Count": 1e300)"), "levels/bad.json: L: Meter.Count: number 1e+300 is out of range"},
        {MeterDoc(R"("Count": 2147483648)"), "levels/bad.json: L: Meter.Count: number 2147483648 is out of range"},
        {MeterDoc(R"("Count": -2147483649.0)"), "levels/bad.json: L: Meter.Count: number -2147483649.0 is out of range"},
        {MeterDoc(R"("Count": 18446744073709551615)"),
         "levels/bad.json: L: Meter.Count: number 18446744073709551615 is out of range"},
        {MeterDoc(R"("Big": 9223372036854775808)"),
         "levels/bad.json: L: Meter.Big: number 9223372036854775808 is out of range"},
        {MeterDoc(R"("Big": 9.3e18)"), "levels/bad.json: L: Meter.Big: number 9.3e+18 is out of range"},
        {MeterDoc(R"("Small": 256)"), "levels/bad.json: L: Meter.Small: number 256 is out of range"},
        {MeterDoc(R"("Small": -1)"), "levels/bad.json: L: Meter.Small: number -1 is out of range"},
        {MeterDoc(R"("Speed": 1e39)"), "levels/bad.json: L: Meter.Speed: number 1e+39 is out of range"},
        {MeterDoc(R"("Numbers": [1, 3e9])"), "levels/bad.json: L: Meter.Numbers[1]: number 3000000000.0 is out of range"},
        {R"({"name": "L", "position": [0, -1e39, 0]})",
         "levels/bad.json: L: position: number -1e+39 is out of range"},
        {R"({"name": "L", "layer": 1e19})", "levels/bad.json: L: layer: number 1e+19 is out of range"},
        // The edges themselves fit.
        {MeterDoc(R"("Count": -2147483648, "Big": -9223372036854775808, "Small": 255, "Speed": 3e38)"), "no error"},
        {MeterDoc(R"("Big": 9223372036854775807, "Count": 2147483647.0)"), "no error"},
    };
    for (auto& c : cases) EXPECT_EQ(ErrorOf(c.text), c.error) << c.text;
}

// Whatever the JSON reader refuses is the same one-line error with file, line and
// column; too deep a nesting is refused before anything recurses into it.
TEST_F(BadDocumentsTest, EveryUnreadableTextIsADocumentError) {
    const std::string deepArrays = MeterDoc(R"("Numbers": )" + std::string(100000, '[') + std::string(100000, ']'));
    std::string deepChildren = R"({"name": "L")";
    for (int i = 0; i < 30000; ++i) deepChildren += R"(, "children": [{"name": "C")";
    for (int i = 0; i < 30000; ++i) deepChildren += "}]";
    deepChildren += "}";
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {MeterDoc(R"("Speed": 1e400)"),
         "levels/bad.json: not valid JSON: number out of range at line 1, column 68: 1e400"},
        {"{\"name\": \"L\",\n \"layer\": -1e400}",
         "levels/bad.json: not valid JSON: number out of range at line 2, column 11: -1e400"},
        {deepArrays,
         "levels/bad.json: not valid JSON: lists and objects nest deeper than 200 at line 1, column 266"},
        {deepChildren,
         "levels/bad.json: not valid JSON: lists and objects nest deeper than 200 at line 1, column 2701"},
        {R"({"name": "L \u00"})",
         "levels/bad.json: not valid JSON: parse error at line 1, column 17: syntax error while parsing value - "
         "invalid string: '\\u' must be followed by 4 hex digits; last read: '\"L \\u00\"'"},
        {"", "levels/bad.json: not valid JSON: the document is empty"},
        // Brackets inside texts are no nesting.
        {R"({"name": ")" + std::string(300, '[') + R"("})", "no error"},
    };
    for (auto& c : cases) EXPECT_EQ(ErrorOf(c.text), c.error) << c.text.substr(0, 80);
}

// A message shows the start of a value, never all of it: a value may be megabytes.
TEST_F(BadDocumentsTest, MessagesShowAShortExcerptOfAValue) {
    std::string list = "[";
    for (int i = 0; i < 50000; ++i) list += (i ? "," : "") + std::to_string(i);
    list += "]";
    const std::string longText(100000, 'x');
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {MeterDoc(R"("Count": )" + list),
         "levels/bad.json: L: Meter.Count: expected a whole number, got "
         "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29..."},
        {MeterDoc(R"("Count": ")" + longText + "\""),
         "levels/bad.json: L: Meter.Count: expected a whole number, got \"" + std::string(79, 'x') + "..."},
        {MeterDoc(R"("Count": {"a": [[1, 2], {"b": null}]})"),
         "levels/bad.json: L: Meter.Count: expected a whole number, got {\"a\":[[1,2],{\"b\":null}]}"},
        {R"({"name": "L", "children": [)" + list + "]}",
         "levels/bad.json: L/GameObject: an object must be a JSON object, got "
         "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29..."},
    };
    for (auto& c : cases) EXPECT_EQ(ErrorOf(c.text), c.error) << c.text.substr(0, 80);
}

// What a document names is looked for where the document asked for it, and the
// error says so; a reference of the wrong kind is told in the documents' words.
TEST_F(BadDocumentsTest, ErrorsNameTheDocumentAndObjectThatAskedAndNoCppTypes) {
    fs::create_directories(root / "prefabs" / "folder.json");
    Write("prefabs/gate.json", R"({"name": "Gate"})");
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {R"({"name": "L", "children": [{"template": "prefabs/none.json", "name": "Gate 1"}]})",
         "levels/bad.json: L/Gate 1: " + (root / "prefabs/none.json").string() + ": cannot be read: no such file"},
        {R"({"name": "L", "components": [{"type": "SplineFollower", "fields": {"Spline": {"template": "prefabs/none.json"}}}]})",
         "levels/bad.json: L: SplineFollower.Spline: " + (root / "prefabs/none.json").string() +
             ": cannot be read: no such file"},
        {R"({"name": "L", "children": [{"template": "prefabs/folder.json", "name": "Gate 1"}]})",
         "levels/bad.json: L/Gate 1: " + (root / "prefabs/folder.json").string() + ": is a folder, not a file"},
        {R"({"name": "L", "children": [{"template": "../../etc/passwd", "name": "Gate 1"}]})",
         "levels/bad.json: L/Gate 1: ../../etc/passwd: template path leaves the asset folder"},
        {R"({"name": "L", "id": "me", "components": [{"type": "SplineFollower", "fields": {"Spline": "@me"}}]})",
         "levels/bad.json: L: SplineFollower.Spline: @me is not a Spline and has none"},
        {R"({"name": "L", "components": [{"type": "SplineFollower", "fields": {"Spline": {"template": "prefabs/gate.json"}}}]})",
         "levels/bad.json: L: SplineFollower.Spline: {\"template\":\"prefabs/gate.json\"} is not a Spline and has none"},
    };
    for (auto& c : cases) EXPECT_EQ(ErrorOf(c.text), c.error) << c.text;
}

// Files are read whole, but only up to a size no document of the game comes near,
// so that a device or a pipe given as a document ends with an error.
TEST_F(BadDocumentsTest, FilesThatAreNoDocumentsAreRefused) {
    fs::create_directories(root / "folder.json");
    struct Case {
        fs::path file;
        std::string error;
    } cases[] = {
        {root / "folder.json", (root / "folder.json").string() + ": is a folder, not a file"},
        {root / "none.json", (root / "none.json").string() + ": cannot be read: no such file"},
        {"/dev/zero", "/dev/zero: is larger than 16 MB, more than any document of the game"},
    };
    for (auto& c : cases) {
        std::string error = "no error";
        try {
            Engine::ReadTextFile(c.file);
        } catch (const Engine::TemplateError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace EngineTest
