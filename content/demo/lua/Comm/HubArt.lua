-- The hub's pictures and sounds. Scripts cannot open a pack themselves, so the templates that
-- start the scripts hand the hub's art over in their assetsRef; without it the hub draws flat
-- colours and stays silent.
local HubArt = {}

local sprites, clips = {}, {}

local function Each(list, take)
    if not list then return end
    for _, item in ipairs(list) do
        if Binding.IsAlive(item) then take(item) end
    end
end

function HubArt.Take(assetsRef)
    if not assetsRef then return end
    Each(assetsRef.sprites, function(sprite) sprites[sprite:Name()] = sprite end)
    Each(assetsRef.audioClips, function(clip) clips[clip:Name()] = clip end)
end

-- The sprite of that name, or nil when the art did not arrive (or died with its pack).
function HubArt.Sprite(name)
    local sprite = sprites[name]
    if sprite and Binding.IsAlive(sprite) then return sprite end
    return nil
end

function HubArt.Tap()
    local clip = clips["sfx_tap"]
    if clip and Binding.IsAlive(clip) then
        PuloUtils.AudioManager.Instance:PlaySoundEffect(clip, 1)
    end
    print("hub: tap sound" .. (clip and "" or " (none shipped)"))
end

return HubArt
