-- Entry point of the demo hub: the shell runs this file and then calls Main().
local cjson = require 'cjson'
local HubConfig = require 'Comm/HubConfig'
local HubFlow = require 'Comm/HubFlow'
local Util = require 'Comm/Util'

local Main = {}

function Main.Start()
    print("demo hub: Main started")
    print("demo hub: " .. Util.Greeting("player"))
    local ids = {}
    for _, game in ipairs(HubConfig.games) do ids[#ids + 1] = game.id end
    print("demo hub: games " .. cjson.encode({ hub = "demo", games = ids }))
end

-- The runtime starts from the launch page or from the loading page; both hand over right
-- after Main, and the trip's destination decides the first screen.
function Main.Route()
    Routine.WaitUntil(function() return HubFlow.starter ~= nil end)
    if HubFlow.starter == "launch" then
        Routine.WaitUntil(function() return HubFlow.launchBarFull end)
        -- The full bar stays a moment, so the child sees it arrive.
        Routine.WaitSeconds(1)
        HubFlow.Take()   -- a trip cut short by the last quit starts over at the menu
        HubFlow.FreshScene()
        require('Comm/HubMenu').Show()
        return
    end
    local next, id = HubFlow.Take()
    HubFlow.FreshScene()
    if next == "PlayScene" and id then
        require('Comm/HubPlay').Start(id)
    else
        if id then print("hub: back from " .. id) end
        require('Comm/HubMenu').Show()
    end
    HubFlow.Arrived()
end

function _G.Main()
    Main.Start()
    Routine.Start(Main.Route)
end

return Main
