local Util = {}

function Util.Greeting(name)
    return "Hello, " .. tostring(name)
end

return Util
