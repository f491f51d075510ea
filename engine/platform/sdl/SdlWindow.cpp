/*
 * Opens an SDL window with an OpenGL ES 3 context and keeps both in one object that owns them.
 * Open works in a fixed order: video system, GL attributes, window, context, swap interval; a step
 * that the window cannot do without throws PlatformError with SDL's reason. Drawing goes to the
 * window's own framebuffer, which is 0 when read back.
 */
#include "engine/platform/sdl/SdlWindow.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/platform/PlatformError.h"
#include "engine/platform/gl/GlReadBack.h"

namespace Engine::Platform {

namespace {

std::string NoDisplayHint() {
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    return display ? "" : " (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

/// Whether SDL fell back to a driver that shows nothing without being asked for it.
bool FellBackToNoScreen() {
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // A screenless driver named in SDL_VIDEODRIVER was meant: "dummy" asked for and got passes,
    // while "offscreen" with the variable unset counts as a fallback.
    return (driver == "offscreen" || driver == "dummy") && !(asked && driver == asked);
}

void StartVideo() {
    // Mesa's EGL gives the same GL ES 3 on X11 as offscreen; GLX's ES profile is the weaker path.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw PlatformError(std::string("window: the video system did not start: ") + SDL_GetError() + NoDisplayHint());
    // An invisible window nobody asked for would play on unseen until killed.
    if (FellBackToNoScreen()) {
        // No SdlWindow exists yet whose destructor would do this, so the started subsystem is
        // given back here.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw PlatformError("window: no display to open a window on" + NoDisplayHint() +
                            "; run with --headless, or --screenshot to draw offscreen");
    }
}

// SDL resets these attributes when video starts and reads them when the window and context are
// made, so they are set between the two. The buffer sizes are minimums.
void AskForGlEs3() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowSettings& settings) {
    if (settings.Size.Width < 1 || settings.Size.Height < 1 || settings.Size.Width > c_maxPixelSide ||
        settings.Size.Height > c_maxPixelSide)
        throw PlatformError("window: cannot open a window of " + ToString(settings.Size));
    StartVideo();
    // From here on the destructor undoes whatever has been made, so the throws below need no
    // clean-up. It always quits the video subsystem, which is why StartVideo must have succeeded
    // first.
    std::unique_ptr<SdlWindow> window(new SdlWindow());
    AskForGlEs3();
    // High DPI lets the drawable have more pixels than the window has units, so DrawableSize and
    // WindowSize may differ.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // This kind of fullscreen keeps the desktop's resolution, so the drawable need not match
    // settings.Size.
    if (settings.Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window->_window = SDL_CreateWindow(settings.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       settings.Size.Width, settings.Size.Height, flags);
    if (!window->_window)
        throw PlatformError(std::string("window: SDL made no window of ") + ToString(settings.Size) + ": " +
                            SDL_GetError());
    window->_context = SDL_GL_CreateContext(window->_window);
    if (!window->_context)
        throw PlatformError(std::string("window: no OpenGL ES 3.0 context on the \"") + SDL_GetCurrentVideoDriver() +
                            "\" video driver: " + SDL_GetError());
    window->MakeCurrent();
    // A driver may refuse to wait for the display; the window then opens all the same and swaps at
    // once.
    if (SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);  // pace by the display where the driver can
    return window;
}

SdlWindow::~SdlWindow() {
    // The reverse of the order of making: the context was made on the window, and both need the
    // video system.
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

PixelSize SdlWindow::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return {w, h};
}

void SdlWindow::MakeCurrent() {
    if (SDL_GL_GetCurrentContext() == _context) return;
    if (SDL_GL_MakeCurrent(_window, _context) != 0)
        throw PlatformError(std::string("window: its GL context could not be made current: ") + SDL_GetError());
}

// Needs this window's context to be current already; unlike ReadPixels, it does not see to that.
void SdlWindow::Present() { SDL_GL_SwapWindow(_window); }

Image SdlWindow::ReadPixels() const {
    const_cast<SdlWindow*>(this)->MakeCurrent();
    // To be called before Present: after a swap, the content of a double-buffered window's back
    // buffer is undefined.
    return ReadFramebuffer(0, DrawableSize());
}

PixelSize SdlWindow::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return {w, h};
}

unsigned SdlWindow::Id() const { return SDL_GetWindowID(_window); }

std::string SdlWindow::VideoDriver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

}  // namespace Engine::Platform
