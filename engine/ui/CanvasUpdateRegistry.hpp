#pragma once

#include "engine/core/Event.hpp"
#include "engine/core/HookSlot.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/CanvasElement.hpp"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace engine {

class Component;

// Queues of what must be rebuilt before the frame is drawn, run once per frame in the
// player's Layout phase: root canvases follow the screen, then the queued layouts (parents
// first: prelayout, layout, post-layout), then the queued graphics (pre-render, late
// pre-render). An element queued twice is rebuilt once; nothing queued means no rebuild work.
class CanvasUpdateRegistry {
public:
    struct Counters {
        std::uint64_t layoutRebuilds = 0;   // layout elements rebuilt
        std::uint64_t graphicRebuilds = 0;  // graphics rebuilt
        std::uint64_t updates = 0;          // frames that had anything to rebuild
    };

    static CanvasUpdateRegistry& Instance();

    // `element` must also be a CanvasElement. True when newly queued.
    static bool RegisterCanvasElementForLayoutRebuild(Component& element);
    static bool RegisterCanvasElementForGraphicRebuild(Component& element);
    static void UnRegisterCanvasElementForRebuild(const Component& element);
    static bool IsRebuildingLayout() { return Instance().rebuildingLayout_; }
    static bool IsRebuildingGraphics() { return Instance().rebuildingGraphics_; }

    // Runs the queues now (the Layout hook calls it).
    void PerformUpdate();
    // Hooks into the current player's Layout phase, once per player.
    void HookToPlayer();

    // Raised every frame before the graphics are rebuilt, while anyone listens.
    Event<> willRenderCanvases;

    const Counters& GetCounters() const { return counters_; }
    bool HasPendingWork() const { return !layoutQueue_.empty() || !graphicQueue_.empty(); }

private:
    CanvasUpdateRegistry() = default;
    void Clear();
    bool Queue(std::vector<InstanceId>& queue, std::unordered_set<InstanceId>& queued, Component& element);
    void RunLayout();
    void RunGraphics();

    HookSlot hook_;
    std::vector<InstanceId> layoutQueue_;
    std::unordered_set<InstanceId> layoutQueued_;
    std::vector<InstanceId> graphicQueue_;
    std::unordered_set<InstanceId> graphicQueued_;
    bool rebuildingLayout_ = false;
    bool rebuildingGraphics_ = false;
    Counters counters_;
};

}  // namespace engine
