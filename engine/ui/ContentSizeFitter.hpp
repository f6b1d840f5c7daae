#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/ui/LayoutController.hpp"
#include "engine/ui/RectTransformListener.hpp"

namespace engine {

class RectTransform;

// Sizes its own rectangle to the minimum or preferred size that the layout sources on its
// object report (a text's, or a layout group's for its children), per axis.
class ContentSizeFitter : public Behaviour, public LayoutController, public RectTransformListener {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    FitMode HorizontalFit() const { return fit_[0]; }
    FitMode VerticalFit() const { return fit_[1]; }
    void SetHorizontalFit(FitMode mode);
    void SetVerticalFit(FitMode mode);

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    bool ControlsSelf() const override { return true; }
    bool ControllerActive() const override { return IsActiveAndEnabled(); }
    void OnRectTransformDimensionsChange() override { SetDirty(); }
    void OnEnabled() override { SetDirty(); }
    void OnDisabled() override { SetDirty(); }

private:
    void Fit(int axis);
    void SetDirty();

    FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

}  // namespace engine
