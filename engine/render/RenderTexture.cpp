/*
 * Keeps a CPU-side pixel array for a render target, plus one process-wide active target. Reads go
 * through Pixels(), which first runs the read-back callback, if one is set, so that it can refresh
 * the array; CopyRectTo takes the same route. Fill writes the array directly and raises the
 * version.
 */
#include "engine/render/RenderTexture.hpp"

#include "engine/assets/AssetStore.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Texture.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

Handle<RenderTexture>& ActiveTarget() {
    static Handle<RenderTexture> active;
    return active;
}

// Runs in the constructor's initialiser list, so a bad size is corrected before the pixel array is
// sized from it: 0 becomes 1, 10000 becomes 8192.
int ClampSize(int size, const char* what) {
    if (size >= 1 && size <= RenderTexture::kMaxSize) return size;
    Log::Error(std::string("RenderTexture: ") + what + " " + std::to_string(size) + " is not 1..8192; clamped");
    return std::clamp(size, 1, RenderTexture::kMaxSize);
}

}  // namespace

RenderTexture::RenderTexture(std::string name, int width, int height, int depthBits)
    : AssetObject(std::move(name)),
      width_(ClampSize(width, "width")),
      height_(ClampSize(height, "height")),
      depthBits_(depthBits),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Color32(0, 0, 0, 0)) {}

RenderTexture& RenderTexture::Create(int width, int height, int depthBits) {
    return AssetStore::Create<RenderTexture>("RenderTexture", width, height, depthBits);
}

RenderTexture* RenderTexture::Active() { return ActiveTarget().Get(); }

void RenderTexture::SetActive(RenderTexture* target) { ActiveTarget() = target; }

std::span<const Color32> RenderTexture::Pixels() const {
    // The callback needs a mutable target to write into, although reading is const for the caller.
    if (readBack_) readBack_(const_cast<RenderTexture&>(*this));
    return pixels_;
}

void RenderTexture::Fill(Color32 colour) {
    std::fill(pixels_.begin(), pixels_.end(), colour);
    Touch();
}

bool RenderTexture::CopyRectTo(Rect rect, Texture& target, int destX, int destY) const {
    // Clips to half-open ranges: x 10.5 with width 5 gives columns 10 to 14, since both edges are
    // floored.
    const int x0 = std::max(0, static_cast<int>(std::floor(rect.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(rect.y)));
    const int x1 = std::min(width_, static_cast<int>(std::floor(rect.x + rect.width)));
    const int y1 = std::min(height_, static_cast<int>(std::floor(rect.y + rect.height)));
    if (x1 <= x0 || y1 <= y0 || !target.IsReadable()) {
        Log::Error("RenderTexture: nothing of the rectangle is inside " + Name() + " or " + target.Name() +
                   " is not readable; nothing copied");
        return false;
    }
    const auto pixels = Pixels();
    bool any = false;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // The |= keeps calling SetPixel after a first success, which a short-circuiting ||
            // would not.
            any |= target.SetPixel(destX + x - x0, destY + y - y0, pixels[static_cast<std::size_t>(y * width_ + x)]);
        }
    }
    return any;
}

}  // namespace engine
