#include "engine/physics/ContactEvents.hpp"

#include "engine/core/Handle.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/core/Value.hpp"

#include <algorithm>
#include <typeindex>

namespace engine {

ContactEvents::ContactEvents(std::string suffix) : suffix_(std::move(suffix)) {
    for (bool trigger : {false, true}) {
        for (ContactStage stage : {ContactStage::Enter, ContactStage::Stay, ContactStage::Exit}) {
            names_[MessageIndex(stage, trigger)] = MessageName(stage, trigger);
        }
    }
}

void ContactEvents::Queue(ContactStage stage, const ContactPair& pair) {
    pending_.push_back({MessageIndex(stage, pair.trigger), pair.colliderA, pair.colliderB, pair.objectA, pair.objectB});
}

void ContactEvents::Collect(std::span<const ContactPair> pairs) {
    // The touching pairs stay in place from step to step: a step only stamps what it finds.
    ++step_;
    for (const auto& pair : pairs) {
        auto [at, fresh] = touching_.try_emplace(KeyOf(pair.colliderA, pair.colliderB));
        Touching& touching = at->second;
        if (!fresh && touching.step == step_) {
            // One body pair can touch through several manifolds: their points add up.
            touching.pair.points.insert(touching.pair.points.end(), pair.points.begin(), pair.points.end());
            continue;
        }
        touching.step = step_;
        // Copied into the kept pair: its point list keeps its room.
        ContactPair& kept = touching.pair;
        kept.colliderA = pair.colliderA;
        kept.colliderB = pair.colliderB;
        kept.objectA = pair.objectA;
        kept.objectB = pair.objectB;
        kept.trigger = pair.trigger;
        kept.relativeVelocity = pair.relativeVelocity;
        kept.resting = pair.resting;
        kept.points.assign(pair.points.begin(), pair.points.end());
        if (!fresh && touching.pair.resting) continue;
        Queue(fresh ? ContactStage::Enter : ContactStage::Stay, touching.pair);
    }
    for (auto at = touching_.begin(); at != touching_.end();) {
        if (at->second.step == step_) {
            ++at;
            continue;
        }
        Queue(ContactStage::Exit, at->second.pair);
        at = touching_.erase(at);
    }
}

void ContactEvents::Deliver() {
    delivering_.clear();
    delivering_.swap(pending_);
    // Types are asked once per delivery, so one registered since the last is seen.
    receivers_.clear();
    for (const Event& event : delivering_) {
        Send(event, event.objectA, event.colliderB);
        Send(event, event.objectB, event.colliderA);
    }
    delivering_.clear();
}

bool ContactEvents::Receives(const SceneObject& object, std::uint8_t message) {
    for (const auto& component : object.Components()) {
        const std::type_info& type = typeid(*component);
        // By address: one type has one type_info in this program, and a second entry for the
        // same type would only cost a lookup.
        auto known = std::find_if(receivers_.begin(), receivers_.end(), [&](const TypeReceivers& r) { return r.type == &type; });
        if (known == receivers_.end()) {
            std::uint8_t messages = 0;
            if (const TypeInfo* info = TypeRegistry::Find(std::type_index(type))) {
                for (std::size_t i = 0; i < names_.size(); ++i) {
                    if (info->FindMethod(names_[i])) messages |= static_cast<std::uint8_t>(1u << i);
                }
            }
            known = receivers_.insert(receivers_.end(), {&type, messages});
        }
        if (known->messages & (1u << message)) return true;
    }
    return false;
}

void ContactEvents::Send(const Event& event, InstanceId object, InstanceId otherCollider) {
    // Looked up per call: an earlier receiver may have destroyed either side.
    auto* target = Handle<SceneObject>(object).Get();
    if (!target || target->IsBeingDestroyed() || !Receives(*target, event.message)) return;
    target->SendMessage(names_[event.message], Value(ObjectRef{otherCollider}), SendMessageOptions::DontRequireReceiver);
}

const ContactPair* ContactEvents::Find(InstanceId colliderA, InstanceId colliderB) const {
    auto found = touching_.find(KeyOf(colliderA, colliderB));
    return found == touching_.end() ? nullptr : &found->second.pair;
}

std::string ContactEvents::MessageName(ContactStage stage, bool trigger) const {
    std::string name = trigger ? "OnTrigger" : "OnCollision";
    name += stage == ContactStage::Enter ? "Enter" : stage == ContactStage::Stay ? "Stay" : "Exit";
    name += suffix_;
    return name;
}

}  // namespace engine
