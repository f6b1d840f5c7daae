-- What the hub shows: its title and colours (Comm/HubText, which updates change) and one
-- entry per mini-game.
local HubText = require 'Comm/HubText'

local HubConfig = {}

HubConfig.version = HubText.version
HubConfig.title = HubText.title
HubConfig.ribbon = HubText.ribbon

-- Card centres in screen pixels (origin bottom left, 1280x720), in list order.
HubConfig.games = {
    { id = "demo1", label = "泡泡 Bubbles", glyph = "泡", module = "Demo1/Main",
      x = 400, y = 360, colour = { 0.33, 0.72, 0.96 } },
    { id = "demo2", label = "形状 Shapes", glyph = "形", module = "Demo2/Main",
      x = 880, y = 360, colour = { 0.55, 0.80, 0.32 } },
}

function HubConfig.Find(id)
    for _, game in ipairs(HubConfig.games) do
        if game.id == id then return game end
    end
    return nil
end

return HubConfig
