-- The hub's words and colours as the content server has them: a launch updates to these.
return {
    version = 2,
    title = "新游戏! New games!",
    ribbon = { 0.91, 0.33, 0.62 },   -- the title ribbon (r, g, b)
}
