#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/ui/LayoutController.hpp"
#include "engine/ui/RectTransformListener.hpp"

namespace engine {

// AspectRatioFitter (the ratio fitter): keeps its rectangle at aspectRatio (width / height): one side follows the other, or the
// rectangle fits inside (or covers) its parent, centred.
class AspectRatioFitter : public Behaviour, public LayoutController, public RectTransformListener {
public:
    enum class AspectMode { None = 0, WidthControlsHeight = 1, HeightControlsWidth = 2, FitInParent = 3, EnvelopeParent = 4 };

    AspectMode GetAspectMode() const { return mode_; }
    void SetAspectMode(AspectMode mode);
    float AspectRatio() const { return ratio_; }
    void SetAspectRatio(float ratio);

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    bool ControlsSelf() const override { return true; }
    bool ControllerActive() const override { return IsActiveAndEnabled(); }
    void OnRectTransformDimensionsChange() override { SetDirty(); }
    void OnEnabled() override { SetDirty(); }
    void OnDisabled() override { SetDirty(); }

private:
    void SetDirty();

    AspectMode mode_ = AspectMode::None;
    float ratio_ = 1.0f;
};

}  // namespace engine
