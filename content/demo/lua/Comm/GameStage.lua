-- The parts a demo game needs: its own canvas root, art and sounds from its raw folder, one
-- list of everything it made, so that the end takes all of it down, and the win's celebration.
-- It lives with the hub's scripts, which are installed before any game is.
local Stage = {}
Stage.__index = Stage

local HubUi = require 'Comm/HubUi'
local Vector2 = Engine.Vector2
local ResManager = PuloUtils.ResManager

-- The games lay out on a 1280x720 screen, origin at the bottom left.
Stage.width, Stage.height = 1280, 720

function Stage.New(name, rawFolder)
    local self = setmetatable({name = name, raw = rawFolder, assets = {}, pending = {}, tweens = {},
                               routines = {}, ended = false, ready = false}, Stage)
    local root = Engine.SceneObject.New(name)
    local canvas = root:AddComponent('Canvas')
    canvas.sortingOrder = 100   -- over the hub's screens
    local scaler = root:AddComponent('CanvasScaler')
    scaler.uiScaleMode = Engine.CanvasScaler.ScaleMode.ScaleWithScreenSize
    scaler.referenceResolution = Vector2.New(Stage.width, Stage.height)
    scaler.matchWidthOrHeight = 0.5
    root:AddComponent('GraphicRaycaster')
    self.root, self.canvas = root, canvas
    self.rect = root:GetTransform()   -- a RectTransform now that the object has a canvas
    if not Binding.IsAlive(Engine.EventSystem.current) then
        local events = Engine.SceneObject.New(name .. 'Events')
        events:AddComponent('EventSystem')
        events:GetTransform():SetParent(self.rect, false)
    end
    self.music = self:Node('Music'):AddComponent('AudioSource')
    self.effects = self:Node('Effects'):AddComponent('AudioSource')
    return self
end

-- A plain child object of `parent` (the root when nil).
function Stage:Node(name, parent)
    local object = Engine.SceneObject.New(name)
    object:GetTransform():SetParent(parent or self.rect, false)
    return object
end

local function Place(rect, x, y, w, h)
    rect.anchorMin = Vector2.New(0, 0)
    rect.anchorMax = Vector2.New(0, 0)
    rect.sizeDelta = Vector2.New(w, h)
    rect.anchoredPosition = Vector2.New(x, y)
end

-- An image centred on (x, y) showing the raw file `file` once it has loaded.
function Stage:Image(name, file, x, y, w, h, parent)
    local image = self:Node(name, parent):AddComponent('Image')
    Place(image.rectTransform, x, y, w, h)
    image.color = Engine.Color.New(1, 1, 1, 0)   -- hidden until its picture arrives
    self.pending[#self.pending + 1] = {image = image, file = file}
    return image
end

-- A label in the hub's style, with a soft outline (dark unless another colour is given).
function Stage:Label(name, text, x, y, size, colour, outlineColour)
    local label = self:Node(name):AddComponent('Text')
    Place(label.rectTransform, x, y, 1100, size * 1.6)
    HubUi.Write(label, text, size, colour)
    local outline = label:GetSceneObject():AddComponent('Outline')
    outline.effectColor = outlineColour or Engine.Color.New(0.2, 0.25, 0.45, 0.6)
    outline.effectDistance = Vector2.New(3, -3)
    return label
end

-- The pointer in layout units (the canvas scales the 1280x720 layout to the screen).
function Stage:Pointer()
    local p = Engine.Input.PointerPosition()
    local scale = self.canvas.scaleFactor
    if scale <= 0 then scale = 1 end
    return p.x / scale, p.y / scale
end

-- Loads every raw file the images and `sounds` name, then shows the pictures and calls onReady.
function Stage:Load(sounds, onReady)
    local list, seen = {}, {}
    local function Want(file, kind)
        if seen[file] then return end
        seen[file] = true
        local asset = ResManager.Asset.New(self.raw .. file, kind, ResManager.AssetPath.PersistentData)
        self.assets[file] = asset
        list[#list + 1] = asset
    end
    for _, item in ipairs(self.pending) do Want(item.file, ResManager.AssetType.Sprite) end
    for _, file in ipairs(sounds) do Want(file, ResManager.AssetType.AudioClip) end
    ResManager.Instance:LoadGroup(list, function()
        if self.ended then return end
        for _, item in ipairs(self.pending) do
            local sprite = self.assets[item.file].sprite
            if sprite then
                item.image.sprite = sprite
                item.image.color = Engine.Color.New(1, 1, 1, 1)
            else
                Hostkit.Util.LogWarning(self.name .. ': no picture ' .. self.raw .. item.file)
            end
        end
        self.ready = true
        onReady()
    end)
end

function Stage:Clip(file)
    local asset = self.assets[file]
    return asset and asset.audioClip
end

function Stage:PlayMusic(file)
    local clip = self:Clip(file)
    if not clip then return end
    self.music.clip = clip
    self.music.loop = true
    self.music.volume = 0.5
    self.music:Play()
end

function Stage:PlaySound(file)
    local clip = self:Clip(file)
    if clip then self.effects:PlayOneShot(clip) end
end

-- Remembers a tween so that the end can stop it.
function Stage:Track(tween)
    self.tweens[#self.tweens + 1] = tween
    return tween
end

-- Runs fn after `seconds` of the player's clock, unless the game ends first.
function Stage:After(seconds, fn)
    local entry = {}
    entry.routine = Routine.Start(function()
        Routine.WaitSeconds(seconds)
        entry.done = true   -- the end must not stop the routine it is running in
        fn()
    end)
    self.routines[#self.routines + 1] = entry
end

-- Takes down everything the game made, then reports once.
function Stage:Finish(onExit, result)
    if self.ended then return end
    self.ended = true
    for _, entry in ipairs(self.routines) do
        if not entry.done and Routine.IsRunning(entry.routine) then Routine.Stop(entry.routine) end
    end
    for _, tween in ipairs(self.tweens) do
        if tween:IsPlaying() then tween:Kill() end
    end
    self.music:Stop()
    self.effects:Stop()
    Engine.Object.Destroy(self.root)
    for _, asset in pairs(self.assets) do ResManager.Instance:DisposeAsset(asset) end
    self.assets, self.pending, self.tweens, self.routines = {}, {}, {}, {}
    onExit(result)
end

-- The win: the label (centred at x, y) and the jingle, then `finish` after `delay` seconds of
-- the player's clock.
function Stage:Celebrate(x, y, size, delay, finish)
    self:Label('WellDone', '你真棒！ Well done!', x, y, size, Engine.Color.New(1, 0.93, 0.35, 1))
    self:PlaySound('win.wav')
    self:After(delay, finish)
end

return Stage
