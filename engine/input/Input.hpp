#pragma once

#include "engine/input/Touch.hpp"
#include "engine/math/Vector2.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Read-only view of this frame's input (the input system's state), as behaviours poll it.
class Input {
public:
    static Vector2 PointerPosition();
    static bool PrimaryButtonDown();  // went down this frame
    static bool PrimaryButtonHeld();
    static bool PrimaryButtonUp();    // came up this frame
    static Vector2 ScrollDelta();
    static const std::string& TypedText();  // typed this frame
    static std::size_t TouchCount();
    // The touch at that index (in the order the fingers touched down); a default touch for
    // an index out of range.
    static Touch GetTouch(std::size_t index);
    static bool KeyDown(std::string_view key);  // went down this frame
    static bool KeyHeld(std::string_view key);
    static bool KeyUp(std::string_view key);
    static bool MultiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
};

}  // namespace engine
