#pragma once

namespace engine {

// Implemented by UI components that care when their rect transform changes size (graphics
// rebuild their mesh, layout groups lay out again).
class RectTransformListener {
public:
    virtual void OnRectTransformDimensionsChange() = 0;

protected:
    ~RectTransformListener() = default;
};

}  // namespace engine
