/*
 * Runs the frame and owns the end of objects. Step moves the clock, then goes through notices,
 * hooks, fixed steps, start steps, behaviours and routines in a set order, and leaves queued
 * destroys and scene loads to the end. Behaviours sit in a slot array that may hold nulls until
 * CompactBehaviours closes the gaps. Start steps and deferred destroys are queued as ids and
 * looked up in ObjectRegistry when their turn comes, so an object that died in between is passed
 * over. The free functions at the bottom forward to the current Player.
 */
#include "engine/core/Player.hpp"

#include "engine/core/ApplicationNotices.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/DebugLines.hpp"
#include "engine/core/GuardedCall.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/ProcessStores.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace engine {

namespace {

Player* g_current = nullptr;

// The object and its descendants, parents before children.
std::vector<SceneObject*> Subtree(SceneObject& root) {
    // The vector is both result and work queue, walked by index because push_back may move its
    // storage. DestroyImmediate relies on the order: read backwards, it gives each child before
    // its parent.
    std::vector<SceneObject*> tree{&root};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        for (auto* child : tree[i]->GetTransform().Children()) tree.push_back(&child->GetSceneObject());
    }
    return tree;
}

}  // namespace

Player::Player() : scenes_(std::make_unique<SceneManager>()), hooks_(std::make_shared<FrameHooks>()) {
    // When this throws, the destructor does not run, so g_current still points at the first
    // Player.
    if (g_current) throw std::logic_error("only one Player may exist at a time");
    g_current = this;
    ApplicationNotices::ClaimMainThread();
}

Player::~Player() {
    // Routines are stopped again after DestroyAll to catch those started by code that ran during
    // it. g_current is cleared only once the scenes are gone, so that code can still call Current.
    routines_.StopAll();
    scenes_->DestroyAll();
    routines_.StopAll();
    scenes_.reset();
    g_current = nullptr;
    ApplicationNotices::Reset();
    DebugLines::Clear();
    // Nothing in a scene uses an asset any more, and what the player owns is still here.
    ProcessStores::ReleaseAll();
}

Player& Player::Current() {
    if (!g_current) throw std::logic_error("no Player exists");
    return *g_current;
}

bool Player::Exists() { return g_current != nullptr; }

template <class Fn>
void Player::ForEachRunningBehaviour(Fn step) {
    // Behaviours added during the walk wait for the next frame; removed ones leave null slots.
    const auto count = behaviours_.size();
    // Goes by index because a step may register behaviours and make the vector grow. Slots keep
    // their positions during the walk, as Step compacts them only at its end.
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* behaviour = behaviours_[i];
        if (behaviour && behaviour->running_ && behaviour->started_) step(*behaviour);
    }
}

// The order matters to callers: fixed steps come before start steps, so a new behaviour gets its
// first OnPhysicsStep in the frame after its OnStartStep at the earliest.
void Player::Step(double dt) {
    AdvanceClock(dt);
    ApplicationNotices::DeliverPending();
    RunHooks(FramePhase::Messages);
    RunHooks(FramePhase::Input);
    RunFixedSteps();
    RunStartSteps();
    ForEachRunningBehaviour([](Behaviour& b) { GuardedCall("OnFrameStep", b, [&] { b.OnFrameStep(); }); });
    routines_.RunFrame(clock_);
    RunHooks(FramePhase::Tweens);
    ForEachRunningBehaviour([](Behaviour& b) { GuardedCall("OnLateStep", b, [&] { b.OnLateStep(); }); });
    RunHooks(FramePhase::Layout);
    RunHooks(FramePhase::Draw);
    routines_.RunEndOfFrame(clock_);
    DebugLines::Expire(clock_.time);
    // Timed destroys that are due join the queue first and so go in this same frame. The second
    // flush takes what the scene loads queued, before the slots are compacted.
    QueueDueDestroys();
    FlushDestroyQueue();
    scenes_->ProcessPendingLoads();
    FlushDestroyQueue();
    CompactBehaviours();
}

void Player::AdvanceClock(double dt) {
    dt = std::max(0.0, dt);
    clock_.unscaledDeltaTime = dt;
    // The cap comes before the scale. With dt 0.5, a maximum of 0.1 and a timeScale of 2,
    // deltaTime is 0.2 while unscaledDeltaTime stays 0.5. A negative dt counts as zero, yet the
    // frame is still counted.
    clock_.deltaTime = std::min(dt, clock_.maximumDeltaTime) * clock_.timeScale;
    clock_.time += clock_.deltaTime;
    clock_.unscaledTime += dt;
    ++clock_.frameCount;
}

void Player::RunHooks(FramePhase phase) {
    hooks_->Run(phase, [](const std::function<void()>& run) { GuardedCall("Frame hook", run); });
}

