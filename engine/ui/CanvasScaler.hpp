#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/math/Vector2.hpp"

namespace engine {

// Sets the scale factor of the root canvas on its object: a fixed factor, a factor that fits
// a reference resolution to the screen, or one that keeps sizes physical using the screen's dpi.
class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
    enum class Unit { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;  // 0 width, 1 height, in between on a log scale
    Unit physicalUnit = Unit::Points;
    float fallbackScreenDPI = 96.0f;
    float defaultSpriteDPI = 96.0f;
    float referencePixelsPerUnit = 100.0f;

    // The factor for a screen of that size and dpi.
    float ComputeScaleFactor(float screenWidth, float screenHeight, float dpi) const;
    // Applies the factor to the canvas on this object (called before each layout pass).
    void Handle();
};

}  // namespace engine
