-- The hub's pictures and sounds. Scripts cannot open a pack themselves, so the templates that
-- start the scripts (the launch page's and the loading page's) hand the hub art pack over in
-- their assetsRef: the sprites, with their names in `values`, and the tap sound, the first
-- clip. Without them the hub draws flat colours and stays silent.
local HubArt = {}

local sprites, tap = {}, nil

function HubArt.Take(assetsRef)
    if not assetsRef then return end
    local names, list = assetsRef.values or {}, assetsRef.sprites or {}
    for i, name in ipairs(names) do
        if Binding.IsAlive(list[i]) then sprites[name] = list[i] end
    end
    local clips = assetsRef.audioClips or {}
    if Binding.IsAlive(clips[1]) then tap = clips[1] end
end

-- The sprite of that name, or nil when the art did not arrive (or went with its pack).
function HubArt.Sprite(name)
    local sprite = sprites[name]
    if sprite and Binding.IsAlive(sprite) then return sprite end
    return nil
end

-- One player for the hub's sounds, across the hub's scenes.
local source = nil

function HubArt.Tap()
    if not (tap and Binding.IsAlive(tap)) then return end
    if not Binding.IsAlive(source) then
        local object = Engine.SceneObject.New("HubSounds")
        Engine.SceneManager.DontDestroyOnLoad(object)
        source = object:AddComponent("AudioSource")
    end
    source:PlayOneShot(tap)
    print("hub: tap sound")
end

return HubArt
