// Copying a parsed template against parsing it: levels are copied from parsed
// templates every time a level starts, so a copy must cost far less than reading
// the document again.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Clone.h"
#include "engine/core/Reflect.h"
#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/template/AssetDatabase.h"

namespace {

// The fields cover a float, an int, a string, a vector and a handle. The handle is the one that
// needs re-targeting: in a copied tree it must point at the copied neighbour, not at the original.
class Marker : public Engine::Component {
public:
    float Speed = 1;
    int Count = 0;
    std::string Label;
    Engine::Vec3 Offset{0, 0, 0};
    Engine::Handle<Engine::GameObject> Next;
    static void Fields(Engine::FieldList& f) {
        f.Add("Speed", &Marker::Speed);
        f.Add("Count", &Marker::Count);
        f.Add("Label", &Marker::Label);
        f.Add("Offset", &Marker::Offset);
        f.Add("Next", &Marker::Next);
    }
};

/// A level-like document: 1,000 objects in rows of ten, each with a component
/// whose reference points at the next object.
std::string ThousandObjectTemplate() {
    // A hundred rows of nine items, plus the row objects and the root, make 1,001 objects; only
    // the 900 items carry a Marker.
    std::string text = R"({"name": "Level", "children": [)";
    for (int row = 0; row < 100; ++row) {
        if (row) text += ",";
        text += R"({"name": "Row)" + std::to_string(row) + R"(", "children": [)";
        for (int i = 0; i < 9; ++i) {
            // Row 3 holds o30 to o38. Its last item links back to its first, o38 to o30, so the
            // references of a row form a closed ring with one pointing backwards.
            int id = row * 10 + i;
            if (i) text += ",";
            text += R"({"name": "Item", "id": "o)" + std::to_string(id) + R"(", "position": [1, 2, )" +
                    std::to_string(id) + R"(], "components": [{"type": "Marker", "fields": {"Speed": 2.5, "Count": )" +
                    std::to_string(id) + R"(, "Label": "item", "Offset": [0, 1, 0], "Next": "@o)" +
                    std::to_string(i < 8 ? id + 1 : row * 10) + R"("}}]})";
        }
        text += "]}";
    }
    return text + "]}";
}

void BM_ParseTemplate(benchmark::State& state) {
    Engine::RegisterType<Marker>("Marker");
    // Built before the loop, so that only parsing is timed and not the string building.
    std::string text = ThousandObjectTemplate();
    Engine::AssetDatabase db(".");
    for (auto _ : state) benchmark::DoNotOptimize(db.ParseTemplate(text, "level.json"));
}

void BM_CopyParsedTemplate(benchmark::State& state) {
    Engine::RegisterType<Marker>("Marker");
    Engine::AssetDatabase db(".");
    auto parsed = db.ParseTemplate(ThousandObjectTemplate(), "level.json");
    // The temporary tree is destroyed at the end of each pass, so the time covers freeing a copy
    // as well as making it.
    for (auto _ : state) benchmark::DoNotOptimize(Engine::CloneTree(*parsed));
}

void BM_InstantiateParsedTemplate(benchmark::State& state) {
    Engine::RegisterType<Marker>("Marker");
    Engine::World world;
    Engine::AssetDatabase db(".");
    auto parsed = db.ParseTemplate(ThousandObjectTemplate(), "level.json");
    // Destroying the copy at once, instead of queueing it, keeps the object count of the scene the
    // same from pass to pass.
    for (auto _ : state) {
        auto& copy = world.GetScene().Instantiate(*parsed);
        world.GetScene().DestroyImmediate(copy);
    }
}

BENCHMARK(BM_ParseTemplate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyParsedTemplate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InstantiateParsedTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
