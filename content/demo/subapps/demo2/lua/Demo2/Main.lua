-- demo2 "形状 Shapes": drag each shape onto its outline. Not shipped: downloaded on demand.
local Stage = require 'Comm/GameStage'

local Demo2 = {}

-- Start and target centres on the 1280x720 layout, origin at the bottom left.
Demo2.shapes = {
    {kind = 'circle', start = {200, 540}, target = {1000, 180}},
    {kind = 'square', start = {200, 360}, target = {1000, 540}},
    {kind = 'triangle', start = {200, 180}, target = {1000, 360}},
}
Demo2.size = 140
Demo2.targetSize = 160
Demo2.snapDistance = 80
Demo2.backAt = {70, 650}
Demo2.endDelay = 2

local Game = {}
Game.__index = Game

local function Log(text) print('demo2: ' .. text) end

function Game:Build()
    local stage = self.stage
    stage:Image('Background', 'bg.png', 640, 360, 1280, 720).raycastTarget = false
    stage:Label('Title', '形状 Shapes', 640, 660, 56, Engine.Color.New(0.4, 0.45, 0.95, 1),
                Engine.Color.New(1, 1, 1, 0.9))
    for _, shape in ipairs(Demo2.shapes) do
        local t = stage:Image(shape.kind .. 'Target', shape.kind .. '_target.png', shape.target[1], shape.target[2],
                              Demo2.targetSize, Demo2.targetSize)
        t.raycastTarget = false
    end
    -- Shapes come after the targets so that they draw over them.
    for _, shape in ipairs(Demo2.shapes) do
        local image = stage:Image(shape.kind, shape.kind .. '.png', shape.start[1], shape.start[2], Demo2.size, Demo2.size)
        local piece = {shape = shape, image = image, rect = image.rectTransform}
        self.pieces[#self.pieces + 1] = piece
        local listener = EventTriggerListener.Get(image:GetSceneObject())
        listener.OnDown = function() self:Grab(piece) end
        listener.OnDragging = function() self:Drag(piece) end
        listener.OnUp = function() self:Drop(piece) end
    end
    local back = stage:Image('Back', 'back.png', Demo2.backAt[1], Demo2.backAt[2], 100, 100)
    EventTriggerListener.Get(back:GetSceneObject()).OnClick = function() self:Back() end
    stage:Load({'place.wav', 'win.wav', 'music.wav'}, function() stage:PlayMusic('music.wav') end)
end

local function Where(piece)
    local p = piece.rect.anchoredPosition
    return p.x, p.y
end

local function Move(piece, x, y) piece.rect.anchoredPosition = Engine.Vector2.New(x, y) end

function Game:Grab(piece)
    if self.stage.ended or piece.placed then return end
    if piece.back then piece.back:Kill() piece.back = nil end
    local px, py = self.stage:Pointer()
    local x, y = Where(piece)
    piece.grab = {x - px, y - py}
    piece.rect:SetSiblingIndex(piece.rect:Parent():ChildCount() - 1)   -- held above the rest
end

function Game:Drag(piece)
    if self.stage.ended or piece.placed or not piece.grab then return end
    local px, py = self.stage:Pointer()
    Move(piece, px + piece.grab[1], py + piece.grab[2])
end

function Game:Drop(piece)
    if self.stage.ended or piece.placed or not piece.grab then return end
    self:Drag(piece)
    piece.grab = nil
    local x, y = Where(piece)
    local tx, ty = piece.shape.target[1], piece.shape.target[2]
    if (x - tx) ^ 2 + (y - ty) ^ 2 <= Demo2.snapDistance ^ 2 then
        self:Place(piece)
    else
        self:Return(piece, x, y)
    end
end

function Game:Place(piece)
    piece.placed = true
    piece.image.raycastTarget = false
    Move(piece, piece.shape.target[1], piece.shape.target[2])
    self.placed = self.placed + 1
    Log('placed ' .. piece.shape.kind .. ' ' .. self.placed .. '/' .. #Demo2.shapes)
    self.stage:PlaySound('place.wav')
    if self.placed == #Demo2.shapes then self:Win() end
end

-- Glides the piece back to where it started.
function Game:Return(piece, x, y)
    local sx, sy = piece.shape.start[1], piece.shape.start[2]
    local t = 0
    piece.back = self.stage:Track(Engine.Tweens.To(function() return t end, function(v)
        t = v
        Move(piece, x + (sx - x) * v, y + (sy - y) * v)
    end, 1, 0.3))
end

function Game:Win()
    self.won = true
    Log('won')
    self.stage:Celebrate(500, 450, 72, Demo2.endDelay, function() self:End() end)
end

function Game:Back()
    if self.stage.ended then return end
    Log('back')
    self:End()
end

function Game:End()
    self.stage:Finish(self.onExit, {won = self.won, score = self.placed})
end

-- Builds the game under its own root in the current scene; onExit({won, score}) is called once,
-- after everything the game made is gone. Returns the game (its `stage.root` is the root).
function Demo2.Start(onExit)
    print('demo2 started')
    onExit = onExit or function() end   -- a start without a listener just ends quietly
    local game = setmetatable({stage = Stage.New('Demo2', 'demo2raw/'), onExit = onExit, pieces = {}, placed = 0,
                               won = false}, Game)
    game:Build()
    return game
end

return Demo2
