#pragma once

#include "engine/math/Color32.hpp"
#include "engine/render/RenderBackend.hpp"

#include <memory>
#include <string>
#include <vector>

namespace engine::gl {

class GlContext;

// The OpenGL 3.3 core back-end: the same code draws headless (OSMesa) and in a window (SDL).
// Opaque items draw with depth writes, transparent ones blended in the order given; runs of
// small meshes with the same material and texture and no property block are merged into one
// draw. Every GL object lives in this back-end and goes before its context.
class GlRenderBackend : public RenderBackend {
public:
    // Throw std::runtime_error when no context can be made.
    static std::unique_ptr<GlRenderBackend> CreateHeadless(int width, int height);
    static std::unique_ptr<GlRenderBackend> CreateWindow(int width, int height, const std::string& title);

    explicit GlRenderBackend(std::unique_ptr<GlContext> context);
    ~GlRenderBackend() override;

    void BeginFrame(int screenWidth, int screenHeight) override;
    void DrawCamera(const CameraPass& pass, std::span<const DrawItem> items) override;
    void Blit(RenderTexture& source, RenderTexture* destination) override;
    void EndFrame() override;
    bool KeepRunning() const override { return running_; }

    // The screen's pixels, rows from the bottom up.
    std::vector<Color32> ReadScreen(int& width, int& height) const;
    // Writes the screen (or the kept last frame) as PNG; false, with an error line, when the file cannot be written.
    bool SaveScreenshot(const std::string& path) const;
    // Keeps each frame's pixels before it is shown, so SaveScreenshot has the last frame even in
    // a window, whose shown buffer cannot be read back.
    void KeepLastFrame(bool keep) { keepLastFrame_ = keep; }
    // Also writes every n-th frame as DIR/frame_000123.png.
    void SetScreenshotEvery(int frames, std::string folder);
    // Waits until the GPU finished every command given so far.
    void Finish() const;
    // Draw calls of the last frame.
    int DrawCalls() const;

private:
    struct State;
    std::unique_ptr<State> state_;
    bool running_ = true;
    bool keepLastFrame_ = false;
    std::vector<Color32> lastFrame_;
    int lastWidth_ = 0;
    int lastHeight_ = 0;
    int screenshotEvery_ = 0;
    std::string screenshotFolder_;
    std::uint64_t frame_ = 0;
};

}  // namespace engine::gl
