-- The hub's menu: a sunny background, the title ribbon and one card per mini-game. A card of a
-- game that is not installed wears the download badge; a tap installs it from the server,
-- with the progress on the card.
local HubArt = require 'Comm/HubArt'
local HubConfig = require 'Comm/HubConfig'
local HubFlow = require 'Comm/HubFlow'
local HubUi = require 'Comm/HubUi'

local HubMenu = {}

local WHITE = { 1, 1, 1 }
local INK = { 0.27, 0.22, 0.36 }
local CARD_W, CARD_H = 320, 360
-- How fast the card's bar may run (of the whole per second), so that a quick transfer still
-- shows as a short fill instead of a jump.
local FILL_RATE = 1.25

local busy = false   -- a download or a trip is under way: cards ignore taps

local function Downloader() return AppUpdateAndDownloader.Instance end

local function Background(root)
    local picture = HubArt.Sprite("hub_bg")
    HubUi.Fill("Sky", root, picture and WHITE or { 0.62, 0.86, 1.0 }, picture)
    if picture then return end
    -- Flat hills and a sun when the background picture is not there.
    HubUi.Box("Sun", root, 500, 250, 150, 150, { 1.0, 0.87, 0.30 })
    HubUi.Box("HillBack", root, -260, -300, 900, 260, { 0.58, 0.84, 0.45 })
    HubUi.Box("HillFront", root, 320, -320, 1000, 220, { 0.45, 0.76, 0.36 })
end

local function Title(root)
    local colour = HubConfig.ribbon
    local shade = { colour[1] * 0.8, colour[2] * 0.8, colour[3] * 0.8 }
    -- The banner's folded ends, behind it.
    for _, side in ipairs({ -1, 1 }) do
        HubUi.Box("RibbonEnd", root, side * 335, 275, 90, 80, shade)
    end
    local ribbon = HubUi.Box("Ribbon", root, 0, 290, 640, 100, colour)
    HubUi.Shadow(ribbon)
    HubUi.Label("Title", ribbon.rectTransform, HubConfig.title, 0, 0, 620, 90, 56, WHITE)
end

local function Progress(card)
    local track = HubUi.Box("Track", card, 0, -138, 240, 28, { 0.88, 0.88, 0.92 })
    local fill = HubUi.Box("Fill", track.rectTransform, 0, 0, 240, 28, { 1.0, 0.62, 0.18 })
    fill.type = Engine.Image.Type.Filled
    fill.fillMethod = Engine.Image.FillMethod.Horizontal
    fill.fillAmount = 0
    local text = HubUi.Label("Percent", track.rectTransform, "0%", 0, 0, 240, 28, 22, INK)
    track:GetSceneObject():SetActive(false)
    return { track = track, fill = fill, text = text }
end

local function Badge(card)
    local sprite = HubArt.Sprite("download_badge")
    local badge = HubUi.Box("Badge", card, 130, 150, 96, 96, sprite and WHITE or { 1.0, 0.45, 0.35 }, sprite)
    HubUi.Shadow(badge)
    if not sprite then
        HubUi.Label("Arrow", badge.rectTransform, "↓", 0, 0, 96, 96, 64, WHITE)
    end
    return badge
end

-- Installs the game: OnProgress reports 0..1, the bar follows at FILL_RATE at most.
local function Download(game, card)
    busy = true
    local target, shown, logged, done = 0, 0, -1, false
    card.progress.track:GetSceneObject():SetActive(true)
    local downloader = Downloader()
    downloader.OnProgress = function(p)
        target = math.max(target, p)
        local percent = math.floor(target * 100 + 0.5)
        if percent > logged then
            logged = percent
            print("hub: download " .. game.id .. " " .. percent .. "%")
        end
    end
    downloader.OnComplete = function(id)
        if id ~= game.id then return end
        target, done = 1, true
        print("hub: installed " .. id)
    end
    downloader.OnFail = function(id)
        print("hub: download of " .. tostring(id) .. " failed")
        target, done = 0, true
    end
    downloader:DownloadSonApp(game.id, 0)
    Routine.Start(function()
        while not (done and shown >= target) do
            shown = math.min(target, shown + FILL_RATE * Engine.Time.DeltaTime())
            card.progress.fill.fillAmount = shown
            card.progress.text.text = math.floor(shown * 100) .. "%"
            Routine.WaitFrames(1)
        end
        Routine.WaitSeconds(0.2)
        local installed = Downloader():IsAppIsInstalled(game.id)
        card.progress.track:GetSceneObject():SetActive(false)
        if installed then card.badge:GetSceneObject():SetActive(false) end
        card.installed = installed
        busy = false
    end)
end

-- A short squeeze of the card under the finger.
local function Squeeze(rect)
    Engine.Tweens.Kill(rect)
    Engine.Tweens.ScaleLocal(rect, 0.93, 0.08):OnComplete(function()
        if Binding.IsAlive(rect) then Engine.Tweens.ScaleLocal(rect, 1, 0.12) end
    end)
end

local function Tapped(game, card)
    HubArt.Tap()
    Squeeze(card.rect)
    if busy then return end
    if not card.installed then
        Download(game, card)
        return
    end
    busy = true
    print("hub: start " .. game.id)
    HubFlow.Go("PlayScene", game.id)
end

local function Card(root, game)
    local x, y = HubUi.FromScreen(game.x, game.y)
    local sprite = HubArt.Sprite("card")
    local body = HubUi.Box("Card_" .. game.id, root, x, y, CARD_W, CARD_H, WHITE, sprite)
    -- Sliced on the picture's 48-pixel border, so a card of another size keeps its corners.
    if sprite then body.type = Engine.Image.Type.Sliced end
    body.raycastTarget = true
    HubUi.Shadow(body)
    local rect = body.rectTransform
    local icon = HubArt.Sprite("icon_" .. game.id)
    local plate = HubUi.Box("Icon", rect, 0, 50, 210, 210, icon and WHITE or game.colour, icon)
    if not icon then
        HubUi.Label("Glyph", plate.rectTransform, game.glyph, 0, 0, 200, 200, 130, WHITE)
    end
    HubUi.Label("Label", rect, game.label, 0, -92, 300, 56, 38, INK)
    local card = { installed = Downloader():IsAppIsInstalled(game.id), rect = rect }
    card.progress = Progress(rect)
    card.badge = Badge(rect)
    card.badge:GetSceneObject():SetActive(not card.installed)
    local button = body:GetSceneObject():AddComponent("Button")
    button.onClick:Add(function() Tapped(game, card) end)
    return card
end

-- Builds the menu in the active scene and returns its root object.
function HubMenu.Show()
    busy = false
    local object, root = HubUi.Screen("HubMenu", 0)
    Background(root)
    Title(root)
    for _, game in ipairs(HubConfig.games) do Card(root, game) end
    print("hub: title " .. HubConfig.title)
    print("hub: menu ready")
    return object
end

return HubMenu
