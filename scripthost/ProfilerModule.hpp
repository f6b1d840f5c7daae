#pragma once

namespace hub {

// Lua source of the module "StageKit.Profiler", served when the content ships none: start(self)
// samples calls and time per Lua function into the binding layer's profiler data, stop(self)
// ends the sampling, report(self, count) gives the busiest functions as text.
const char* ProfilerModuleSource();

}  // namespace hub
