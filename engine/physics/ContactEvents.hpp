#pragma once

#include "engine/core/Object.hpp"
#include "engine/math/Vector3.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class SceneObject;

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
    explicit ContactEvents(std::string suffix = {});

    // The pairs of the step just taken, replacing the last step's.
    void Collect(std::span<const ContactPair> pairs);
    // Sends every event collected since the last delivery, to the objects with a receiver.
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
    // What a message needs; the points stay with the touching pair.
    struct Event {
        std::uint8_t message;  // index into names_
        InstanceId colliderA, colliderB, objectA, objectB;
    };
    struct Touching {
        ContactPair pair;
        std::uint64_t step = 0;  // the last step that found it
    };
    // Which of the six messages a component type receives (by name, any argument count).
    struct TypeReceivers {
        const std::type_info* type;
        std::uint8_t messages;
    };
    static Key KeyOf(InstanceId a, InstanceId b) { return a < b ? Key{a, b} : Key{b, a}; }
    static std::uint8_t MessageIndex(ContactStage stage, bool trigger) {
        return static_cast<std::uint8_t>((trigger ? 3 : 0) + static_cast<int>(stage));
    }
    void Queue(ContactStage stage, const ContactPair& pair);
    void Send(const Event& event, InstanceId object, InstanceId otherCollider);
    bool Receives(const SceneObject& object, std::uint8_t message);

    std::unordered_map<Key, Touching, KeyHash> touching_;
    std::uint64_t step_ = 0;
    std::vector<Event> pending_;
    std::vector<Event> delivering_;
    std::vector<TypeReceivers> receivers_;  // filled during one delivery
    std::string suffix_;
    std::array<std::string, 6> names_;
};

}  // namespace engine
