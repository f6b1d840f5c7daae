-- demo1 "泡泡 Bubbles": tap the six bubbles to pop them.
local Stage = require 'Comm/GameStage'

local Demo1 = {}

-- Bubble centres on the 1280x720 layout, origin at the bottom left; each has its own picture.
Demo1.bubbles = {{240, 440}, {480, 280}, {640, 480}, {800, 280}, {1040, 440}, {640, 160}}
Demo1.radius = 70
Demo1.backAt = {70, 650}
Demo1.endDelay = 2   -- seconds of the player's clock between the win and the end

local Game = {}
Game.__index = Game

local function Log(text) print('demo1: ' .. text) end

function Game:Build()
    local stage = self.stage
    stage:Image('Background', 'bg.png', 640, 360, 1280, 720).raycastTarget = false
    stage:Label('Title', '泡泡 Bubbles', 640, 660, 56, Engine.Color.New(1, 1, 1, 1))
    local size = Demo1.radius * 2
    for i, at in ipairs(Demo1.bubbles) do
        local image = stage:Image('Bubble' .. i, 'bubble_' .. i .. '.png', at[1], at[2], size, size)
        local object = image:GetSceneObject()
        self.bubbles[i] = {image = image, group = object:AddComponent('CanvasGroup')}
        EventTriggerListener.Get(object).OnClick = function() self:Pop(i) end
    end
    local back = stage:Image('Back', 'back.png', Demo1.backAt[1], Demo1.backAt[2], 100, 100)
    EventTriggerListener.Get(back:GetSceneObject()).OnClick = function() self:Back() end
    stage:Load({'pop.wav', 'win.wav', 'music.wav'}, function() stage:PlayMusic('music.wav') end)
end

function Game:Pop(i)
    local bubble = self.bubbles[i]
    if self.stage.ended or bubble.popped then return end
    bubble.popped = true
    bubble.group.blocksRaycasts = false
    self.popped = self.popped + 1
    Log('popped ' .. self.popped .. '/' .. #Demo1.bubbles)
    self.stage:PlaySound('pop.wav')
    local stage, group, rect = self.stage, bubble.group, bubble.image.rectTransform
    stage:Track(Engine.Tweens.ScaleLocal(rect, 1.5, 0.25))
    stage:Track(Engine.Tweens.To(function() return group.alpha end, function(v) group.alpha = v end, 0, 0.25))
        :OnComplete(function() if not stage.ended then bubble.image:GetSceneObject():SetActive(false) end end)
    if self.popped == #Demo1.bubbles then self:Win() end
end

function Game:Win()
    self.won = true
    Log('won')
    self.stage:Celebrate(640, 380, 84, Demo1.endDelay, function() self:End() end)
end

function Game:Back()
    if self.stage.ended then return end
    Log('back')
    self:End()
end

function Game:End()
    self.stage:Finish(self.onExit, {won = self.won, score = self.popped})
end

-- Builds the game under its own root in the current scene; onExit({won, score}) is called once,
-- after everything the game made is gone. Returns the game (its `stage.root` is the root).
function Demo1.Start(onExit)
    print('demo1 started')
    onExit = onExit or function() end   -- a start without a listener just ends quietly
    local game = setmetatable({stage = Stage.New('Demo1', 'demo1raw/'), onExit = onExit, bubbles = {},
                               popped = 0, won = false}, Game)
    game:Build()
    return game
end

return Demo1
