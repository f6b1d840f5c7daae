#pragma once

#include "engine/math/Vector2.hpp"

#include <vector>

namespace engine {
class Canvas;
struct RaycastResult;
}  // namespace engine

namespace hub {

// The UI pointer test that the drag controllers ask before they take a press.
class InputUtil {
public:
    // Set by scripts while a UI layer owns the pointer: every test then answers true.
    static bool isOnUI;

    // isOnUI, else whether the mouse or any finger is over a UI element.
    static bool CheckMouseOnUI();
    // isOnUI, else whether the canvas's own raycaster finds an element at the point (false
    // without an event system or without a raycaster on the canvas).
    static bool IsPointerOverGameObject(const engine::Canvas* canvas, engine::Vector2 screenPosition);

private:
    static std::vector<engine::RaycastResult>& m_list();
};

}  // namespace hub