void Player::RunFixedSteps() {
    // A step of zero or less would never use up the accumulator, and the loop below would not end.
    if (clock_.fixedTimeStep <= 0.0) return;
    // What is left over carries into the next frame: with a step of 0.02 and a deltaTime of 0.05,
    // two steps run and about 0.01 remains.
    fixedAccumulator_ += clock_.deltaTime;
    const double frameDelta = clock_.deltaTime;
    // A small tolerance keeps 0.02 s frames from drifting into skipped steps.
    while (fixedAccumulator_ + 1e-9 >= clock_.fixedTimeStep) {
        fixedAccumulator_ -= clock_.fixedTimeStep;
        ++clock_.fixedStepCount;
        clock_.fixedTime += clock_.fixedTimeStep;
        clock_.inFixedStep = true;
        // Callbacks that read deltaTime see the fixed step here; the frame's value is put back
        // after each round for the phases that follow.
        clock_.deltaTime = clock_.fixedTimeStep;
        ForEachRunningBehaviour([](Behaviour& b) { GuardedCall("OnPhysicsStep", b, [&] { b.OnPhysicsStep(); }); });
        routines_.RunFixedStep(clock_);
        RunHooks(FramePhase::PhysicsWorld);
        RunHooks(FramePhase::Contacts);
        clock_.inFixedStep = false;
        clock_.deltaTime = frameDelta;
    }
}

void Player::RunStartSteps() {
    // Behaviours created by a start step get theirs in the same phase.
    for (int round = 0; round < 16 && !pendingStarts_.empty(); ++round) {
        // The list is moved out first, so QueueStart can add to pendingStarts_ while this batch
        // runs. After 16 rounds the remainder waits for the next frame, which keeps behaviours
        // that go on creating others from holding up this one.
        auto pending = std::move(pendingStarts_);
        pendingStarts_.clear();
        for (auto id : pending) {
            auto* behaviour = dynamic_cast<Behaviour*>(ObjectRegistry::Find(id));
            // An entry skipped here is not kept: a behaviour that is not running now needs another
            // QueueStart to get its start step.
            if (!behaviour || behaviour->started_ || !behaviour->running_) continue;
            // Set before the call, so a second entry for the same behaviour does not start it
            // twice.
            behaviour->started_ = true;
            GuardedCall("OnStartStep", *behaviour, [&] { behaviour->OnStartStep(); });
        }
    }
}

void Player::CompactBehaviours() {
    if (!behaviourRemoved_) return;
    behaviourRemoved_ = false;
    std::erase(behaviours_, nullptr);
    // UnregisterBehaviour finds its entry through slot_, so the numbers must follow the entries
    // that moved up.
    for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->slot_ = i;
}

HookSlot Player::AddHook(FramePhase phase, int order, std::function<void()> hook) {
    return HookSlot(hooks_, hooks_->Add(phase, order, std::move(hook)));
}

void Player::Destroy(SceneObject& object) {
    // The pending flag keeps an object from being queued twice, however often its destroy is asked
    // for.
    if (object.destroyPending_) return;
    object.destroyPending_ = true;
    destroyQueue_.push_back(object.GetInstanceId());
}

void Player::Destroy(Component& component) {
    if (component.destroyPending_) return;
    component.destroyPending_ = true;
    destroyQueue_.push_back(component.GetInstanceId());
}

void Player::Destroy(SceneObject& object, double delaySeconds) { DestroyLater(object, delaySeconds); }
void Player::Destroy(Component& component, double delaySeconds) { DestroyLater(component, delaySeconds); }

void Player::DestroyLater(Object& object, double delaySeconds) {
    // Written as a negation so that NaN, too, means destroy at the end of this frame and not a due
    // time that never arrives.
    if (!(delaySeconds > 0.0)) {
        if (auto* sceneObject = dynamic_cast<SceneObject*>(&object)) return Destroy(*sceneObject);
        if (auto* component = dynamic_cast<Component*>(&object)) return Destroy(*component);
        return;
    }
    // The due time is in scaled time, so the delay stands still while timeScale is 0.
    timedDestroys_.push_back(TimedDestroy{object.GetInstanceId(), clock_.time + delaySeconds});
}

void Player::QueueDueDestroys() {
    // A hair of tolerance: 30 frames of 1/60 s should reach a delay of 0.5 s.
    const double now = clock_.time + 1e-9;
    std::vector<InstanceId> due;
    std::erase_if(timedDestroys_, [&](const TimedDestroy& timed) {
        if (timed.due > now) return false;
        due.push_back(timed.id);
        return true;
    });
    for (auto id : due) {
        Object* object = ObjectRegistry::Find(id);
        if (auto* sceneObject = dynamic_cast<SceneObject*>(object)) {
            Destroy(*sceneObject);
        } else if (auto* component = dynamic_cast<Component*>(object)) {
            Destroy(*component);
        }
    }
}

