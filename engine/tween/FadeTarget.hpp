#pragma once

namespace engine {

// What a fade tween drives: the alpha of something drawn (a canvas group). The UI layer's
// components implement it; the tween keeps to the component that implements it.
class FadeTarget {
public:
    virtual ~FadeTarget() = default;
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

}  // namespace engine
