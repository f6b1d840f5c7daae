-- Trips between the hub's menu and a mini-game. Each goes through the loading page, which
-- closes the script runtime; the loading canvas's script object starts a fresh one, whose Main
-- reads from the key-value store where to go.
local HubFlow = {}

local STORE = "mainapp"
local Store = function() return SQLiteExtension.SQLite.Instance end

-- Who started this runtime: "launch" (the launch page) or "loading" (the loading page).
HubFlow.starter = nil
HubFlow.launchBarFull = false
-- The loading canvas that brought us here; it covers the screen until the next one is built.
HubFlow.loading = nil

-- next: "PlayScene" with a game id, or "Hub" (back to the menu, from that game).
function HubFlow.Go(next, id)
    Store():SetValue(STORE, "NextSceneName", next)
    Store():SetValue(STORE, "HubGame", id or "")
    if Binding.IsAlive(HubFlow.loading) then Engine.Object.Destroy(HubFlow.loading) end
    Engine.SceneObject.New("LoadingPage"):AddComponent("MainAppLoadingPage")
end

-- Where the trip that started this runtime goes; read once.
function HubFlow.Take()
    local next = Store():GetValue(STORE, "NextSceneName", "")
    local id = Store():GetValue(STORE, "HubGame", "")
    Store():SetValue(STORE, "NextSceneName", "")
    Store():SetValue(STORE, "HubGame", "")
    return next, (id ~= "" and id or nil)
end

-- A fresh hub scene for the next screen: what the last runtime left behind goes with the old
-- scene (the launch page too), the managers and the loading canvas stay.
function HubFlow.FreshScene()
    Engine.SceneManager.LoadScene("Hub")
    Routine.WaitUntil(function()
        local scenes = Engine.SceneManager.GetLoadedScenes()
        return #scenes == 1 and Engine.SceneManager.GetActiveScene().name == "Hub"
    end)
    require('Comm/HubUi').EnsureCamera()
end

-- The next screen is up: the loading canvas goes.
function HubFlow.Arrived()
    if Binding.IsAlive(HubFlow.loading) then Engine.Object.Destroy(HubFlow.loading) end
    HubFlow.loading = nil
end

return HubFlow
