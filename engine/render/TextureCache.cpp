/*
 * Makes textures by name on first use and remembers every answer in a map, empty ids included,
 * until the destructor gives them back. Get is the cached way in and Make does the work; Flat
 * keeps its one texel outside the map, so Size does not count it.
 */
#include "engine/render/TextureCache.h"

#include "engine/log/Log.h"
#include "engine/render/CutNormalMap.h"

namespace Engine {

TextureCache::~TextureCache() {
    // Names that made nothing are kept as empty ids, which have no texture to destroy.
    for (auto& [name, id] : _byName)
        if (id) _device.DestroyTexture(id);
    if (_flat) _device.DestroyTexture(_flat);
}

Gpu::TextureId TextureCache::Get(const std::string& name) {
    if (name.empty()) return {};
    auto found = _byName.find(name);
    if (found != _byName.end()) return found->second;
    // Stored even when empty: a failure is logged once and not tried again.
    return _byName[name] = Make(name);
}

Gpu::TextureId TextureCache::Make(const std::string& name) {
    if (auto cut = CutNormalMap::CutOfName(name)) {
        const std::vector<uint8_t> texels = CutNormalMap::Make(*cut);
        // Nearest texels keep each small facet flat, with a crisp edge to the next.
        Gpu::TextureId id = _device.MakeTexture(
            {CutNormalMap::c_size, CutNormalMap::c_size, texels, Gpu::TextureFilter::Nearest, false, name});
        if (!id) Log::Error("renderer: texture '" + name + "': " + _device.LastError());
        return id;
    }
    Log::Error("renderer: no texture is called '" + name +
               "' (the cut normal maps are cut_<cut>_normals, e.g. cut_square_normals); drawn without it");
    return {};
}

Gpu::TextureId TextureCache::Flat() {
    // Unlike Get, a failed make is tried again on the next call.
    if (!_flat) {
        const uint8_t texel[4] = {128, 255, 128, 128};
        _flat = _device.MakeTexture({1, 1, texel, Gpu::TextureFilter::Nearest, false, "flat"});
    }
    return _flat;
}

}  // namespace Engine
