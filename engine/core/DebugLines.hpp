#pragma once

#include "engine/math/Color.hpp"
#include "engine/math/Vector3.hpp"

#include <vector>

namespace engine {

// One debug line as recorded: world-space ends, colour, and how long it stays.
struct DebugLine {
    Vector3 start;
    Vector3 end;
    Color color;
    double duration = 0.0;  // seconds of scaled time; 0: this frame only
    double drawnAt = 0.0;   // the frame's scaled time when it was recorded
    bool depthTest = true;
};

// Debug lines for development: recorded here, readable by tests, and handed to the drawing
// back-end in the Draw phase when one exists. A line stays until its duration has passed on
// the scaled clock, and for at least the frame it was recorded in. Main thread only.
class DebugLines {
public:
    static void DrawLine(const Vector3& start, const Vector3& end, const Color& color = Color::white, double duration = 0.0,
                         bool depthTest = true);
    // A ray from `start` along `direction` (its length is the line's length).
    static void DrawRay(const Vector3& start, const Vector3& direction, const Color& color = Color::white,
                        double duration = 0.0, bool depthTest = true);

    // The lines to draw this frame, in the order recorded.
    static const std::vector<DebugLine>& Lines();
    // Drops the lines whose time is up at the end of a frame of scaled time `now`.
    static void Expire(double now);
    static void Clear();
};

}  // namespace engine
