/*
 * Keeps debug lines in one process-wide list: the drawing calls append to it, stamping each line
 * with the current player's scaled time, and Expire drops those whose time is up.
 */
#include "engine/core/DebugLines.hpp"

#include "engine/core/Player.hpp"

namespace engine {

namespace {

std::vector<DebugLine>& Recorded() {
    static std::vector<DebugLine> lines;
    return lines;
}

}  // namespace

void DebugLines::DrawLine(const Vector3& start, const Vector3& end, const Color& color, double duration, bool depthTest) {
    // Without a player there is no clock to read, so the line is stamped 0.
    const double now = Player::Exists() ? Player::Current().Clock().time : 0.0;
    // A negative duration is stored as 0, so the line goes at the first Expire whose time has
    // reached its stamp.
    Recorded().push_back(DebugLine{start, end, color, duration > 0.0 ? duration : 0.0, now, depthTest});
}

void DebugLines::DrawRay(const Vector3& start, const Vector3& direction, const Color& color, double duration,
                         bool depthTest) {
    DrawLine(start, start + direction, color, duration, depthTest);
}

const std::vector<DebugLine>& DebugLines::Lines() { return Recorded(); }

void DebugLines::Expire(double now) {
    // A hair of tolerance, as for delayed destruction: 30 frames of 1/60 s reach 0.5 s.
    std::erase_if(Recorded(), [now](const DebugLine& line) { return line.drawnAt + line.duration <= now + 1e-9; });
}

void DebugLines::Clear() { Recorded().clear(); }

}  // namespace engine
