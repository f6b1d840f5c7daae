#pragma once

#include "engine/render/RenderBackend.hpp"

namespace engine {

// Draws nothing and needs no graphics library: a render texture a camera draws into only gets
// the camera's clear colour, so read-backs still see the clear.
class NullRenderBackend : public RenderBackend {
public:
    void BeginFrame(int, int) override {}
    void DrawCamera(const CameraPass& pass, std::span<const DrawItem> items) override;
    void Blit(RenderTexture& source, RenderTexture* destination) override;
    void EndFrame() override {}
};

}  // namespace engine
