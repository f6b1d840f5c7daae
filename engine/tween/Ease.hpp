#pragma once

#include <cstdint>

namespace engine {

// The easing curves a tween can follow: linear, and for each family the in, out and in-out
// forms. Every curve maps 0 to 0 and 1 to 1; back and elastic overshoot in between.
enum class Ease : std::uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// What a tween follows when nobody chose: a gentle slow-down at the end.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

}  // namespace engine
