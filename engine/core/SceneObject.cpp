/*
 * Builds and tears down a scene node and carries out its work: adding and removing owned
 * components, pushing active-state changes down the tree, and delivering messages by method name.
 * The constructor puts a transform at index 0 of the component list and keeps a raw pointer to it
 * in transform_; the two must keep naming the same transform. Adding a component, by type name or
 * by pointer, ends in Attach, which sets the owner before HandleCreate runs. Component callbacks
 * can call back into this object, so PropagateActive, SendMessage and RemoveComponentNow check
 * their state again after running one.
 */
#include "engine/core/SceneObject.hpp"

#include "engine/core/GuardedCall.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeRegistry.hpp"

#include <algorithm>
#include <array>
#include <exception>
#include <span>
#include <typeinfo>

namespace engine {

SceneObject& SceneObject::Create(std::string name) {
    return Player::Current().Scenes().ActiveScene().CreateObject(std::move(name));
}

SceneObject::SceneObject(std::string name, Scene* scene) : Object(std::move(name)), scene_(scene) {
    // Goes straight into the list: Attach would treat a Transform as a replacement for one that
    // does not exist yet. HandleCreate is not called here.
    auto transform = std::make_unique<Transform>();
    transform->owner_ = this;
    transform_ = transform.get();
    components_.push_back(std::move(transform));
}

SceneObject::~SceneObject() {
    // Non-transform components go first, newest first; the transform last.
    while (components_.size() > 1) {
        // One at a time, so GetTransform() still works in the destructor of each component removed
        // here.
        components_.pop_back();
        ++componentsVersion_;
    }
    components_.clear();
}

// Not stored but worked out by recursion up the parents: one inactive or dying ancestor makes the
// whole subtree below it inactive.
bool SceneObject::ActiveInHierarchy() const {
    if (!activeSelf_ || beingDestroyed_) return false;
    auto* parent = transform_->Parent();
    return !parent || parent->GetSceneObject().ActiveInHierarchy();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Read before the flag changes, because the result depends on it. Under an inactive parent it
    // is false both before and after, so only the flag changes and no component is told.
    const bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    PropagateActive(wasActive);
}

// The caller passes the state from before its change, since no old value is kept. Equal states end
// the walk here, which also prunes subtrees that were inactive for their own reasons.
void SceneObject::PropagateActive(bool wasActive) {
    const bool now = ActiveInHierarchy();
    if (now == wasActive) return;
    // By index: a step may add components to this object.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        components_[i]->HandleActiveInHierarchyChanged(now);
        if (ActiveInHierarchy() != now) return;  // a step flipped it again; that call propagated
    }
    // A copy of the list: the callbacks below may add or detach children, which would disturb a
    // loop over the original.
    auto children = transform_->Children();
    for (auto* child : children) {
        auto& object = child->GetSceneObject();
        // Rebuilds the child's former state from the parent's. With a parent switched off, a child
        // whose own flag is false gets false, finds its present state is false too, and stops.
        object.PropagateActive(wasActive && object.activeSelf_);
    }
}

// Rewrites only the scene_ pointers of the subtree; ownership by a scene is not moved here.
void SceneObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto* child : transform_->Children()) child->GetSceneObject().SetSceneRecursive(scene);
}

