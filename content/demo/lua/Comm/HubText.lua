-- The hub's own words and colours; the update's overlay tree ships its own copy, so a launch
-- that updates shows what changed.
return {
    version = 1,
    title = "玩吧 Play Time",
    ribbon = { 1.0, 0.55, 0.26 },   -- the title ribbon (r, g, b)
}
