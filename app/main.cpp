/*
 * Starts the command line and hands it the real window and screenshot runners.
 */
#include "app/Frontends.h"
#include "app/Runner.h"
#include "app/window/ScreenshotRunner.h"
#include "app/window/WindowRunner.h"

int main(int argc, char** argv) {
    return Vorel::App::RunCommandLine(argc, argv, {.Window = Vorel::App::RunWindow, .Screenshot = Vorel::App::RunScreenshot});
}