Component* SceneObject::AddComponent(std::string_view typeName) {
    const TypeInfo* info = TypeRegistry::Find(typeName);
    if (!info) {
        Log::Error("AddComponent: no component type named '" + std::string(typeName) + "' is registered (object " +
                   Name() + ")");
        return nullptr;
    }
    // A type can be registered without a factory: it can be found by name but not created from it.
    if (!info->factory) {
        Log::Error("AddComponent: the component type '" + std::string(typeName) + "' is not made by name (object " +
                   Name() + ")");
        return nullptr;
    }
    return &AddComponent(info->factory());
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

// Returns the component that ends up on the object, which for a plain Transform is the existing
// one and not the argument.
Component& SceneObject::Attach(std::unique_ptr<Component> component) {
    if (dynamic_cast<Transform*>(component.get())) {
        return ReplaceTransform(std::unique_ptr<Transform>(static_cast<Transform*>(component.release())));
    }
    component->owner_ = this;
    // Taken before the move empties the pointer. HandleCreate may add more components and make the
    // vector reallocate, so no reference into the vector would do.
    Component* raw = component.get();
    components_.push_back(std::move(component));
    ++componentsVersion_;
    // Runs last, so the component already has its owner and can be found in the list.
    raw->HandleCreate();
    return *raw;
}

Component& SceneObject::ReplaceTransform(std::unique_ptr<Transform> replacement) {
    // A plain transform never replaces a derived one: components rely on the kind they added.
    if (typeid(*replacement) == typeid(Transform)) return *transform_;
    replacement->owner_ = this;
    // Must come before the old transform is destroyed two steps below: its destructor detaches it
    // from its parent and clears the parent link of its children. After the handover it has no
    // links left to cut.
    replacement->AdoptHierarchy(*transform_);
    transform_ = replacement.get();
    // Destroys the old transform. Index 0 is kept, and transform_ already points at the new one.
    components_.front() = std::move(replacement);
    ++componentsVersion_;
    transform_->HandleCreate();
    transform_->OnTransformParentChanged();
    return *transform_;
}

// The first match in list order wins, and components without type information are passed over.
Component* SceneObject::GetComponent(std::string_view typeName) const {
    for (const auto& component : components_) {
        const TypeInfo* info = component->GetTypeInfo();
        if (info && info->IsA(typeName)) return component.get();
    }
    return nullptr;
}

int SceneObject::SendMessage(std::string_view method, SendMessageOptions options) {
    return SendMessage(method, Value(), options);
}

// An inactive object delivers to nobody, so with RequireReceiver it logs the same error as an
// object without a matching method.
int SceneObject::SendMessage(std::string_view method, const Value& argument, SendMessageOptions options) {
    int receivers = 0;
    if (ActiveInHierarchy()) {
        // A receiver may destroy components of this object: once one has run, the rest are
        // found again by id. Most objects have a handful of components, so the list usually
        // fits on the stack.
        struct Entry {
            Component* component;
            InstanceId id;
        };
        constexpr std::size_t kInline = 8;
        std::array<Entry, kInline> inlineEntries{};
        std::vector<Entry> manyEntries;
        std::span<const Entry> entries;
        if (components_.size() <= kInline) {
            for (std::size_t i = 0; i < components_.size(); ++i) {
                inlineEntries[i] = {components_[i].get(), components_[i]->GetInstanceId()};
            }
            entries = std::span<const Entry>(inlineEntries.data(), components_.size());
        } else {
            for (const auto& component : components_) manyEntries.push_back({component.get(), component->GetInstanceId()});
            entries = manyEntries;
        }
        bool anyRan = false;
        for (const Entry& entry : entries) {
            // The copied pointers hold until a first receiver has run. From then on an id that no
            // longer resolves gives null and the entry is skipped.
            auto* component = anyRan ? dynamic_cast<Component*>(ObjectRegistry::Find(entry.id)) : entry.component;
            const TypeInfo* info = component ? component->GetTypeInfo() : nullptr;
            if (!info) continue;
            // A nil argument looks only for a version without parameters. Any other argument
            // prefers the one-parameter version and falls back to the one without, dropping the
            // argument.
            const MethodInfo* target = argument.IsNil() ? info->FindMethod(method, 0) : info->FindMethod(method, 1);
            if (!target) target = info->FindMethod(method, 0);
            if (!target) continue;
            // Counted before the call, so a receiver that throws or rejects the argument still
            // counts.
            ++receivers;
            anyRan = true;
            std::array<Value, 1> args{argument};
            // The lookups above ask for 0 or 1 parameters, so this length never exceeds the
            // one-element array.
            std::span<const Value> passed(args.data(), target->argumentCount);
            // The description is built only for a failure: messages are sent by the thousand.
            std::string error;
            const bool returned = CatchAll(
                [&] {
                    if (!target->invoke(*component, passed)) {
                        Log::Error("SendMessage " + std::string(method) + " on " + Name() + ": argument " +
                                   argument.ToText() + " does not fit the method");
                    }
                },
                error);
            if (!returned) LogFailedCall(DescribeCall("SendMessage " + std::string(method), *component), error);
        }
    }
    if (receivers == 0 && options == SendMessageOptions::RequireReceiver) {
        Log::Error("SendMessage " + std::string(method) + " has no receiver on " + Name() + "!");
    }
    return receivers;
}

void SceneObject::RemoveComponentNow(Component& component) {
    if (&component == transform_) {
        Log::Error("The transform of " + Name() + " cannot be removed; destroy the object instead.");
        return;
    }
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&](const auto& owned) { return owned.get() == &component; });
    // A component belonging to another object is ignored.
    if (it == components_.end()) return;
    // Called while the component is still owned and listed; erasing it below is what deletes it.
    component.HandleDestroy();
    // HandleDestroy may have changed the list; look again.
    it = std::find_if(components_.begin(), components_.end(), [&](const auto& owned) { return owned.get() == &component; });
    if (it != components_.end()) {
        components_.erase(it);
        ++componentsVersion_;
    }
}

}  // namespace engine
