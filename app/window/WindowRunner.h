#pragma once
// `vorel` with a window: the run of the command line played in a portrait window.

#include <iosfwd>

#include "app/Frontends.h"

namespace Vorel::App {

/// Opens the window and plays until it closes (or the run's time or the bot's levels
/// are done). Returns the exit code: 1 when no window can be opened (the message
/// says why), else the run's.
int RunWindow(const HeadlessOptions& options, const WindowOptions& window, std::ostream& out, std::ostream& err);

}  // namespace Vorel::App
