#include "engine/physics/ContactEvents.hpp"

#include "engine/core/Handle.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Value.hpp"

namespace engine {

void ContactEvents::Collect(std::vector<ContactPair> pairs) {
    std::unordered_map<Key, ContactPair, KeyHash> now;
    now.reserve(pairs.size());
    for (auto& pair : pairs) {
        auto [at, fresh] = now.try_emplace(KeyOf(pair.colliderA, pair.colliderB), pair);
        // One body pair can touch through several manifolds: their points add up.
        if (!fresh) at->second.points.insert(at->second.points.end(), pair.points.begin(), pair.points.end());
    }
    for (const auto& [key, pair] : now) {
        const bool known = touching_.contains(key);
        if (known && pair.resting) continue;
        pending_.push_back({known ? ContactStage::Stay : ContactStage::Enter, pair});
    }
    for (const auto& [key, pair] : touching_) {
        if (!now.contains(key)) pending_.push_back({ContactStage::Exit, pair});
    }
    touching_ = std::move(now);
}

void ContactEvents::Deliver() {
    std::vector<Event> events;
    events.swap(pending_);
    for (const Event& event : events) {
        Send(event, event.pair.objectA, event.pair.colliderB);
        Send(event, event.pair.objectB, event.pair.colliderA);
    }
}

void ContactEvents::Send(const Event& event, InstanceId object, InstanceId otherCollider) const {
    // Looked up per call: an earlier receiver may have destroyed either side.
    auto* target = Handle<SceneObject>(object).Get();
    if (!target || target->IsBeingDestroyed()) return;
    target->SendMessage(MessageName(event.stage, event.pair.trigger), Value(ObjectRef{otherCollider}),
                        SendMessageOptions::DontRequireReceiver);
}

const ContactPair* ContactEvents::Find(InstanceId colliderA, InstanceId colliderB) const {
    auto found = touching_.find(KeyOf(colliderA, colliderB));
    return found == touching_.end() ? nullptr : &found->second;
}

std::string ContactEvents::MessageName(ContactStage stage, bool trigger) const {
    const char* kind = trigger ? "OnTrigger" : "OnCollision";
    const char* when = stage == ContactStage::Enter ? "Enter" : stage == ContactStage::Stay ? "Stay" : "Exit";
    return kind + std::string(when) + suffix_;
}

}  // namespace engine
