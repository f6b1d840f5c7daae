#pragma once

#include "engine/math/Color.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Rect.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/render/DrawItem.hpp"

#include <span>

namespace engine {

class RenderTexture;

// What one camera asks of a back-end: where to draw, how to clear, and how to look.
struct CameraPass {
    RenderTexture* target = nullptr;  // null: the screen
    int targetWidth = 0;
    int targetHeight = 0;
    Rect viewport;                    // pixels
    bool clearColour = true;
    bool clearDepth = true;
    Color background;
    Matrix4x4 view;
    Matrix4x4 projection;
    Vector3 cameraPosition;
};

// Draws what the render system collected. Called only in the Draw phase, in this order:
// BeginFrame, per camera DrawCamera (items already sorted), EndFrame.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    virtual void BeginFrame(int screenWidth, int screenHeight) = 0;
    virtual void DrawCamera(const CameraPass& pass, std::span<const DrawItem> items) = 0;
    // Copies a render texture into another (scaled to fit), or onto the screen when null.
    virtual void Blit(RenderTexture& source, RenderTexture* destination) = 0;
    virtual void EndFrame() = 0;
    // False when the user asked to stop (a window closed).
    virtual bool KeepRunning() const { return true; }
};

}  // namespace engine
