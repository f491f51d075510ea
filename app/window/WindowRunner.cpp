/*
 * Opens the window, then the session, and plays the one in the other through a WindowLoop. A
 * window or shaders that fail give a message and exit code 1, while a session that does not open
 * gives the code it set itself.
 */
#include "app/window/WindowRunner.h"

#include <ostream>

#include "app/window/WindowLoop.h"
#include "engine/platform/PlatformError.h"
#include "engine/platform/SteadyClock.h"
#include "engine/platform/sdl/SdlEventSource.h"
#include "engine/platform/sdl/SdlWindow.h"

namespace Vorel::App {

int RunWindow(const HeadlessOptions& options, const WindowOptions& window, std::ostream& out, std::ostream& err) {
    // Declared first so it is destroyed last: on every return the event source and the loop, which
    // refer to it, go before it.
    std::unique_ptr<Engine::Platform::SdlWindow> surface;
    try {
        surface = Engine::Platform::SdlWindow::Open({.Title = "Vorel", .Size = window.Size, .Fullscreen = window.Fullscreen});
    } catch (const Engine::Platform::PlatformError& e) {
        err << "vorel: " << e.what() << "\n";
        return 1;
    }
    int code = 0;
    auto session = GameSession::Open(options, out, err, code);
    if (!session) return code;
    Engine::Platform::SdlEventSource events(*surface);
    Engine::Platform::SteadyClock clock;
    std::unique_ptr<WindowLoop> loop;
    try {
        loop = std::make_unique<WindowLoop>(*session, *surface, events, clock, options.AssetDir / "shaders");
    } catch (const Engine::Platform::PlatformError& e) {
        err << "vorel: " << e.what() << "\n";
        return 1;
    }
    loop->Run();
    loop.reset();  // the GPU copies go while the window's context is still there
    return session->Finish();
}

}  // namespace Vorel::App
