#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/ui/LayoutSource.hpp"

namespace engine {

// Sizes given by hand to the layout group above: each overrides what the object's other
// sources say (a negative value leaves it to them); ignoreLayout takes the object out of its
// parent's layout altogether.
class LayoutElement : public Behaviour, public LayoutSource {
public:
    bool IgnoreLayout() const { return ignoreLayout_; }
    void SetIgnoreLayout(bool on) { Change(ignoreLayout_, on); }
    float MinWidth() const override { return minWidth_; }
    float MinHeight() const override { return minHeight_; }
    float PreferredWidth() const override { return preferredWidth_; }
    float PreferredHeight() const override { return preferredHeight_; }
    float FlexibleWidth() const override { return flexibleWidth_; }
    float FlexibleHeight() const override { return flexibleHeight_; }
    int LayoutPriority() const override { return layoutPriority_; }
    void SetMinWidth(float v) { Change(minWidth_, v); }
    void SetMinHeight(float v) { Change(minHeight_, v); }
    void SetPreferredWidth(float v) { Change(preferredWidth_, v); }
    void SetPreferredHeight(float v) { Change(preferredHeight_, v); }
    void SetFlexibleWidth(float v) { Change(flexibleWidth_, v); }
    void SetFlexibleHeight(float v) { Change(flexibleHeight_, v); }
    void SetLayoutPriority(int v) { Change(layoutPriority_, v); }

    // Whether the object on `rect` takes part in its parent's layout.
    static bool Ignored(const class SceneObject& object);

    void OnEnabled() override { SetDirty(); }
    void OnDisabled() override { SetDirty(); }

private:
    template <class T>
    void Change(T& field, T value) {
        if (field == value) return;
        field = value;
        SetDirty();
    }
    void SetDirty();

    bool ignoreLayout_ = false;
    float minWidth_ = -1.0f, minHeight_ = -1.0f;
    float preferredWidth_ = -1.0f, preferredHeight_ = -1.0f;
    float flexibleWidth_ = -1.0f, flexibleHeight_ = -1.0f;
    int layoutPriority_ = 1;
};

}  // namespace engine
