/*
 * Moves a camera's vertical scale toward a target frame by frame and rebuilds its projection from
 * the result. OnStartStep finds the camera and lists the component; OnFrameStep then has
 * UpdateTarget set the goal, eases m_CurrHeightScale toward m_HeightScale and calls ApplyMatrix,
 * which also sizes the strip. The instance list and the strip handle are shared by all components,
 * and the static Enable and Disable work through them.
 */
#include "nativebridge/CameraBannerAdjust.hpp"

#include "engine/core/Object.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/events/GraphicRaycaster.hpp"
#include "nativebridge/AdType.hpp"
#include "nativebridge/DevicePlatform.hpp"
#include "nativebridge/PluginManager.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace hub {

namespace {

// Closer than this the ease is done: the rest would take many frames for no visible change.
constexpr float kSettled = 1e-4f;

std::vector<engine::Handle<CameraBannerAdjust>>& Instances() {
    static std::vector<engine::Handle<CameraBannerAdjust>> instances;
    return instances;
}

// EnsureStrip builds a new strip whenever this handle gives null.
engine::Handle<engine::RectTransform>& BottomHandle() {
    static engine::Handle<engine::RectTransform> bottom;
    return bottom;
}

void AtOrigin(engine::Transform& transform) {
    transform.SetLocalPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
    transform.SetLocalScale(engine::Vector3(1.0f, 1.0f, 1.0f));
}

}  // namespace

void CameraBannerAdjust::RegisterType() {
    // The static initialiser runs once, so the call at start-up and any later ones register the
    // type a single time.
    static const bool done = [] {
        engine::TypeRegistry::Register<CameraBannerAdjust, engine::Behaviour>(std::string(kClassName))
            .Field("debug", &CameraBannerAdjust::debug);
        return true;
    }();
    (void)done;
}

namespace {
[[maybe_unused]] const bool kRegisteredAtStart = (CameraBannerAdjust::RegisterType(), true);
}  // namespace

std::size_t CameraBannerAdjust::InstanceCount() { return Instances().size(); }

engine::RectTransform* CameraBannerAdjust::Bottom() { return BottomHandle().Get(); }

void CameraBannerAdjust::OnStartStep() {
    // Without the setup below m_Camera stays empty, which turns OnFrameStep into a no-op, and the
    // component stays out of the list that Enable and Disable walk.
    if (!debug && !IsDevicePlatform()) return;
    m_Camera = engine::Handle<engine::Camera>(GetSceneObject().GetComponent<engine::Camera>());
    Instances().emplace_back(this);
}

void CameraBannerAdjust::OnFrameStep() {
    if (!m_Camera) return;
    UpdateTarget();
    // Exact comparison is enough because the settling line below makes the two values equal;
    // without that line the ease would go on rebuilding the matrix for many frames.
    if (m_CurrHeightScale == m_HeightScale) return;
    // The cap keeps a long frame from overshooting: 0.5 s would give a step of 1.5, while 0.02 s
    // closes 6% of the gap.
    const float step = std::min(1.0f, static_cast<float>(engine::Time::DeltaTime()) * kEaseRate);
    m_CurrHeightScale += (m_HeightScale - m_CurrHeightScale) * step;
    if (std::abs(m_HeightScale - m_CurrHeightScale) < kSettled) m_CurrHeightScale = m_HeightScale;
    ApplyMatrix();
}

void CameraBannerAdjust::OnDestroyed() {
    const engine::InstanceId self = GetInstanceId();
    // Entries whose object is already gone are dropped along with this one.
    std::erase_if(Instances(), [self](const engine::Handle<CameraBannerAdjust>& entry) {
        return entry.Id() == self || !entry;
    });
}

void CameraBannerAdjust::UpdateTarget() {
    PluginManager& hub = *PluginManager::Instance();
    if (!hub.CheckAdIsShowed(AdTypeBannerAds)) {
        // A target of 1 also means that no banner height has been taken yet, so the next showing
        // measures again.
        m_HeightScale = 1.0f;
        return;
    }
    // Taken once when the banner comes up; a later change of its size is not followed.
    if (m_HeightScale != 1.0f) return;
    // A 150-pixel banner on a 1920-pixel screen gives 1 - 150 / 1920 = 0.921875; with a notch it
    // is 1 - 184 / 1920, about 0.904.
    float height = hub.adsPlugin().GetBannerSize().second;
    if (hub.internalSDk().hasNotch()) height += kNotchPixels;
    m_HeightScale = 1.0f - height / static_cast<float>(engine::Screen::Height());
}

