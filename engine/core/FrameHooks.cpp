/*
 * Keeps each phase's hooks sorted by order and puts off changes asked for during a run: additions
 * wait in a side list and removals are only marked, until the outermost run ends and Settle
 * applies both.
 */
#include "engine/core/FrameHooks.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace engine {

FrameHooks::Id FrameHooks::Add(FramePhase phase, int order, std::function<void()> run) {
    // An empty std::function would throw when the phase calls it, so it is refused here, where the
    // caller can still be found.
    if (!run) throw std::invalid_argument("a frame hook needs a function to run");
    Hook hook{nextId_++, phase, order, std::move(run)};
    const Id id = hook.id;
    // running_ counts runs of any phase, so a hook for a phase that is not running waits as well.
    if (running_ > 0) {
        added_.push_back(std::move(hook));
    } else {
        Insert(std::move(hook));
    }
    return id;
}

void FrameHooks::Insert(Hook hook) {
    auto& hooks = phases_[static_cast<std::size_t>(hook.phase)];
    // upper_bound lands behind equal orders: a new 0 among -100, 0, 5 goes just before the 5.
    auto at = std::upper_bound(hooks.begin(), hooks.end(), hook.order,
                               [](int order, const Hook& other) { return order < other.order; });
    hooks.insert(at, std::move(hook));
}

void FrameHooks::Remove(Id id) {
    // Freed last, once the lists are whole again: what it captured may remove hooks of its own.
    std::function<void()> dropped;
    auto matches = [id](const Hook& hook) { return hook.id == id && !hook.removed; };
    for (auto& hooks : phases_) {
        auto it = std::find_if(hooks.begin(), hooks.end(), matches);
        if (it == hooks.end()) continue;
        if (running_ > 0) {
            it->removed = true;
            marked_ = true;
        } else {
            dropped = std::move(it->run);
            hooks.erase(it);
        }
        return;
    }
    // A hook added during the current run is in no phase list yet; no run walks added_, so it can
    // be erased at once.
    auto it = std::find_if(added_.begin(), added_.end(), matches);
    if (it == added_.end()) return;
    dropped = std::move(it->run);
    added_.erase(it);
}

void FrameHooks::Settle() {
    // Declared first and so destroyed last, after the additions are in: a captured object whose
    // destructor calls Remove then finds whole lists.
    std::vector<std::function<void()>> dropped;
    if (marked_) {
        marked_ = false;
        for (auto& hooks : phases_) {
            for (auto& hook : hooks) {
                if (hook.removed) dropped.push_back(std::move(hook.run));
            }
            std::erase_if(hooks, [](const Hook& hook) { return hook.removed; });
        }
    }
    auto added = std::move(added_);
    added_.clear();
    for (auto& hook : added) Insert(std::move(hook));
}

}  // namespace engine
