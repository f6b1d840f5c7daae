#pragma once

#include "engine/math/Vector2.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

enum class InputKind : std::uint8_t {
    PointerDown,  // the primary button (mouse, pen) went down, at `position` when given
    PointerUp,
    PointerMove,
    TouchBegan,  // `finger` touched down at `position`
    TouchMoved,
    TouchEnded,
    TouchCanceled,
    KeyDown,  // `key` went down
    KeyUp,
    Scroll,  // the wheel or a two-finger swipe moved by `delta`
    Text,    // `text` was typed (UTF-8), as a keyboard or an input method commits it
};

// One thing the user did, as the host (or a replay, or a test) hands it to the input system.
struct InputEvent {
    InputKind kind = InputKind::PointerMove;
    int finger = 0;
    std::optional<Vector2> position;  // unchanged when absent
    std::string key;                  // key names are lower case: "r", "space", "escape"
    Vector2 delta;                    // Scroll
    std::string text;                 // Text
};

}  // namespace engine
