-- The demo2 mini-game: not shipped, downloaded on demand from the content server.
local Demo2 = {}

function Demo2.Start()
    print("demo2 started")
end

return Demo2
