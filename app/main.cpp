/*
 * Passes the command line to RunCommandLine, whose result becomes the process's exit status.
 */
#include "app/Runner.h"

int main(int argc, char** argv) { return Vorel::App::RunCommandLine(argc, argv); }
