-- The demo1 mini-game.
local Demo1 = {}

function Demo1.Start()
    print("demo1 started")
end

return Demo1
