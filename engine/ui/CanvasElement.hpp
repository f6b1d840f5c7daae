#pragma once

namespace engine {

class Transform;

// The phases of the once-a-frame UI rebuild, in order.
enum class CanvasUpdate { Prelayout = 0, Layout = 1, PostLayout = 2, PreRender = 3, LatePreRender = 4 };

// Something the rebuild registry rebuilds: a layout root or a graphic. Implemented by
// components only (the registry keeps them by instance id).
class CanvasElement {
public:
    virtual void Rebuild(CanvasUpdate phase) = 0;
    virtual void LayoutComplete() {}
    virtual void GraphicUpdateComplete() {}
    // The transform whose depth orders layout rebuilds (parents first).
    virtual Transform& ElementTransform() = 0;

protected:
    ~CanvasElement() = default;
};

}  // namespace engine
