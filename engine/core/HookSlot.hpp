#pragma once

#include "engine/core/FrameHooks.hpp"

#include <memory>

namespace engine {

// Owns one frame hook: the hook is removed when the slot is reset, reassigned or destroyed.
// The slot holds its player's hooks weakly, so a slot that outlives its player does nothing,
// and never touches another player's hooks (not even one built at the same address).
// Main thread only, like the hooks themselves.
class HookSlot {
public:
    HookSlot() = default;
    HookSlot(std::weak_ptr<FrameHooks> hooks, FrameHooks::Id id) : hooks_(std::move(hooks)), id_(id) {}
    ~HookSlot() { Reset(); }
    HookSlot(HookSlot&& other) noexcept;
    HookSlot& operator=(HookSlot&& other) noexcept;
    HookSlot(const HookSlot&) = delete;
    HookSlot& operator=(const HookSlot&) = delete;

    // Removes the hook now; during a run of its phase it is skipped from here on.
    void Reset();
    // Whether the slot holds a hook of a player that still exists.
    bool Active() const { return id_ != 0 && !hooks_.expired(); }

private:
    std::weak_ptr<FrameHooks> hooks_;
    FrameHooks::Id id_ = 0;
};

}  // namespace engine
