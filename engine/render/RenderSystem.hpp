#pragma once

#include "engine/core/HookSlot.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/DebugLineMeshes.hpp"
#include "engine/render/DrawItem.hpp"
#include "engine/render/RenderBackend.hpp"

#include <memory>
#include <vector>

namespace engine {

class Camera;
class Player;
class Renderer;
class RenderTexture;

// The render path of one player, run in its Draw phase: trails advance; every enabled camera
// (by depth) culls the active renderers by their world bounds against its frustum and layer
// mask, raises the render callbacks, and hands the sorted items to the back-end; renderers
// whose visibility changed get "OnBecameVisible" / "OnBecameInvisible" once. Draw sources
// (the UI) add items to each camera and an overlay pass over the whole screen after them.
class RenderSystem {
public:
    // The null back-end when none is given.
    explicit RenderSystem(Player& player, std::unique_ptr<RenderBackend> backend = nullptr);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    RenderBackend& Backend() { return *backend_; }
    // Replaces the back-end; the old one is released first (with its device objects).
    void SetBackend(std::unique_ptr<RenderBackend> backend);

    // One frame of the render path; the Draw hook calls it.
    void RenderFrame();

    // The renderers the given camera sees now (what culling keeps), in renderer order.
    std::vector<Renderer*> Cull(const Camera& camera);

    // The recorded debug lines, drawn by every camera over what it sees.
    DebugLineMeshes& DebugLineDrawing() { return debugLines_; }

    // Last frame's figures.
    std::size_t VisibleCount() const { return visibleCount_; }
    std::size_t DrawnItems() const { return drawnItems_; }

private:
    void RenderCamera(Camera& camera, std::vector<Renderer*>& visible);
    void DrawInto(Camera& camera, RenderTexture* target, std::vector<Renderer*>& visible);
    void SortItems(const Camera& camera);
    // Screen-space overlay items (UI) over every camera's picture.
    void DrawOverlay(bool clearScreen);
    void UpdateVisibility();
    void ReleaseScratch();

    std::unique_ptr<RenderBackend> backend_;
    HookSlot slot_;
    std::vector<DrawItem> items_;
    DebugLineMeshes debugLines_;
    std::vector<Renderer*> seen_;  // seen by some camera this frame
    std::vector<InstanceId> scratch_;  // render textures of image effects
    std::size_t visibleCount_ = 0;
    std::size_t drawnItems_ = 0;
};

}  // namespace engine
