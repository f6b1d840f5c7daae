/*
 * Owns the running tweens and steps them once a frame through a hook on the current player. While
 * a step is under way, new tweens go to a second list and kills only mark, so the list being
 * walked does not grow or shift. Settle then drops the empty and marked slots and takes the new
 * tweens in. A tween handed to a sequence leaves a null slot, which every walk has to skip.
 */
#include "engine/tween/TweenRunner.hpp"

#include "engine/core/Player.hpp"
#include "engine/core/ProcessStores.hpp"

#include <algorithm>

namespace engine {

TweenRunner& TweenRunner::Instance() {
    static TweenRunner* runner = [] {
        auto* made = new TweenRunner();  // lives for the process, like the other stores
        ProcessStores::Register(ProcessStores::Stage::Holders, "tweens", [made] { made->Clear(); });
        return made;
    }();
    return *runner;
}

void TweenRunner::HookToPlayer() {
    // Without a player the tween is kept all the same, and the next Add tries to hook again.
    if (hook_.Active() || !Player::Exists()) return;
    Player& player = Player::Current();
    hook_ = player.AddHook(FramePhase::Tweens, hook_order::kDefault, [this, &player] {
        const FrameClock& clock = player.Clock();
        Update(clock.deltaTime, clock.unscaledDeltaTime);
    });
}

Tween& TweenRunner::Add(std::unique_ptr<Tween> tween) {
    HookToPlayer();
    // Taken before the move; it refers to the tween itself, which stays in place when the list
    // grows.
    Tween& added = *tween;
    (running_ ? added_ : tweens_).push_back(std::move(tween));
    return added;
}

std::unique_ptr<Tween> TweenRunner::Release(const Tween& tween) {
    for (auto* list : {&tweens_, &added_}) {
        for (auto& slot : *list) {
            if (slot.get() == &tween) return std::move(slot);  // a null slot is compacted later
        }
    }
    return nullptr;
}

// Marks each match in both lists and returns how many there were; completions run inside this
// call, not in the next frame.
template <class Match>
std::size_t TweenRunner::KillWhere(Match match, bool complete) {
    std::size_t killed = 0;
    for (auto* list : {&tweens_, &added_}) {
        // By index: a completion may add tweens to the list being walked.
        for (std::size_t i = 0; i < list->size(); ++i) {
            Tween* tween = (*list)[i].get();
            if (!tween || tween->IsKilled() || !match(*tween)) continue;
            tween->MarkKilled();
            if (complete) tween->Complete();
            ++killed;
        }
    }
    // During a run the marked tweens stay allocated, as one of them may be the caller; Update
    // settles them afterwards.
    if (!running_) Settle();
    return killed;
}

std::size_t TweenRunner::Kill(InstanceId target, bool complete) {
    // Every tween without an owner carries kNoInstance, sequences included, so a match on it would
    // end them all.
    if (target == kNoInstance) return 0;
    return KillWhere([target](const Tween& t) { return t.TargetId() == target; }, complete);
}

std::size_t TweenRunner::KillTween(Tween::TweenId id, bool complete) {
    return KillWhere([id](const Tween& t) { return t.Id() == id; }, complete);
}

std::size_t TweenRunner::KillAll(bool complete) {
    return KillWhere([](const Tween&) { return true; }, complete);
}

// Looks through both lists, so a tween made during the current run is found before its first step.
Tween* TweenRunner::Find(Tween::TweenId id) {
    for (auto* list : {&tweens_, &added_}) {
        for (auto& tween : *list) {
            if (tween && tween->Id() == id && !tween->IsKilled()) return tween.get();
        }
    }
    return nullptr;
}

bool TweenRunner::IsRunning(Tween::TweenId id) const {
    for (const auto* list : {&tweens_, &added_}) {
        for (const auto& tween : *list) {
            if (tween && tween->Id() == id && !tween->IsKilled()) return true;
        }
    }
    return false;
}

std::size_t TweenRunner::RunningCount() const {
    std::size_t count = 0;
    for (const auto* list : {&tweens_, &added_}) {
        count += static_cast<std::size_t>(
            std::count_if(list->begin(), list->end(), [](const auto& t) { return t && !t->IsKilled(); }));
    }
    return count;
}

void TweenRunner::Update(double deltaTime, double unscaledDeltaTime) {
    running_ = true;
    // Targets are looked up only when some object may have gone: since the last run, or in
    // this one once outside code ran.
    bool checkTargets = losses_.SomeMayHaveGone();
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween* tween = tweens_[i].get();
        if (!tween || tween->IsKilled()) continue;
        const auto status = tween->Advance(tween->UsesUnscaledTime() ? unscaledDeltaTime : deltaTime, checkTargets);
        // Completed and TargetGone both end the tween; its completion, if due, has already run
        // inside Advance.
        if (status != Tween::Status::Running) tween->MarkKilled();
        // Stays true for the rest of the run: if the third tween has an on-update, the fourth and
        // later ones look up their targets.
        checkTargets = checkTargets || tween->RunsOutsideCode();
    }
    running_ = false;
    Settle();
}

void TweenRunner::Settle() {
    std::erase_if(tweens_, [](const auto& t) { return !t || t->IsKilled(); });
    // Killed tweens are not moved over, so the clear below frees them.
    for (auto& tween : added_) {
        if (tween && !tween->IsKilled()) tweens_.push_back(std::move(tween));
    }
    added_.clear();
}

void TweenRunner::Clear() {
    // Moved out first: a tween's end may free what a callback of another one holds.
    auto tweens = std::move(tweens_);
    auto added = std::move(added_);
    tweens_.clear();
    added_.clear();
    // The hook's lambda refers to this player, so it goes along with the tweens.
    hook_.Reset();
}

}  // namespace engine