void Player::DestroyImmediate(SceneObject& object) {
    if (object.beingDestroyed_) return;
    auto tree = Subtree(object);
    // First everything goes inactive (disabled steps), then every component hears of its end.
    std::vector<bool> wasActive;
    // Recorded for the whole tree before any callback runs, since callbacks may change what
    // ActiveInHierarchy answers for nodes further on.
    for (auto* node : tree) wasActive.push_back(node->ActiveInHierarchy());
    // Marks every node before the first callback, so a DestroyImmediate on any of them from inside
    // a callback returns at once.
    for (auto* node : tree) node->beingDestroyed_ = true;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        if (!wasActive[i]) continue;
        auto& components = tree[i]->components_;
        // Reads the size anew each turn, so a component added by a callback is reached as well.
        for (std::size_t c = 0; c < components.size(); ++c) components[c]->HandleActiveInHierarchyChanged(false);
    }
    for (auto* node : tree) {
        auto& components = node->components_;
        for (std::size_t c = 0; c < components.size(); ++c) components[c]->HandleDestroy();
    }
    // Takes the root out of its parent's children before anything is freed.
    object.GetTransform().SetParent(nullptr, false);
    // Leaves first, so no transform outlives its parent.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        SceneObject* node = *it;
        if (Scene* scene = node->GetScene()) {
            auto owned = scene->Release(*node);
            owned.reset();
        }
    }
}

void Player::DestroyImmediate(Component& component) { component.GetSceneObject().RemoveComponentNow(component); }

void Player::FlushDestroyQueue() {
    for (int round = 0; round < 16 && !destroyQueue_.empty(); ++round) {
        // Moved out so that callbacks can queue more destroys, which the next round takes; after
        // 16 rounds the rest stays for the next flush. A component whose object went earlier in
        // the batch is no longer found, and its id does nothing.
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto id : queue) {
            Object* object = ObjectRegistry::Find(id);
            if (auto* sceneObject = dynamic_cast<SceneObject*>(object)) {
                DestroyImmediate(*sceneObject);
            } else if (auto* component = dynamic_cast<Component*>(object)) {
                DestroyImmediate(*component);
            }
        }
    }
}

void Player::SetApplicationFocus(bool focused) {
    ForEachRunningBehaviour([focused](Behaviour& b) { GuardedCall("OnApplicationFocus", b, [&] { b.OnApplicationFocus(focused); }); });
}

void Player::SetApplicationPause(bool paused) {
    ForEachRunningBehaviour([paused](Behaviour& b) { GuardedCall("OnApplicationPause", b, [&] { b.OnApplicationPause(paused); }); });
}

std::size_t Player::BehaviourCount() const {
    return static_cast<std::size_t>(std::count_if(behaviours_.begin(), behaviours_.end(), [](auto* b) { return b; }));
}

void Player::RegisterBehaviour(Behaviour& behaviour) {
    // A slot_ of -1 marks a behaviour as unregistered; any other value means it is listed already,
    // and a second entry would give it each step twice.
    if (behaviour.slot_ != static_cast<std::size_t>(-1)) return;
    behaviour.slot_ = behaviours_.size();
    behaviours_.push_back(&behaviour);
}

void Player::UnregisterBehaviour(Behaviour& behaviour) {
    if (behaviour.slot_ < behaviours_.size() && behaviours_[behaviour.slot_] == &behaviour) {
        // The slot is emptied, not erased, because a walk may be under way and erasing would shift
        // later behaviours past its index.
        behaviours_[behaviour.slot_] = nullptr;
        behaviourRemoved_ = true;
    }
    behaviour.slot_ = static_cast<std::size_t>(-1);
}

void Player::QueueStart(Behaviour& behaviour) { pendingStarts_.push_back(behaviour.GetInstanceId()); }

void Destroy(SceneObject& object) { Player::Current().Destroy(object); }
void Destroy(Component& component) { Player::Current().Destroy(component); }
void Destroy(SceneObject& object, double delaySeconds) { Player::Current().Destroy(object, delaySeconds); }
void Destroy(Component& component, double delaySeconds) { Player::Current().Destroy(component, delaySeconds); }
void DestroyImmediate(SceneObject& object) { Player::Current().DestroyImmediate(object); }
void DestroyImmediate(Component& component) { Player::Current().DestroyImmediate(component); }
void KeepAcrossScenes(SceneObject& object) { Player::Current().Scenes().KeepAcrossScenes(object); }

}  // namespace engine
