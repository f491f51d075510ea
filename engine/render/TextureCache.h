#pragma once
// The textures materials name, made on the device the first time one is asked
// for and kept for the renderer's life. There are no texture files: every name
// is made by code (the finished cuts' normal maps, "cut_<cut>_normals"). A name
// nothing makes is said once in the log and then answered with no texture, so a
// typo in a level shows as a plain gem, not a crash or a log line every frame.

#include <string>
#include <unordered_map>

#include "engine/render/gpu/Device.h"

namespace Engine {

class TextureCache {
public:
    /// Makes its textures on `device`, which must outlive the cache.
    explicit TextureCache(Gpu::Device& device) : _device(device) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The texture called `name`, made now if it is new; an empty id for an empty
    /// name, and for a name nothing makes (with one error line the first time).
    Gpu::TextureId Get(const std::string& name);
    /// A 1x1 texture for a sampler whose material names none: straight up, mid shade.
    Gpu::TextureId Flat();
    /// How many textures the cache holds (names nothing makes included, as empty ids).
    size_t Size() const { return _byName.size(); }

private:
    Gpu::TextureId Make(const std::string& name);

    Gpu::Device& _device;
    std::unordered_map<std::string, Gpu::TextureId> _byName;
    Gpu::TextureId _flat;
};

}  // namespace Engine
