#pragma once

#include <span>

namespace hub {

// `hubshell exec <script.lua> [options]`: starts the full runtime on the virtual clock (the
// script runtime manager included, so "Comm/Main.lua" of the installed packs runs first unless
// --no-main is given), then
// runs the script as a script routine, so that it may wait for frames and seconds. Frames are
// pumped until the script calls os.exit(status), which is the exit status. An uncaught error
// in the script ends the run with status 1 and its traceback; reaching the frame limit (the
// --frames option, 3600 frames when not given) ends it with status 2, and SIGINT or SIGTERM
// at the next frame with status 130 after an orderly shutdown. The log is flushed
// before the process ends. A bad command line is a UsageError.
int RunExec(std::span<char* const> args);

}  // namespace hub
