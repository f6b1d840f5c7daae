-- The hub's pictures and sounds. Scripts cannot open a pack themselves, so the templates that
-- start the scripts (the launch page's and the loading page's) hand the hub art pack over in
-- their assetsRef: the sprites, with their names in `values`. Without them the hub draws flat
-- colours.
local HubArt = {}

local sprites, tap = {}, nil

function HubArt.Take(assetsRef)
    if not assetsRef then return end
    local names, list = assetsRef.values or {}, assetsRef.sprites or {}
    for i, name in ipairs(names) do
        if Binding.IsAlive(list[i]) then sprites[name] = list[i] end
    end
end

-- The sprite of that name, or nil when the art did not arrive (or went with its pack).
function HubArt.Sprite(name)
    local sprite = sprites[name]
    if sprite and Binding.IsAlive(sprite) then return sprite end
    return nil
end

-- The tap sound is a loose file of the hub's raw resources: an audio asset of a pack reaches
-- scripts only as its encoded bytes, which no script call decodes.
HubArt.tapFile = "mainappraw/hubart/sfx_tap.wav"

local source, asked = nil, false

local function LoadTap()
    asked = true
    local path = Hostkit.Util.DataPath .. "/" .. HubArt.tapFile
    local file = io.open(path, "rb")
    if not file then return end
    file:close()
    local ResManager = PuloUtils.ResManager
    local asset = ResManager.Asset.New(HubArt.tapFile, ResManager.AssetType.AudioClip, ResManager.AssetPath.PersistentData)
    ResManager.Instance:LoadAsset(asset, function(loaded) tap = loaded.audioClip end, function() end)
end

function HubArt.Tap()
    if not asked then LoadTap() end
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
