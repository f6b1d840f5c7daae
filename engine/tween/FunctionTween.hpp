#pragma once

#include "engine/tween/Tween.hpp"

#include <functional>

namespace engine {

// A tween of a float reached only through a getter and a setter.
class FunctionTween final : public Tween {
public:
    FunctionTween(std::function<float()> getter, std::function<void(float)> setter, float to, double duration,
                  const Object* owner);

    bool RunsOutsideCode() const override { return true; }

private:
    void Begin() override;
    void Apply(float eased) override;

    std::function<float()> getter_;
    std::function<void(float)> setter_;
    float from_ = 0.0f;
    float to_;
};

}  // namespace engine
