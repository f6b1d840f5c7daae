/*
 * Runs once per Draw phase and turns active cameras and renderers into sorted draw items for the
 * back-end. For each camera in depth order it culls, sends script messages, collects items and
 * draws them; the overlay follows, then visibility changes are announced. Scripts run between
 * these steps and may destroy cameras or renderers, so handles are taken before callbacks and
 * resolved again after them. The item list is shared by all draws and refilled for each.
 */
#include "engine/render/RenderSystem.hpp"

#include "engine/assets/AssetStore.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/DrawSource.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/NullRenderBackend.hpp"
#include "engine/render/RenderMessages.hpp"
#include "engine/render/RenderTexture.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/ShaderKind.hpp"
#include "engine/render/SortingLayer.hpp"
#include "engine/render/TrailRenderer.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Numbers start at 1, and the counter is shared by all render systems, so two frames do not get
// the same number.
std::uint64_t NextPass() {
    static std::uint64_t pass = 0;
    return ++pass;
}

// Projects the box onto the plane normal, which points to the visible side. With a reach of 2, a
// centre at distance -3 gives -1 and is outside, while one at -1.5 gives 0.5 and is kept.
bool Outside(const Plane& plane, const Bounds& box) {
    const Vector3& n = plane.Normal();
    const Vector3& e = box.Extents();
    const float reach = std::abs(n.x) * e.x + std::abs(n.y) * e.y + std::abs(n.z) * e.z;
    return plane.GetDistanceToPoint(box.Center()) + reach < 0.0f;
}

// Maps depth to 24 bits, 0 at the near plane and 16777215 at the far one; values beyond are
// clamped. From 0 to 100, a depth of 50 gives 8388607. An empty or inverted range gives 0.
std::uint64_t Quantise(float depth, float nearPlane, float farPlane) {
    const float span = farPlane - nearPlane;
    const float t = span > 0.0f ? std::clamp((depth - nearPlane) / span, 0.0f, 1.0f) : 0.0f;
    return static_cast<std::uint64_t>(t * 16777215.0f);
}

template <class Each>
void ForEachLive(std::span<Renderer* const> renderers, Each&& each) {
    // Callbacks may create or destroy renderers: walk a snapshot by id.
    std::vector<Handle<Renderer>> snapshot(renderers.begin(), renderers.end());
    // Each handle is resolved just before its call, so a renderer destroyed by an earlier callback
    // is skipped.
    for (const auto& handle : snapshot) {
        if (Renderer* renderer = handle.Get()) each(*renderer);
    }
}

// Rebuilds the list from handles taken before the callbacks: only renderers that still exist.
void KeepLive(const std::vector<Handle<Renderer>>& handles, std::vector<Renderer*>& renderers) {
    // The old pointers may dangle by now, so they are dropped without being read.
    renderers.clear();
    for (const auto& handle : handles) {
        if (Renderer* renderer = handle.Get()) renderers.push_back(renderer);
    }
}

}  // namespace

// A null back-end becomes a NullRenderBackend, so later code need not test for one. The hook
// captures this, so the system must stay at its address.
RenderSystem::RenderSystem(Player& player, std::unique_ptr<RenderBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullRenderBackend>()),
      slot_(player.AddHook(FramePhase::Draw, hook_order::kDefault, [this] { RenderFrame(); })) {}

RenderSystem::~RenderSystem() {
    // The hook calls into this object, so its slot is given up before the rest is torn down.
    slot_ = HookSlot();
    ReleaseScratch();
}

// The old back-end is destroyed before the new one is installed; null again selects the one that
// draws nothing.
void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    backend_.reset();
    backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}

// Scratch textures are held by id, not by pointer, until the next frame or the end of the system.
void RenderSystem::ReleaseScratch() {
    for (InstanceId id : scratch_) AssetStore::Destroy(id);
    scratch_.clear();
}

// Keeps active renderers on a layer the camera sees whose box is not wholly behind a frustum
// plane. The test is conservative: a box near a corner of the frustum may be kept although none of
// it shows.
std::vector<Renderer*> RenderSystem::Cull(const Camera& camera) {
    std::vector<Renderer*> visible;
    const auto planes = camera.FrustumPlanes();
    for (Renderer* renderer : Renderer::AllRenderers()) {
        if (!renderer->IsActive() || !camera.SeesLayer(renderer->GetSceneObject().Layer())) continue;
        Bounds box;
        // Renderers that report no bounds are not drawn.
        if (!renderer->WorldBounds(box)) continue;
        const bool outside = std::any_of(planes.begin(), planes.end(), [&](const Plane& p) { return Outside(p, box); });
        if (!outside) visible.push_back(renderer);
    }
    return visible;
}

