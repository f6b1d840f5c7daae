/*
 * Turns screen size or dpi into one scale factor and writes it to the root canvas on the same
 * object. ComputeScaleFactor is a pure calculation from the settings and its arguments; Handle
 * feeds it the canvas's pixel size and the screen's dpi and filters the result.
 */
#include "engine/ui/CanvasScaler.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::ComputeScaleFactor(float screenWidth, float screenHeight, float dpi) const {
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize:
            return scaleFactor;
        case ScaleMode::ScaleWithScreenSize: {
            if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
            const float byWidth = screenWidth / referenceResolution.x;
            const float byHeight = screenHeight / referenceResolution.y;
            switch (screenMatchMode) {
                case ScreenMatchMode::Expand:
                    // The smaller ratio keeps the whole reference area on screen; the larger one,
                    // used by Shrink, lets it overflow on one axis.
                    return std::min(byWidth, byHeight);
                case ScreenMatchMode::Shrink:
                    return std::max(byWidth, byHeight);
                case ScreenMatchMode::MatchWidthOrHeight:
                    break;
            }
            // A log-scale blend, so that doubling one side and halving the other balance out.
            const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            // With ratios 2 and 0.5 and match 0.5 the logs 1 and -1 cancel, giving 1; a plain
            // average would give 1.25.
            const float blended = std::log2(byWidth) * (1.0f - match) + std::log2(byHeight) * match;
            return std::exp2(blended);
        }
        case ScaleMode::ConstantPhysicalSize: {
            const float screenDpi = dpi > 0.0f ? dpi : fallbackScreenDPI;
            float perInch = 72.0f;
            switch (physicalUnit) {
                case Unit::Centimeters: perInch = 2.54f; break;
                case Unit::Millimeters: perInch = 25.4f; break;
                case Unit::Inches: perInch = 1.0f; break;
                case Unit::Points: perInch = 72.0f; break;
                case Unit::Picas: perInch = 6.0f; break;
            }
            // Pixels per unit: 96 dpi in points gives 96 / 72 = 1.33.
            return screenDpi / perInch;
        }
    }
    return 1.0f;
}

void CanvasScaler::Handle() {
    auto* canvas = GetSceneObject().GetComponent<Canvas>();
    if (!canvas || !canvas->IsRootCanvas() || canvas->renderMode == RenderMode::WorldSpace) return;
    const Rect pixels = canvas->PixelRect();
    const float factor = ComputeScaleFactor(pixels.width, pixels.height, Screen::Dpi());
    // A screen side of zero makes log2 infinite and the blend 0 or NaN; the canvas then keeps its
    // previous factor.
    if (factor > 0.0f && std::isfinite(factor)) canvas->SetScaleFactor(factor);
    canvas->referencePixelsPerUnit = referencePixelsPerUnit;
}

}  // namespace engine
