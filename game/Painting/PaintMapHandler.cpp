/*
 * Creates both maps in Awake and frees them in OnDestroy; in between, Painter writes into the
 * colour map and the material samples that same texture.
 */
#include "Painting/PaintMapHandler.h"

#include "Painting/PaintMap.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"

namespace Vorel::Painting {

std::unique_ptr<Engine::RenderTexture> PaintMapHandler::AllocateBuffer(int componentCount, int width, int height) const {
    const Engine::RenderTextureFormat format = componentCount == 1   ? Engine::RenderTextureFormat::RHalf
                                               : componentCount == 2 ? Engine::RenderTextureFormat::RGHalf
                                                                     : Engine::RenderTextureFormat::ARGBHalf;
    auto texture = std::make_unique<Engine::RenderTexture>(width == 0 ? Resolution : width,
                                                           height == 0 ? Resolution : height, 0, format);
    // Set before Create, which makes the device texture from these settings; without it the paint
    // kernel could not write the map.
    texture->EnableRandomWrite = true;
    texture->Name = Owner().Name + " paint map";
    texture->Create();
    return texture;
}

void PaintMapHandler::Awake() {
    ColorMap = AllocateBuffer(4, 0, 0);
    MudMap = AllocateBuffer(1, 0, 0);
    if (auto* renderer = GetComponent<Engine::Renderer>()) renderer->GetMaterial().SetTexture(PaintMap::ColorMap, *ColorMap);
}

void PaintMapHandler::OnDestroy() {
    // Release frees the device texture, reset then deletes the object; the null tests cover a
    // handler destroyed before Awake made its maps.
    if (ColorMap) ColorMap->Release();
    if (MudMap) MudMap->Release();
    ColorMap.reset();
    MudMap.reset();
}

}  // namespace Vorel::Painting
