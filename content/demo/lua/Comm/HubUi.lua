-- Small builders for the hub's screens on an overlay canvas of screen pixels.
local HubUi = {}

local function Colour(rgb, alpha)
    return Engine.Color.New(rgb[1], rgb[2], rgb[3], alpha or rgb[4] or 1)
end
HubUi.Colour = Colour

-- One event system for every screen; the mini-games find it there too.
function HubUi.EnsureEventSystem()
    if Binding.IsAlive(Engine.EventSystem.current) then return end
    local object = Engine.SceneObject.New("EventSystem")
    object:AddComponent("EventSystem")
    Engine.SceneManager.DontDestroyOnLoad(object)
end

-- A camera that outlives the scenes: a fresh hub scene has none, and without one the screen
-- would keep the last picture where nothing draws.
function HubUi.EnsureCamera()
    if Binding.IsAlive(Engine.Camera.main) then return end
    local object = Engine.SceneObject.New("HubCamera")
    object:SetTag("MainCamera")
    object:GetTransform():SetPosition(Engine.Vector3.New(0, 0, -10))
    local camera = object:AddComponent("Camera")
    camera.orthographic = true
    camera:SetBackgroundColor(0.62, 0.86, 1.0, 1)
    Engine.SceneManager.DontDestroyOnLoad(object)
end

-- A full-screen canvas that catches taps on its graphics.
function HubUi.Screen(name, order)
    HubUi.EnsureEventSystem()
    local object = Engine.SceneObject.New(name)
    local canvas = object:AddComponent("Canvas")
    canvas.sortingOrder = order or 0
    object:AddComponent("GraphicRaycaster")
    return object, canvas:GetSceneObject():GetTransform()
end

-- A coloured rectangle centred at (x, y) relative to its parent's centre; a sprite when given.
function HubUi.Box(name, parent, x, y, w, h, rgb, sprite)
    local image = Engine.SceneObject.New(name):AddComponent("Image")
    local rect = image.rectTransform
    rect:SetParent(parent, false)
    rect.sizeDelta = Engine.Vector2.New(w, h)
    rect.anchoredPosition = Engine.Vector2.New(x, y)
    if sprite then image.sprite = sprite end
    image.color = Colour(rgb)
    image.raycastTarget = false
    return image
end

-- A box that stretches over its whole parent.
function HubUi.Fill(name, parent, rgb, sprite)
    local image = HubUi.Box(name, parent, 0, 0, 0, 0, rgb, sprite)
    image.rectTransform.anchorMin = Engine.Vector2.New(0, 0)
    image.rectTransform.anchorMax = Engine.Vector2.New(1, 1)
    return image
end

-- The house style of a label: bold, centred on one line, in the built-in font (it has the
-- Chinese characters), letting taps through. The hub and the games share it.
function HubUi.Write(label, text, size, colour)
    label.text = text
    label.fontSize = size
    label.fontStyle = Engine.FontStyle.Bold
    label.alignment = Engine.TextAnchor.MiddleCenter
    label.horizontalOverflow = Engine.HorizontalWrapMode.Overflow
    label.color = colour
    label.raycastTarget = false
    return label
end

-- A centred label.
function HubUi.Label(name, parent, text, x, y, w, h, size, rgb)
    local label = Engine.SceneObject.New(name):AddComponent("Text")
    local rect = label.rectTransform
    rect:SetParent(parent, false)
    rect.sizeDelta = Engine.Vector2.New(w, h)
    rect.anchoredPosition = Engine.Vector2.New(x, y)
    return HubUi.Write(label, text, size, Colour(rgb))
end

-- A soft drop shadow under a graphic, so flat shapes read as cards and buttons.
function HubUi.Shadow(graphic)
    local shadow = graphic:GetSceneObject():AddComponent("Shadow")
    shadow.effectColor = Engine.Color.New(0, 0, 0, 0.25)
    shadow.effectDistance = Engine.Vector2.New(6, -8)
    return shadow
end

-- Screen pixels (origin bottom left) to a position relative to the canvas centre.
function HubUi.FromScreen(x, y)
    return x - Engine.Screen.width / 2, y - Engine.Screen.height / 2
end

return HubUi
