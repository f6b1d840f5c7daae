#pragma once

#include "engine/core/Event.hpp"
#include "engine/ui/Graphic.hpp"

namespace engine {

// A graphic that masks above it can clip: a RectMask2D (a clip rectangle, culling graphics
// wholly outside it) or a Mask (the stencil of the mask's own graphic).
class MaskableGraphic : public Graphic {
public:
    // False: masks above do not clip this graphic.
    bool maskable = true;

    bool IsCulled() const { return culled_; }
    // Set by drawing when a clip rectangle above hides the whole graphic; raises onCullStateChanged on a change.
    void SetCulled(bool culled);
    Event<bool> onCullStateChanged;

private:
    bool culled_ = false;
};

}  // namespace engine
