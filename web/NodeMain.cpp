// The `vorel` command line built for WebAssembly and run in Node: the headless
// runner, the settings tool and the level checks, as the desktop program has them.
// It draws nothing, so the window and the screenshot are not built in.

#include "app/Frontends.h"
#include "app/Runner.h"

int main(int argc, char** argv) { return Vorel::App::RunCommandLine(argc, argv, {}); }
