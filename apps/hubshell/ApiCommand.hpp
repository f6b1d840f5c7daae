#pragma once

#include <span>

namespace hub {

// `hubshell api [--format markdown|json] [--stubs DIR]`: prints what scripts can name, read
// from a script state opened as the runtime opens it (Markdown unless --format json), and with
// --stubs also writes Lua language-server annotation files into DIR. A bad command line is a
// UsageError.
int RunApi(std::span<char* const> args);

}  // namespace hub
