/*
 * Holds the Lua source of a profiler built on a debug hook: each call event pushes an entry and
 * its start time on a stack, and the matching return pops it and adds the elapsed time.
 */
#include "scripthost/ProfilerModule.hpp"

namespace hub {

// Times include callees: if A runs from 0 to 4 ms and calls B from 1 to 3 ms, A gets 4 and B gets
// 2. A return with an empty stack, like that of start itself, is ignored.
const char* ProfilerModuleSource() {
    return R"lua(
local Profiler = {}

local clock = os.clock
local data = {}
local open = {}

local function keyOf(info)
    return (info.short_src or "?") .. ":" .. tostring(info.linedefined or 0) .. " " .. (info.name or "?")
end

local function hook(event)
    local info = debug.getinfo(2, "Sn")
    if not info then return end
    if event == "call" then
        local key = keyOf(info)
        local entry = data[key]
        if not entry then
            entry = {name = key, calls = 0, time = 0}
            data[key] = entry
        end
        entry.calls = entry.calls + 1
        open[#open + 1] = {entry, clock()}
    else
        local top = open[#open]
        if top then
            open[#open] = nil
            top[1].time = top[1].time + (clock() - top[2])
        end
    end
end

function Profiler.start(self)
    data = Binding.GetProfilerData()
    open = {}
    self.running = true
    debug.sethook(hook, "cr")
end

function Profiler.stop(self)
    debug.sethook()
    self.running = false
end

function Profiler.report(self, count)
    local list = {}
    for _, entry in pairs(data) do list[#list + 1] = entry end
    table.sort(list, function(a, b) return a.time > b.time end)
    local lines = {}
    for i = 1, math.min(count or 20, #list) do
        local e = list[i]
        lines[#lines + 1] = string.format("%8.3f ms %8d  %s", e.time * 1000, e.calls, e.name)
    end
    return table.concat(lines, "\n")
end

return Profiler
)lua";
}

}  // namespace hub
