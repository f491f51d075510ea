/*
 * Runs a game session without drawing up to the asked moment, then paints that one frame offscreen
 * and saves it as a PNG. The order is context, session, painter, steps, drawing, file, and only
 * then the session's Finish. A platform or PNG error caught on the way is printed and ends the run
 * with code 1.
 */
#include "app/window/ScreenshotRunner.h"

#include <cmath>
#include <ostream>

#include "app/GameSession.h"
#include "app/window/FramePainter.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/platform/PlatformError.h"
#include "engine/platform/PngWriter.h"

namespace Vorel::App {

int RunScreenshot(const HeadlessOptions& options, const ScreenshotOptions& shot, std::ostream& out, std::ostream& err) {
    // The context first: a machine that cannot draw says so before a long run.
    std::unique_ptr<Engine::Platform::OffscreenContext> context;
    try {
        context = Engine::Platform::OffscreenContext::Create(shot.Size);
    } catch (const Engine::Platform::PlatformError& e) {
        err << "vorel: " << e.what() << "\n";
        return 1;
    }
    HeadlessOptions run = options;
    // Rounded, not cut, since a quotient may land just below the whole number: 2 s at 1/60 s per
    // frame gives 120 frames. Seconds is cleared because the two limits exclude each other.
    run.Frames = static_cast<long>(std::llround(shot.At / options.Dt));
    run.Seconds.reset();
    int code = 0;
    auto session = GameSession::Open(run, out, err, code);
    if (!session) return code;
    context->MakeCurrent();
    // Declared after the context and the session, so it is destroyed first, while its GL context
    // still exists.
    std::unique_ptr<FramePainter> painter;
    try {
        painter = std::make_unique<FramePainter>(
            Engine::Platform::PortraitFraming(session->World().Get<Engine::InputSystem>().ScreenSize()),
            options.AssetDir / "shaders");
    } catch (const Engine::Platform::PlatformError& e) {
        err << "vorel: " << e.what() << "\n";
        return 1;
    }
    // The frames before the picture are not drawn, but what the GPU paints in them shows in it.
    painter->Adopt(session->World());
    while (!session->Done()) session->Step();

    // Made current again so that drawing does not depend on what the steps left current.
    context->MakeCurrent();
    try {
        painter->Draw(*context, session->World());
        context->Present();
    } catch (const Engine::Platform::PlatformError& e) {
        err << "vorel: " << e.what() << "\n";
        return 1;
    }
    try {
        Engine::Platform::WritePng(context->ReadPixels(), shot.File);
    } catch (const Engine::Platform::PngError& e) {
        err << "vorel: " << e.what() << "\n";
        return 1;
    }
    // Reached only once the picture is written; the error returns above skip it.
    code = session->Finish();
    err << "vorel: wrote " << shot.File.string() << " (" << Engine::Platform::ToString(shot.Size) << ") at "
        << session->World().GetClock().Time << " s of game time\n";
    return code;
}

}  // namespace Vorel::App
