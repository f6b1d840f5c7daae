#pragma once

namespace engine {

// What a UI component tells layout about its size: minimum, preferred and flexible along each
// axis (negative: no say). The horizontal inputs are computed before the vertical ones, each
// bottom-up, so a parent's inputs can use its children's.
class LayoutSource {
public:
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float MinWidth() const { return -1.0f; }
    virtual float PreferredWidth() const { return -1.0f; }
    virtual float FlexibleWidth() const { return -1.0f; }
    virtual float MinHeight() const { return -1.0f; }
    virtual float PreferredHeight() const { return -1.0f; }
    virtual float FlexibleHeight() const { return -1.0f; }
    // Among the sources of one object, the highest priority with a say wins.
    virtual int LayoutPriority() const { return 0; }

protected:
    ~LayoutSource() = default;
};

}  // namespace engine
