-- Entry point of the demo hub: the shell runs this file and then calls Main().
local Main = {}

function Main.Start()
    print("demo hub: Main started")
end

function _G.Main()
    Main.Start()
end

return Main
