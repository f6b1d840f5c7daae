/*
 * Stands in for a real back-end by touching only render texture pixels: cameras leave their clear
 * colour and blits copy on the CPU. Anything aimed at the screen is dropped.
 */
#include "engine/render/NullRenderBackend.hpp"

#include "engine/render/RenderTexture.hpp"

#include <algorithm>

namespace engine {

void NullRenderBackend::DrawCamera(const CameraPass& pass, std::span<const DrawItem>) {
    if (pass.target && pass.clearColour) pass.target->Fill(Color32::FromColor(pass.background));
}

void NullRenderBackend::Blit(RenderTexture& source, RenderTexture* target) {
    if (!target) return;
    RenderTexture& destination = *target;
    const auto from = source.Pixels();
    auto to = destination.MutablePixels();
    for (int y = 0; y < destination.Height(); ++y) {
        for (int x = 0; x < destination.Width(); ++x) {
            // Picks the nearest source pixel by integer division: from width 4 to width 2, x = 1
            // reads column 1 * 4 / 2 = 2.
            const int sx = x * source.Width() / destination.Width(), sy = y * source.Height() / destination.Height();
            to[static_cast<std::size_t>(y * destination.Width() + x)] = from[static_cast<std::size_t>(sy * source.Width() + sx)];
        }
    }
    destination.Touch();
}

}  // namespace engine
