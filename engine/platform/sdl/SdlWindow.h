#pragma once
// The desktop window with its GL ES 3 context, on SDL2. Nothing outside this
// backend includes SDL: the app sees a render surface and an event source.

#include <memory>
#include <string>

#include "engine/platform/IRenderSurface.h"

struct SDL_Window;

namespace Engine::Platform {

/// How the window opens.
struct WindowSettings {
    std::string Title = "Vorel";
    PixelSize Size{540, 960};  ///< window size in the system's units (pixels on most desktops)
    bool Fullscreen = false;   ///< the desktop's whole screen, at its own size
};

class SdlWindow final : public IRenderSurface {
public:
    /// Opens the window with a current GL ES 3 context, in the portrait size asked for.
    /// Throws PlatformError that says what is missing (no display, no GL ES 3).
    static std::unique_ptr<SdlWindow> Open(const WindowSettings& settings);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    PixelSize DrawableSize() const override;
    unsigned Framebuffer() const override { return 0; }
    void MakeCurrent() override;
    /// Swaps the buffers (waiting for the display's refresh where the driver can).
    void Present() override;
    Image ReadPixels() const override;

    /// The window's size in the system's units, in which mouse positions arrive.
    PixelSize WindowSize() const;
    /// SDL's id of the window, to match its events.
    unsigned Id() const;
    /// The video driver in use ("x11", "wayland", "offscreen", ...).
    std::string VideoDriver() const;

private:
    SdlWindow() = default;

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
};

}  // namespace Engine::Platform
