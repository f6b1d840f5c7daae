#include "shell/Util.hpp"

#include "engine/tween/Tweens.hpp"

#include <memory>

namespace hub {

engine::Tween& Util::DOVlaue(float startValue, std::function<void(float)> action) {
    // The value lives as long as the tween's functions, which share it.
    auto value = std::make_shared<float>(startValue);
    auto& tween = engine::Tweens::To([value] { return *value; }, [value](float v) { *value = v; }, 1.0f - startValue, 0.5);
    tween.OnUpdate([value, action = std::move(action)] {
        if (action) action(*value);
    });
    return tween;
}

}  // namespace hub
