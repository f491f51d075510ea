/*
 * Starts with a memory store, so Store() has an object before SetStore.
 */
#include "engine/storage/Settings.h"

#include "engine/storage/MemorySettingsStore.h"

namespace Engine {

SettingsSystem::SettingsSystem(World&) : _store(std::make_unique<MemorySettingsStore>()) {}

}  // namespace Engine
