/*
 * Passes on and releases ownership of a frame hook, leaving a moved-from slot with id 0 so that
 * only one slot removes the hook.
 */
#include "engine/core/HookSlot.hpp"

#include <utility>

namespace engine {

HookSlot::HookSlot(HookSlot&& other) noexcept
    : hooks_(std::move(other.hooks_)), id_(std::exchange(other.id_, 0)) {}

HookSlot& HookSlot::operator=(HookSlot&& other) noexcept {
    if (this != &other) {
        Reset();
        hooks_ = std::move(other.hooks_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void HookSlot::Reset() {
    // Both members are emptied before Remove runs, so a second Reset finds nothing to do.
    const auto id = std::exchange(id_, 0);
    auto hooks = std::exchange(hooks_, {}).lock();
    if (hooks && id != 0) hooks->Remove(id);
}

}  // namespace engine
