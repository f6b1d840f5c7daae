/*
 * Answers size queries by polling the layout sources on one object and merging their values in
 * Property. Nothing is cached or computed here, so the results are as fresh as the sources' last
 * layout inputs. An axis of 0 reads widths, any other value heights.
 */
#include "engine/ui/LayoutUtility.hpp"

#include "engine/core/Behaviour.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/LayoutSource.hpp"
#include "engine/ui/RectTransform.hpp"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

template <class Read>
float Property(const RectTransform& rect, float fallback, Read read) {
    if (!rect.HasOwner()) return fallback;
    // Starting at the lowest int lets a source with a negative priority still replace the
    // fallback.
    int bestPriority = std::numeric_limits<int>::min();
    float best = fallback;
    for (const auto& component : rect.GetSceneObject().Components()) {
        const auto* source = dynamic_cast<const LayoutSource*>(component.get());
        if (!source) continue;
        if (const auto* behaviour = dynamic_cast<const Behaviour*>(component.get()); behaviour && !behaviour->IsActiveAndEnabled()) {
            continue;
        }
        const float value = read(*source);
        // Skipped before the priority is looked at, so a source without a say cannot block a lower
        // one. Values 40 and 60 at priority 0 with -1 at priority 1 give 60; if the last were 30,
        // the result would be 30.
        if (value < 0.0f) continue;
        const int priority = source->LayoutPriority();
        if (priority > bestPriority) {
            bestPriority = priority;
            best = value;
        } else if (priority == bestPriority) {
            best = std::max(best, value);
        }
    }
    return best;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    return axis == 0 ? Property(rect, 0.0f, [](const LayoutSource& s) { return s.MinWidth(); })
                     : Property(rect, 0.0f, [](const LayoutSource& s) { return s.MinHeight(); });
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    const float min = GetMinSize(rect, axis);
    const float preferred = axis == 0 ? Property(rect, 0.0f, [](const LayoutSource& s) { return s.PreferredWidth(); })
                                      : Property(rect, 0.0f, [](const LayoutSource& s) { return s.PreferredHeight(); });
    // Sources may report a preferred size below the minimum; raising it keeps preferred >= min for
    // callers.
    return std::max(min, preferred);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return axis == 0 ? Property(rect, 0.0f, [](const LayoutSource& s) { return s.FlexibleWidth(); })
                     : Property(rect, 0.0f, [](const LayoutSource& s) { return s.FlexibleHeight(); });
}

}  // namespace engine
