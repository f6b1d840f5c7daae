// Checked by the include-rule test as if it were a source of the shell's utilities, which sit
// below the script host and reach it only through the calls it registers.
#include "engine/core/Value.hpp"
#include "scripthost/LuaManager.hpp"
#include "shell/ScriptCalls.hpp"
