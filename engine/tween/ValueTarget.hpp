#pragma once

namespace engine {

// What a value tween drives: the value of a control (a slider, a loading bar).
class ValueTarget {
public:
    virtual ~ValueTarget() = default;
    virtual float GetValue() const = 0;
    virtual void SetValue(float value) = 0;
};

}  // namespace engine
