#pragma once

#include "engine/core/Object.hpp"
#include "engine/math/Vector3.hpp"

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

struct ContactPoint {
    Vector3 point{};
    Vector3 normal{};  // from the second collider towards the first
    float separation = 0.0f;
};

// Two colliders touching after a step, as the world found them.
struct ContactPair {
    InstanceId colliderA = kNoInstance;
    InstanceId colliderB = kNoInstance;
    InstanceId objectA = kNoInstance;
    InstanceId objectB = kNoInstance;
    bool trigger = false;
    std::vector<ContactPoint> points;
    Vector3 relativeVelocity{};
    bool resting = false;  // both bodies asleep or static: still touching, no stay event
};

enum class ContactStage { Enter, Stay, Exit };

// Turns the touching pairs of each step into enter, stay and exit events, and delivers them
// later (in the Contacts phase) as messages to both objects. Nothing here is called back
// while the world steps, so a receiver may destroy anything.
class ContactEvents {
public:
    // `suffix` ends every message name ("2D" for the 2D world).
    explicit ContactEvents(std::string suffix = {}) : suffix_(std::move(suffix)) {}

    // The pairs of the step just taken, replacing the last step's.
    void Collect(std::vector<ContactPair> pairs);
    // Sends every event collected since the last delivery.
    void Deliver();

    // The contact of the last step between two colliders, if they touch.
    const ContactPair* Find(InstanceId colliderA, InstanceId colliderB) const;

    std::string MessageName(ContactStage stage, bool trigger) const;

private:
    using Key = std::pair<InstanceId, InstanceId>;
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept {
            return std::hash<InstanceId>{}(key.first * 0x9E3779B97F4A7C15ull ^ key.second);
        }
    };
    struct Event {
        ContactStage stage;
        ContactPair pair;
    };
    static Key KeyOf(InstanceId a, InstanceId b) { return a < b ? Key{a, b} : Key{b, a}; }
    void Send(const Event& event, InstanceId object, InstanceId otherCollider) const;

    std::unordered_map<Key, ContactPair, KeyHash> touching_;
    std::vector<Event> pending_;
    std::string suffix_;
};

}  // namespace engine
