#pragma once

#include "engine/assets/AssetObject.hpp"
#include "engine/math/Color32.hpp"
#include "engine/math/Rect.hpp"
#include "engine/render/RenderAssetTypes.hpp"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace engine {

class Texture;

// An RGBA target that cameras draw into. Its pixels live with the drawing back-end; reading
// asks the back-end that last drew into it for them (the null back-end keeps the last clear).
class RenderTexture : public AssetObject {
public:
    static constexpr AssetType kType = asset_types::RenderTexture;
    static constexpr int kMaxSize = 8192;

    // Sizes outside 1..8192 are clamped, with an error line.
    RenderTexture(std::string name, int width, int height, int depthBits = 24);
    static RenderTexture& Create(int width, int height, int depthBits = 24);

    AssetType Type() const override { return asset_types::RenderTexture; }

    int Width() const { return width_; }
    int Height() const { return height_; }
    int DepthBits() const { return depthBits_; }

    // The target that drawing and read-back go to; null is the screen.
    static RenderTexture* Active();
    static void SetActive(RenderTexture* target);

    // Rows from the bottom up, as Texture keeps them.
    std::span<const Color32> Pixels() const;
    // Copies `rect` (in pixels, clipped to this target) into `target` at (destX, destY).
    // False, with an error line, when nothing of it lies inside both.
    bool CopyRectTo(Rect rect, Texture& target, int destX = 0, int destY = 0) const;

    // Back-end side: fill the pixels, and say who can fetch newer ones.
    void Fill(Color32 colour);
    std::span<Color32> MutablePixels() { return pixels_; }
    void SetReadBack(std::function<void(RenderTexture&)> readBack) { readBack_ = std::move(readBack); }
    std::uint64_t Version() const { return version_; }
    void Touch() { ++version_; }

private:
    int width_;
    int height_;
    int depthBits_;
    mutable std::vector<Color32> pixels_;
    std::function<void(RenderTexture&)> readBack_;
    std::uint64_t version_ = 0;
};

}  // namespace engine