void RenderSystem::RenderFrame() {
    // Image-effect textures of the previous frame are freed here, not right after their use.
    ReleaseScratch();
    const double now = Time::TimeSinceStart();
    for (Renderer* renderer : Renderer::AllRenderers()) {
        // Trails advance once per frame, before any camera culls, so all cameras see the same
        // state.
        if (auto* trail = dynamic_cast<TrailRenderer*>(renderer); trail && trail->IsActive()) trail->Advance(now);
    }
    std::vector<Camera*> cameras;
    for (Camera* camera : Camera::AllCameras()) {
        if (camera->IsActiveAndEnabled()) cameras.push_back(camera);
    }
    // Lower depth draws first; cameras of equal depth keep their listed order.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    backend_->BeginFrame(Screen::Width(), Screen::Height());
    visibleCount_ = 0;
    drawnItems_ = 0;
    // One number serves the whole frame, so being seen by a single camera is enough to count as
    // visible.
    const std::uint64_t pass = NextPass();
    // Any callback below may destroy a later camera, so the loop goes by handle instead of by the
    // raw pointers.
    std::vector<Handle<Camera>> order(cameras.begin(), cameras.end());
    for (const auto& handle : order) {
        Camera* camera = handle.Get();
        if (!camera) continue;
        SendRenderMessage(camera->GetSceneObject(), "OnPreCull");
        if (!handle.Get()) continue;  // destroyed by its own callback
        // Culling follows OnPreCull, so changes made by that callback apply to this frame.
        std::vector<Renderer*> visible = Cull(*camera);
        for (Renderer* renderer : visible) renderer->MarkSeen(pass);
        // A renderer seen by two cameras counts twice.
        visibleCount_ += visible.size();
        RenderCamera(*camera, visible);
    }
    // With no camera nothing has cleared the screen, so the overlay pass has to.
    DrawOverlay(cameras.empty());
    ForEachLive(Renderer::AllRenderers(), [pass](Renderer& renderer) {
        const bool seen = renderer.SeenIn(pass);
        // Messages go out only on a change, and the new state is stored first so the callback
        // already sees it.
        if (seen == renderer.IsVisible()) return;
        renderer.SetVisible(seen);
        SendRenderMessage(renderer.GetSceneObject(), seen ? "OnBecameVisible" : "OnBecameInvisible");
    });
    backend_->EndFrame();
}

// Sends the messages around one camera's drawing, and goes through scratch textures when a script
// handles OnRenderImage.
void RenderSystem::RenderCamera(Camera& camera, std::vector<Renderer*>& visible) {
    const Handle<Camera> self(&camera);
    const std::vector<Handle<Renderer>> handles(visible.begin(), visible.end());
    ForEachLive(visible, [](Renderer& renderer) { SendRenderMessage(renderer.GetSceneObject(), "OnWillRenderObject"); });
    SendRenderMessage(camera.GetSceneObject(), "OnPreRender");
    // A callback may have destroyed renderers, or the camera itself, at once.
    KeepLive(handles, visible);
    if (!self.Get()) return;
    // Read after the callbacks, so a target they set is used at once.
    RenderTexture* target = camera.TargetTexture();
    if (ReceivesRenderMessage(camera.GetSceneObject(), "OnRenderImage")) {
        // Image effects: draw into a source texture, hand source and destination to the scripts,
        // show the destination. It starts as a copy, so an effect that does nothing changes nothing.
        auto& source = RenderTexture::Create(camera.TargetWidth(), camera.TargetHeight());
        auto& destination = RenderTexture::Create(camera.TargetWidth(), camera.TargetHeight());
        // Recorded before drawing starts, so the next ReleaseScratch() finds both textures
        // whatever the scripts do.
        scratch_.push_back(source.GetInstanceId());
        scratch_.push_back(destination.GetInstanceId());
        DrawInto(camera, &source, visible);
        backend_->Blit(source, &destination);
        const Value arguments[] = {ObjectRef{source.GetInstanceId()}, ObjectRef{destination.GetInstanceId()}};
        SendRenderMessage(camera.GetSceneObject(), "OnRenderImage", arguments);
        // A null target sends the result to the screen.
        backend_->Blit(destination, target);
    } else {
        DrawInto(camera, target, visible);
    }
    ForEachLive(visible, [](Renderer& renderer) { SendRenderMessage(renderer.GetSceneObject(), "OnRenderObject"); });
    // OnRenderObject callbacks may have destroyed the camera.
    if (self.Get()) SendRenderMessage(camera.GetSceneObject(), "OnPostRender");
}

