/*
 * Normalises rectangles before comparing edges, because the overlap test expects each minimum
 * below its maximum.
 */
#include "interaction/MathUtil.hpp"

namespace hub {

void MathUtil::FlipNegative(engine::Rect& r) {
    if (r.width < 0.0f) {
        // The shift needs the still negative width: x 10, width -4 becomes x 6, width 4.
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0.0f) {
        r.y += r.height;
        r.height = -r.height;
    }
}

bool MathUtil::Intersect(engine::Rect& a, engine::Rect& b) {
    FlipNegative(a);
    FlipNegative(b);
    return a.XMax() > b.XMin() && a.XMin() < b.XMax() && a.YMin() < b.YMax() && a.YMax() > b.YMin();
}

}  // namespace hub
