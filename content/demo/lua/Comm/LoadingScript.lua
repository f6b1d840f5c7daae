-- On the loading canvas's "Script" object, switched on once the loading page is up: its
-- creation starts the script runtime again (Comm/Main.lua and Main), then this hands over.
-- A global table: the behaviour calls LoadingScript.Awake by name.
LoadingScript = {}

function LoadingScript.Awake(go, assetsRef)
    local HubFlow = require 'Comm/HubFlow'
    require('Comm/HubArt').Take(assetsRef)
    HubFlow.loading = go:GetTransform():Parent():GetSceneObject()
    HubFlow.starter = "loading"
    print("hub: the loading page handed over")
end

return LoadingScript
