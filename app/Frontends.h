#pragma once
// The ways of showing the game that need a GPU: a window and an offscreen
// screenshot. They live in a library of their own (app/window/) that only the
// `vorel` program links, so the headless runner and its tests need neither GL nor
// SDL; the command line reaches them through these functions.

#include <filesystem>
#include <functional>
#include <iosfwd>

#include "app/Runner.h"
#include "engine/platform/PixelSize.h"

namespace Vorel::App {

/// A phone-like portrait window: 9:16, small enough for any desktop screen.
inline constexpr Engine::Platform::PixelSize c_defaultWindowSize{540, 960};

/// How the window opens.
struct WindowOptions {
    Engine::Platform::PixelSize Size = c_defaultWindowSize;  ///< window size in pixels
    bool Fullscreen = false;                                   ///< the whole desktop instead
};

/// One picture of one moment of a run, drawn offscreen.
struct ScreenshotOptions {
    std::filesystem::path File;                                ///< the PNG to write
    double At = 0;                                             ///< game seconds: the moment drawn
    Engine::Platform::PixelSize Size = c_defaultWindowSize;    ///< the picture's pixels
};

struct Frontends {
    /// Plays the run in a window; returns the exit code. Empty: not built.
    std::function<int(const HeadlessOptions&, const WindowOptions&, std::ostream& out, std::ostream& err)> Window;
    /// Runs to the moment and writes the picture; returns the exit code. Empty: not built.
    std::function<int(const HeadlessOptions&, const ScreenshotOptions&, std::ostream& out, std::ostream& err)>
        Screenshot;
};

}  // namespace Vorel::App
