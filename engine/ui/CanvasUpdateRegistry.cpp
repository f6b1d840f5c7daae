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

int Depth(Transform& transform) {
    int depth = 0;
    for (Transform* t = transform.Parent(); t; t = t->Parent()) ++depth;
    return depth;
}

}  // namespace

CanvasElement* CanvasUpdateRegistry::Entry::Live() const { return ObjectRegistry::Find(id) ? element : nullptr; }

CanvasUpdateRegistry& CanvasUpdateRegistry::Instance() {
    static CanvasUpdateRegistry* registry = [] {
        auto* made = new CanvasUpdateRegistry();  // lives for the process, like the other stores
        ProcessStores::Register(ProcessStores::Stage::Holders, "ui rebuilds", [made] { made->Clear(); });
        return made;
    }();
    return *registry;
}

void CanvasUpdateRegistry::Clear() {
    hook_ = HookSlot();
    layoutQueue_.clear();
    layoutQueued_.clear();
    graphicQueue_.clear();
    graphicQueued_.clear();
    willRenderCanvases.Clear();
    counters_ = {};
}

void CanvasUpdateRegistry::HookToPlayer() {
    if (hook_.Active() || !Player::Exists()) return;
    hook_ = Player::Current().AddHook(FramePhase::Layout, hook_order::kDefault, [this] { PerformUpdate(); });
}

bool CanvasUpdateRegistry::Queue(std::vector<Entry>& queue, std::unordered_set<InstanceId>& queued, Component& element) {
    HookToPlayer();
    if (queued.contains(element.GetInstanceId())) return false;
    auto* canvasElement = dynamic_cast<CanvasElement*>(&element);
    if (!canvasElement) return false;
    queued.insert(element.GetInstanceId());
    queue.push_back(Entry{element.GetInstanceId(), canvasElement});
    return true;
}

bool CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(Component& element) {
    auto& self = Instance();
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
    const auto same = [id](const Entry& entry) { return entry.id == id; };
    if (self.layoutQueued_.erase(id) && !self.rebuildingLayout_) std::erase_if(self.layoutQueue_, same);
    if (self.graphicQueued_.erase(id) && !self.rebuildingGraphics_) std::erase_if(self.graphicQueue_, same);
}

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
    std::vector<std::pair<int, Entry>> order;
    for (const Entry& entry : layoutQueue_) {
        if (!layoutQueued_.contains(entry.id)) continue;
        if (CanvasElement* element = entry.Live()) order.emplace_back(Depth(element->ElementTransform()), entry);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    rebuildingLayout_ = true;
    for (auto phase : {CanvasUpdate::Prelayout, CanvasUpdate::Layout, CanvasUpdate::PostLayout}) {
        for (const auto& [depth, entry] : order) {
            if (CanvasElement* element = entry.Live()) {
                element->Rebuild(phase);
                if (phase == CanvasUpdate::Layout) ++counters_.layoutRebuilds;
            }
        }
    }
    for (const auto& [depth, entry] : order) {
        if (CanvasElement* element = entry.Live()) element->LayoutComplete();
    }
    layoutQueue_.clear();
    layoutQueued_.clear();
    rebuildingLayout_ = false;
}

void CanvasUpdateRegistry::RunGraphics() {
    if (graphicQueue_.empty()) return;
    rebuildingGraphics_ = true;
    const std::vector<Entry> queue = std::move(graphicQueue_);
    graphicQueue_.clear();
    for (auto phase : {CanvasUpdate::PreRender, CanvasUpdate::LatePreRender}) {
        for (const Entry& entry : queue) {
            if (!graphicQueued_.contains(entry.id)) continue;
            if (CanvasElement* element = entry.Live()) {
                element->Rebuild(phase);
                if (phase == CanvasUpdate::PreRender) ++counters_.graphicRebuilds;
            }
        }
    }
    for (const Entry& entry : queue) {
        if (CanvasElement* element = entry.Live()) element->GraphicUpdateComplete();
    }
    graphicQueued_.clear();
    rebuildingGraphics_ = false;
}

}  // namespace engine
