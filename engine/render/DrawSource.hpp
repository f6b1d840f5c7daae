#pragma once

#include "engine/render/DrawItem.hpp"

#include <span>
#include <vector>

namespace engine {

class Camera;

// Draw items from a module above the render layer (the UI's canvases). Sources register for
// as long as they live; the render system asks each one per camera and once for the overlay.
class DrawSource {
public:
    DrawSource();
    virtual ~DrawSource();
    DrawSource(const DrawSource&) = delete;
    DrawSource& operator=(const DrawSource&) = delete;

    // Items this camera draws with the scene's renderers, sorted with them.
    virtual void AppendCameraItems(const Camera& camera, std::vector<DrawItem>& items) = 0;
    // Items drawn over every camera, in the order given; world space is the screen's pixels.
    virtual void AppendOverlayItems(int screenWidth, int screenHeight, std::vector<DrawItem>& items) = 0;

    static std::span<DrawSource* const> All();
};

}  // namespace engine
