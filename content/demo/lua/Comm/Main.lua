-- Entry point of the demo hub: the shell runs this file and then calls Main().
local cjson = require 'cjson'
local Util = require 'Comm/Util'

local Main = {}

function Main.Start()
    print("demo hub: Main started")
    print("demo hub: " .. Util.Greeting("player"))
    print("demo hub: games " .. cjson.encode({ hub = "demo", games = { "demo1" } }))
end

-- A routine that reports once a second of the player's clock has passed.
function Main.Heartbeat()
    Routine.WaitSeconds(1)
    print("demo hub: one second passed, frame " .. Engine.Time.FrameCount())
end

function _G.Main()
    Main.Start()
    Routine.Start(Main.Heartbeat)
end

return Main
