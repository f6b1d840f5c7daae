#pragma once

namespace engine {

// Sets rectangles during the layout pass, top-down: horizontal first, then vertical.
// A controller that sizes its own object (a fitter) says so with ControlsSelf; one that places
// its children (a layout group) with ControlsChildren.
class LayoutController {
public:
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    virtual bool ControlsSelf() const { return false; }
    virtual bool ControlsChildren() const { return false; }
    // Switched on and on an active object.
    virtual bool ControllerActive() const = 0;

protected:
    ~LayoutController() = default;
};

}  // namespace engine