void RenderSystem::DrawInto(Camera& camera, RenderTexture* target, std::vector<Renderer*>& visible) {
    items_.clear();
    for (Renderer* renderer : visible) {
        // A callback may have switched the renderer off since culling.
        if (!renderer->IsActive()) continue;
        // Marks where this renderer's items begin, so that only they get its sorting layer and
        // order below.
        const std::size_t first = items_.size();
        renderer->AppendDrawItems(items_);
        const int layer = SortingLayer::GetLayerValueFromID(renderer->SortingLayerID());
        for (std::size_t i = first; i < items_.size(); ++i) {
            items_[i].sortingLayerValue = layer;
            items_[i].sortingOrder = renderer->sortingOrder;
        }
    }
    // Items from draw sources and debug lines keep the sorting values they came with, but are
    // sorted together with the rest.
    for (DrawSource* source : DrawSource::All()) source->AppendCameraItems(camera, items_);
    debugLines_.Append(items_);
    SortItems(camera);
    CameraPass pass;
    pass.target = target;
    pass.targetWidth = target ? target->Width() : Screen::Width();
    pass.targetHeight = target ? target->Height() : Screen::Height();
    // The camera's rect, clipped to its target (a scratch target has the same size).
    pass.viewport = camera.PixelRect();
    // Color clears both colour and depth, Nothing clears neither, and other flags clear depth
    // only.
    pass.clearColour = camera.clearFlags == CameraClearFlags::Color;
    pass.clearDepth = camera.clearFlags != CameraClearFlags::Nothing;
    pass.background = camera.backgroundColor;
    pass.view = camera.WorldToCameraMatrix();
    pass.projection = camera.ProjectionMatrix();
    pass.cameraPosition = camera.GetTransform().Position();
    drawnItems_ += items_.size();
    backend_->DrawCamera(pass, items_);
}

// Draws screen-space items over the finished cameras. They are not sorted here, so they reach the
// back-end in the order the sources append them.
void RenderSystem::DrawOverlay(bool clearScreen) {
    items_.clear();
    const int width = Screen::Width(), height = Screen::Height();
    for (DrawSource* source : DrawSource::All()) source->AppendOverlayItems(width, height, items_);
    // Without items no pass is made, so the screen is not cleared either, even when clearScreen is
    // set.
    if (items_.empty()) return;
    CameraPass pass;
    pass.targetWidth = width;
    pass.targetHeight = height;
    pass.viewport = Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    pass.clearColour = clearScreen;
    pass.clearDepth = true;
    pass.background = Color(0.0f, 0.0f, 0.0f, 1.0f);
    pass.view = Matrix4x4::identity;
    // One unit is one pixel, with the origin at the bottom left.
    pass.projection = Matrix4x4::Ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1000.0f, 1000.0f);
    drawnItems_ += items_.size();
    backend_->DrawCamera(pass, items_);
}

// Packs the drawing order into one 64-bit key per item, so sorting compares single integers. Each
// item must have a material.
void RenderSystem::SortItems(const Camera& camera) {
    const Matrix4x4 view = camera.WorldToCameraMatrix();
    // Items of one material come in runs: look its shader name up once per run.
    const Material* lastMaterial = nullptr;
    bool transparent = false;
    for (DrawItem& item : items_) {
        // Depth is the view-space z of the sort point, or of the model's position when the item
        // has none.
        item.depth = view.MultiplyPoint3x4(item.useSortPoint ? item.sortPoint : item.model.GetPosition()).z;
        const std::uint64_t depth = Quantise(item.depth, camera.nearClipPlane, camera.farClipPlane);
        if (item.material != lastMaterial) {
            lastMaterial = item.material;
            transparent = ShaderKind::Of(item.material->Shader()).IsTransparent();
        }
        // Depth fills bits 32 to 55 and the low 32 bits of the material id lie below it, so the
        // material decides only between equal depths.
        if (!transparent) {
            // Opaque: front to back, then by material so equal ones sit together.
            item.sortKey = (depth << 32) | (item.material->GetInstanceId() & 0xffffffffu);
            continue;
        }
        // Transparent: by sorting layer, then order, then back to front.
        const auto layer = static_cast<std::uint64_t>(std::clamp(item.sortingLayerValue, 0, 0x7fff));
        // The offset makes negative orders sort first: -1 becomes 32767 and 0 becomes 32768.
        // Orders beyond 16 bits are clamped.
        const auto order = static_cast<std::uint64_t>(std::clamp(item.sortingOrder + 32768, 0, 0xffff));
        // Bit 63 puts these after all opaque items, whose keys end at bit 55. The layer takes bits
        // 48 to 62, the order 32 to 47 and the inverted depth 8 to 31, so the farthest item gets 0
        // there and is drawn first.
        item.sortKey = (std::uint64_t{1} << 63) | (layer << 48) | (order << 32) | ((0xffffffu - depth) << 8);
    }
    // Items with equal keys keep the order in which they were appended.
    std::stable_sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) { return a.sortKey < b.sortKey; });
}

}  // namespace engine
