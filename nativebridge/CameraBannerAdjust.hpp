#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"

#include <string_view>

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace hub {

// On a camera: while the banner ad is on screen, squeezes the camera's picture vertically so
// that the bottom strip under the banner stays free, and covers that strip with one black
// overlay (shared by all cameras) that also takes the touches there. When the banner goes,
// the picture eases back to full height.
class CameraBannerAdjust : public engine::Behaviour {
public:
    static constexpr std::string_view kClassName = "CameraBannerAdjust";
    static constexpr std::string_view kStripName = "__BottomCanvas__";
    static constexpr std::string_view kStripImageName = "__Img__";
    static constexpr int kStripSortingOrder = 9999;
    static constexpr float kNotchPixels = 34.0f;
    static constexpr float kEaseRate = 3.0f;  // per second

    // Works off a device platform too.
    bool debug = false;

    static void RegisterType();
    // Shows the strip again and re-applies every listed camera's view.
    static void Enable();
    // Hands every listed camera its own projection back and hides the strip.
    static void Disable();
    static std::size_t InstanceCount();
    // The strip's rectangle; null until the first view change needs it.
    static engine::RectTransform* Bottom();

    engine::Camera* GetCamera() const { return m_Camera.Get(); }
    float HeightScale() const { return m_HeightScale; }
    float CurrentHeightScale() const { return m_CurrHeightScale; }
    float OffsetY() const { return m_OffsetY; }

protected:
    void OnStartStep() override;
    void OnFrameStep() override;
    void OnDestroyed() override;

private:
    void UpdateTarget();
    void ApplyMatrix();
    static engine::RectTransform& EnsureStrip();

    engine::Handle<engine::Camera> m_Camera;
    float m_HeightScale = 1.0f;
    float m_CurrHeightScale = 1.0f;
    float m_OffsetY = 0.0f;
};

}  // namespace hub
