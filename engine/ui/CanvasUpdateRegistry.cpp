/*
 * Collects elements that asked for a rebuild and runs them once per frame from the player's Layout
 * hook. Each queue is a vector for order plus a set for membership, and both must be changed
 * together. Elements are held by id, not by pointer, so they may be destroyed while queued.
 * Layouts run before graphics, so a graphic queued by a layout change is still rebuilt in the same
 * update.
 */
#include "engine/ui/CanvasUpdateRegistry.hpp"

#include "engine/core/Component.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/ProcessStores.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Canvas.hpp"

#include <algorithm>

namespace engine {

namespace {

// Looks the element up anew at each use, because an earlier rebuild in the same pass may have
// destroyed it; null means skip.
CanvasElement* ElementOf(InstanceId id) {
    auto* component = dynamic_cast<Component*>(ObjectRegistry::Find(id));
    return component ? dynamic_cast<CanvasElement*>(component) : nullptr;
}

// Counts the ancestors: 0 for a root, 2 for a grandchild.
int Depth(Transform& transform) {
    int depth = 0;
    for (Transform* t = transform.Parent(); t; t = t->Parent()) ++depth;
    return depth;
}

}  // namespace

CanvasUpdateRegistry& CanvasUpdateRegistry::Instance() {
    static CanvasUpdateRegistry* registry = [] {
        auto* made = new CanvasUpdateRegistry();  // lives for the process, like the other stores
        ProcessStores::Register(ProcessStores::Stage::Holders, "ui rebuilds", [made] { made->Clear(); });
        return made;
    }();
    return *registry;
}

// Resetting the hook slot lets HookToPlayer attach again when a later player exists.
void CanvasUpdateRegistry::Clear() {
    hook_ = HookSlot();
    layoutQueue_.clear();
    layoutQueued_.clear();
    graphicQueue_.clear();
    graphicQueued_.clear();
    willRenderCanvases.Clear();
    counters_ = {};
}

// Does nothing while a hook is active or no player exists. Queue calls it on each request, so
// elements queued before the player exists are picked up once a later request or call finds one.
void CanvasUpdateRegistry::HookToPlayer() {
    if (hook_.Active() || !Player::Exists()) return;
    hook_ = Player::Current().AddHook(FramePhase::Layout, hook_order::kDefault, [this] { PerformUpdate(); });
}

bool CanvasUpdateRegistry::Queue(std::vector<InstanceId>& queue, std::unordered_set<InstanceId>& queued,
                                 Component& element) {
    if (!dynamic_cast<CanvasElement*>(&element)) return false;
    HookToPlayer();
    // The set decides: a second request for the same id fails to insert and the vector stays free
    // of duplicates.
    if (!queued.insert(element.GetInstanceId()).second) return false;
    queue.push_back(element.GetInstanceId());
    return true;
}

bool CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(Component& element) {
    auto& self = Instance();
    // The layout pass clears its queue at the end, so a request accepted now would be lost; it is
    // refused with a warning instead.
    if (self.rebuildingLayout_) {
        Log::Warning("UI: " + element.GetSceneObject().Name() + " asked for a layout rebuild during the layout pass");
        return false;
    }
    return self.Queue(self.layoutQueue_, self.layoutQueued_, element);
}

bool CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(Component& element) {
    auto& self = Instance();
    if (self.rebuildingGraphics_) {
        Log::Warning("UI: " + element.GetSceneObject().Name() + " asked for a graphic rebuild during the graphic pass");
        return false;
    }
    return self.Queue(self.graphicQueue_, self.graphicQueued_, element);
}

void CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(const Component& element) {
    auto& self = Instance();
    const InstanceId id = element.GetInstanceId();
    // Leave the id in the queue while it runs; a gone element is skipped there.
    if (self.layoutQueued_.erase(id) && !self.rebuildingLayout_) std::erase(self.layoutQueue_, id);
    if (self.graphicQueued_.erase(id) && !self.rebuildingGraphics_) std::erase(self.graphicQueue_, id);
}

// Order matters: canvases take their size first, and listeners run between the passes, so graphics
// they dirty are drawn this frame while layouts they dirty wait for the next.
void CanvasUpdateRegistry::PerformUpdate() {
    Canvas::UpdateRootCanvases();
    if (willRenderCanvases.Count() == 0 && !HasPendingWork()) return;
    ++counters_.updates;
    RunLayout();
    willRenderCanvases.Invoke();
    RunGraphics();
}

void CanvasUpdateRegistry::RunLayout() {
    if (layoutQueue_.empty()) return;
    // A copy of the work with each depth taken once, so sorting does not walk the parents again.
    std::vector<std::pair<int, InstanceId>> order;
    for (InstanceId id : layoutQueue_) {
        if (!layoutQueued_.contains(id)) continue;
        if (CanvasElement* element = ElementOf(id)) order.emplace_back(Depth(element->ElementTransform()), id);
    }
    // Stable, so elements of equal depth keep the order in which they were queued.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    rebuildingLayout_ = true;
    // Each phase finishes for all elements before the next one starts.
    for (auto phase : {CanvasUpdate::Prelayout, CanvasUpdate::Layout, CanvasUpdate::PostLayout}) {
        for (const auto& [depth, id] : order) {
            if (CanvasElement* element = ElementOf(id)) {
                element->Rebuild(phase);
                if (phase == CanvasUpdate::Layout) ++counters_.layoutRebuilds;
            }
        }
    }
    for (const auto& [depth, id] : order) {
        if (CanvasElement* element = ElementOf(id)) element->LayoutComplete();
    }
    layoutQueue_.clear();
    layoutQueued_.clear();
    rebuildingLayout_ = false;
}

void CanvasUpdateRegistry::RunGraphics() {
    if (graphicQueue_.empty()) return;
    rebuildingGraphics_ = true;
    // Moved to a local so that nothing done by a rebuild can change the vector being walked.
    const std::vector<InstanceId> queue = std::move(graphicQueue_);
    graphicQueue_.clear();
    for (auto phase : {CanvasUpdate::PreRender, CanvasUpdate::LatePreRender}) {
        for (InstanceId id : queue) {
            // An element unregistered by an earlier rebuild has left the set and is skipped here.
            if (!graphicQueued_.contains(id)) continue;
            if (CanvasElement* element = ElementOf(id)) {
                element->Rebuild(phase);
                if (phase == CanvasUpdate::PreRender) ++counters_.graphicRebuilds;
            }
        }
    }
    for (InstanceId id : queue) {
        if (CanvasElement* element = ElementOf(id)) element->GraphicUpdateComplete();
    }
    graphicQueued_.clear();
    rebuildingGraphics_ = false;
}

}  // namespace engine