void CameraBannerAdjust::ApplyMatrix() {
    engine::Camera* camera = m_Camera.Get();
    if (!camera) return;
    // Each pass starts from the camera's own projection; scaling the matrix set on the previous
    // frame would compound the squeeze.
    camera->ResetProjectionMatrix();
    engine::Matrix4x4 projection = camera->ProjectionMatrix();
    m_OffsetY = 1.0f - m_CurrHeightScale;
    // Where w is 1, clip-space y becomes y * s + (1 - s). With s = 0.9 the top stays at 1 and the
    // bottom moves from -1 to -0.8, which frees a tenth of the screen height, the same share the
    // strip gets below.
    projection(1, 1) *= m_CurrHeightScale;
    projection(1, 3) += m_OffsetY;
    // At full height the squeeze is the identity: the camera goes back to computing its own
    // projection, which (unlike a fixed one) follows later changes of its aspect or size.
    if (m_CurrHeightScale != 1.0f) camera->SetProjectionMatrix(projection);
    // This runs at full height too, where the offset is 0 and the strip shrinks to no height.
    engine::RectTransform& strip = EnsureStrip();
    // Stretched across, the rectangle is wider than the screen by its size's x: it overhangs
    // both edges, so it covers the bottom whatever the offsets made at its creation left.
    strip.SetSizeDelta(engine::Vector2(static_cast<float>(engine::Screen::Width()),
                                       m_OffsetY * static_cast<float>(engine::Screen::Height())));
}

engine::RectTransform& CameraBannerAdjust::EnsureStrip() {
    if (engine::RectTransform* existing = BottomHandle().Get()) return *existing;
    engine::SceneObject& holder = engine::SceneObject::Create(std::string(kStripName));
    holder.SetFlags(engine::ObjectFlags::HideInListing);
    auto& canvas = holder.AddComponent<engine::Canvas>();
    canvas.renderMode = engine::RenderMode::ScreenSpaceOverlay;
    canvas.sortingOrder = kStripSortingOrder;
    holder.AddComponent<engine::GraphicRaycaster>();
    AtOrigin(holder.GetTransform());

    engine::SceneObject& child = engine::SceneObject::Create(std::string(kStripImageName));
    auto& rect = child.AddComponent<engine::RectTransform>();
    rect.SetParent(&holder.GetTransform(), false);
    AtOrigin(rect);
    child.AddComponent<engine::Image>().SetColor(engine::Color::black);
    rect.SetAnchoredPosition(engine::Vector2(0.0f, 0.0f));
    // With the pivot and both anchors on the bottom edge, the height set by ApplyMatrix grows
    // upward from there.
    rect.SetPivot(engine::Vector2(0.5f, 0.0f));
    rect.SetAnchorMin(engine::Vector2(0.0f, 0.0f));
    rect.SetAnchorMax(engine::Vector2(1.0f, 0.0f));
    rect.SetOffsetMin(engine::Vector2(0.0f, 0.0f));
    BottomHandle() = engine::Handle<engine::RectTransform>(&rect);
    return rect;
}

void CameraBannerAdjust::Enable() {
    if (engine::RectTransform* strip = Bottom()) strip->GetSceneObject().SetActive(true);
    for (const auto& entry : Instances()) {
        CameraBannerAdjust* adjust = entry.Get();
        if (!adjust || !adjust->m_Camera) continue;
        adjust->SetEnabled(true);
        // Disable leaves m_CurrHeightScale as it was, so the earlier squeeze returns at once
        // instead of easing in again.
        adjust->ApplyMatrix();
    }
}

void CameraBannerAdjust::Disable() {
    for (const auto& entry : Instances()) {
        CameraBannerAdjust* adjust = entry.Get();
        if (!adjust || !adjust->m_Camera) continue;
        adjust->SetEnabled(false);
        adjust->m_Camera->ResetProjectionMatrix();
    }
    if (engine::RectTransform* strip = Bottom()) strip->GetSceneObject().SetActive(false);
}

}  // namespace hub
