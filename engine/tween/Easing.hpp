#pragma once

#include "engine/tween/Ease.hpp"

#include <optional>
#include <string_view>

namespace engine {

// Evaluates the easing curves, and names them for content and logs ("OutQuad").
class Easing {
public:
    // The eased fraction for a linear fraction t in [0, 1].
    static float Evaluate(Ease ease, float t);
    static std::string_view Name(Ease ease);
    static std::optional<Ease> Parse(std::string_view name);
    static constexpr int kCount = static_cast<int>(Ease::InOutBounce) + 1;
};

}  // namespace engine
