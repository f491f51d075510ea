#pragma once
// The transcript: one JSON object per line for every notable happening of a
// headless run, each with the frame, the game time and a kind. Tests and tools
// read the game through it; docs/transcript.md lists the kinds.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Serialization.h"
#include "engine/frame/World.h"
#include "engine/reactive/Subscription.h"
#include "engine/storage/ISettingsStore.h"
#include "engine/template/AssetDatabase.h"

namespace Vorel::App {

class Transcript {
public:
    /// Starts listening to the world; lines go to `out` as they happen.
    Transcript(std::ostream& out, Engine::World& world, const Engine::AssetDatabase& assets);
    ~Transcript();
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;

    /// Wraps a settings store so that every write becomes a "settings" line.
    std::unique_ptr<Engine::ISettingsStore> Observe(std::unique_ptr<Engine::ISettingsStore> store);

    /// Writes one line of `kind` with the given fields.
    void Write(const std::string& kind, Engine::Json fields);

private:
    std::ostream& _out;
    Engine::World& _world;
    const Engine::AssetDatabase& _assets;
    std::vector<Engine::Subscription> _subscriptions;
    int _logSink = 0;
};

}  // namespace Vorel::App
