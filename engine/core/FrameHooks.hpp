#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

// The points of a frame where other engine modules plug in, in frame order.
enum class FramePhase {
    Messages,      // queued callback messages and finished transfers
    Input,
    PhysicsWorld,  // once per fixed step, after physics-step behaviours and fixed-step routines
    Contacts,      // once per fixed step, after the world step
    Tweens,
    Layout,        // UI layout and canvas pre-render
    Draw,
};

// Orders of the engine's own hooks within a phase. Lower runs first; equal orders run in the
// order they were added.
namespace hook_order {
inline constexpr int kLogFrame = -1000;        // Messages: stamps the frame on log lines
inline constexpr int kNativeCallbacks = -100;  // Messages: the device's answers first
inline constexpr int kTransfers = 0;           // Messages: finished HTTP transfers
inline constexpr int kDefault = 0;
}  // namespace hook_order

// The hooks of one player, by phase and order. Changes made while hooks run never disturb the
// run: a removed hook is marked and skipped (its function lives until the run ends, so nothing
// it captured is freed under it), and an added one waits for its phase's next run.
class FrameHooks {
public:
    using Id = std::uint64_t;

    Id Add(FramePhase phase, int order, std::function<void()> run);
    void Remove(Id id);

    // Calls `call(run)` for every live hook of the phase, in order.
    template <class Call>
    void Run(FramePhase phase, Call&& call) {
        RunScope scope(*this);
        auto& hooks = phases_[static_cast<std::size_t>(phase)];
        // No hook is inserted or erased while a run is on, so the list stays put.
        for (std::size_t i = 0; i < hooks.size(); ++i) {
            if (!hooks[i].removed) call(hooks[i].run);
        }
    }

private:
    struct Hook {
        Id id;
        FramePhase phase;
        int order;
        std::function<void()> run;
        bool removed = false;
    };

    class RunScope {
    public:
        explicit RunScope(FrameHooks& hooks) : hooks_(hooks) { ++hooks_.running_; }
        ~RunScope() {
            if (--hooks_.running_ == 0) hooks_.Settle();
        }
        RunScope(const RunScope&) = delete;
        RunScope& operator=(const RunScope&) = delete;

    private:
        FrameHooks& hooks_;
    };

    static constexpr std::size_t kPhaseCount = static_cast<std::size_t>(FramePhase::Draw) + 1;

    void Insert(Hook hook);
    void Settle();

    std::array<std::vector<Hook>, kPhaseCount> phases_;
    std::vector<Hook> added_;  // added during a run, inserted when it ends
    Id nextId_ = 1;
    int running_ = 0;
    bool marked_ = false;
};

}  // namespace engine
