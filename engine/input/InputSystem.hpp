#pragma once

#include "engine/core/HookSlot.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/input/InputReplay.hpp"
#include "engine/input/InputState.hpp"

#include <cstddef>
#include <vector>

namespace engine {

// Feeds the input state in the frame's Input phase: first this frame's edges are cleared,
// then the events queued since the last frame (by the host or a test) and the replay's events
// for this frame are applied, in that order. An event that does not fit is logged with what
// is wrong and skipped. It resets with the player's end. Main thread only.
class InputSystem {
public:
    static InputSystem& Instance();

    // Applied in the next Input phase.
    void Queue(InputEvent event);
    // Replays the entries at their frames (earlier frames than the current one at once).
    void Play(const InputReplay& replay);

    const InputState& State() const { return state_; }
    InputState& MutableState() { return state_; }
    std::size_t PendingReplayCount() const { return replay_.size() - nextReplay_; }

    // One run of the Input phase for that frame; the hook calls it.
    void RunFrame(std::uint64_t frame);
    void Clear();

private:
    InputSystem() = default;
    void HookToPlayer();
    void ApplyLogged(const InputEvent& event, std::uint64_t frame);

    InputState state_;
    std::vector<InputEvent> queued_;
    std::vector<InputReplay::Entry> replay_;
    std::size_t nextReplay_ = 0;
    HookSlot hook_;
};

}  // namespace engine
