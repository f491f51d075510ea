#pragma once
// `vorel --screenshot FILE --at SECONDS`: the run of the command line, stepped
// headless to the moment asked for, then drawn once offscreen into a PNG.

#include <iosfwd>

#include "app/Frontends.h"

namespace Vorel::App {

/// Steps the run to `shot.At` game seconds (or to its end, if the bot finishes
/// first), draws that frame at `shot.Size` and writes it to `shot.File`. Returns 1
/// when no GL context can be had or the file cannot be written (the message says
/// why), else the run's exit code.
int RunScreenshot(const HeadlessOptions& options, const ScreenshotOptions& shot, std::ostream& out, std::ostream& err);

}  // namespace Vorel::App
