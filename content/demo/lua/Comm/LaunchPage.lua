-- On the launch page's script start object: once the shell switches it on, the bar runs to
-- its end while the hub comes up.
-- A global table: the behaviour calls LaunchPage.Awake by name.
LaunchPage = {}

function LaunchPage.Awake(go, assetsRef)
    local HubFlow = require 'Comm/HubFlow'
    require('Comm/HubArt').Take(assetsRef)
    HubFlow.starter = "launch"
    local page = go:GetTransform():Parent()
    local bar = page:Find("LoadingBar"):GetSceneObject():GetComponent("Slider")
    print("demo hub: the launch page handed over")
    -- The launch's last progress tween may still be running; the page takes the bar over.
    Engine.Tweens.Kill(bar)
    Routine.Start(function()
        while bar.value < 1 do
            bar.value = math.min(1, bar.value + 0.05)
            Routine.WaitFrames(1)
        end
        print("demo hub: the loading bar is full")
        HubFlow.launchBarFull = true
    end)
end

return LaunchPage
