#include <memory>
#include <string>
#include <string_view>

#include "Flow/LevelValidator.h"
#include "GameTypes.h"
#include "app/EngineSetup.h"
#include "engine/core/Serialization.h"
#include "engine/log/Log.h"
#include "engine/template/AssetDatabase.h"
#include "fuzz/FuzzEntries.h"

namespace Vorel::Fuzz {

namespace {

/// The game's asset folder with the level checks on, made once: the templates an
/// input names (prefabs, other levels) come from there and stay parsed, as in play.
Engine::AssetDatabase& Assets() {
    static Engine::AssetDatabase* assets = [] {
        App::RegisterEngineTypes();
        RegisterGameTypes();
        auto* made = new Engine::AssetDatabase(VOREL_ASSET_DIR);
        Flow::LevelValidator::Register(*made);
        return made;
    }();
    return *assets;
}

}  // namespace

int FuzzLevelDocument(const uint8_t* data, size_t size) {
    Engine::LogCapture quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        std::unique_ptr<Engine::GameObject> root = Assets().ParseTemplate(text, "fuzz.json");
        if (!root) Broken("level_document", "a document that reads without an error gives no object");
        // A document the checks let through is one the game will play; asking again must agree.
        if (!Flow::LevelValidator::Check(*root, "fuzz.json").empty())
            Broken("level_document", "the level checks refuse a document they let through");
    } catch (const Engine::TemplateError& e) {
        if (std::string_view(e.what()).empty()) Broken("level_document", "a refused document says nothing");
    }
    return 0;
}

}  // namespace Vorel::Fuzz
