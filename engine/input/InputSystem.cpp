/*
 * Gathers events between frames and feeds them to the input state once per frame. Queue and Play
 * store work and try to hook RunFrame to the player; RunFrame does the applying.
 */
#include "engine/input/InputSystem.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/ProcessStores.hpp"

namespace engine {

InputSystem& InputSystem::Instance() {
    static InputSystem* system = [] {
        auto* made = new InputSystem();  // lives for the process, like the other stores
        ProcessStores::Register(ProcessStores::Stage::Holders, "input", [made] { made->Clear(); });
        return made;
    }();
    return *system;
}

void InputSystem::HookToPlayer() {
    // With no player yet, events wait in queued_ and the next Queue or Play tries to hook again.
    if (hook_.Active() || !Player::Exists()) return;
    Player& player = Player::Current();
    hook_ = player.AddHook(FramePhase::Input, hook_order::kDefault, [this, &player] { RunFrame(player.Clock().frameCount); });
}

void InputSystem::Queue(InputEvent event) {
    HookToPlayer();
    queued_.push_back(std::move(event));
}

void InputSystem::Play(const InputReplay& replay) {
    HookToPlayer();
    replay_ = replay.Entries();
    // A new replay replaces one still running and starts from its first entry.
    nextReplay_ = 0;
}

void InputSystem::ApplyLogged(const InputEvent& event, std::uint64_t frame) {
    std::string problem;
    if (!state_.Apply(event, problem)) {
        Log::Warning("Input: frame " + std::to_string(frame) + ": event skipped: " + problem);
    }
}

void InputSystem::RunFrame(std::uint64_t frame) {
    state_.BeginFrame();
    // Moved out first: nothing applied here queues more, but a log listener might.
    auto queued = std::move(queued_);
    queued_.clear();
    for (const InputEvent& event : queued) ApplyLogged(event, frame);
    // The loop stops at the first later entry, so entries must be in frame order. With frames 3, 5
    // and 9, a run at frame 5 applies the first two.
    while (nextReplay_ < replay_.size() && replay_[nextReplay_].frame <= frame) {
        ApplyLogged(replay_[nextReplay_].event, frame);
        ++nextReplay_;
    }
}

void InputSystem::Clear() {
    state_.Reset();
    queued_.clear();
    replay_.clear();
    nextReplay_ = 0;
    hook_.Reset();
}

}  // namespace engine
