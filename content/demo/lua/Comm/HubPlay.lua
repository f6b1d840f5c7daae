-- Plays one mini-game by its contract: Start(onExit) builds its screen, onExit({won, score})
-- ends it once; then back to the menu through the loading page.
local HubConfig = require 'Comm/HubConfig'
local HubFlow = require 'Comm/HubFlow'
local HubUi = require 'Comm/HubUi'

local HubPlay = {}

function HubPlay.Start(id)
    local game = HubConfig.Find(id)
    local ok, module = pcall(require, game and game.module or tostring(id))
    if not ok or type(module) ~= "table" or type(module.Start) ~= "function" then
        Hostkit.Util.LogError("hub: " .. tostring(id) .. " cannot start: " .. tostring(module))
        HubFlow.Go("Hub", id)
        return
    end
    HubUi.EnsureEventSystem()
    print("hub: playing " .. id)
    local ended = false
    module.Start(function(result)
        if ended then return end
        ended = true
        result = result or {}
        print("hub: " .. id .. " ended (won=" .. tostring(result.won) .. ", score=" .. tostring(result.score) .. ")")
        HubFlow.Go("Hub", id)
    end)
end

return HubPlay
