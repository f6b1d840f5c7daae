#pragma once

#include "engine/math/Vector2.hpp"

#include <cstdint>

namespace engine {

enum class TouchPhase : std::uint8_t {
    Began,       // the finger touched down this frame
    Moved,       // it moved this frame
    Stationary,  // it is down and did not move this frame
    Ended,       // it lifted this frame (the touch is gone next frame)
    Canceled,    // the system took it away this frame
};

// One finger on the screen, in screen pixels (origin bottom left).
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;  // moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
