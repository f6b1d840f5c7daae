/*
 * Gives each Object an id at construction and keeps one process-wide map from id to live pointer,
 * which the constructors fill and the destructor empties. Code that holds an id rather than a
 * pointer asks Find, where null means the object is gone.
 */
#include "engine/core/Object.hpp"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace engine {

namespace {

struct RegistryState {
    std::unordered_map<InstanceId, Object*> objects;
    InstanceId nextId = 1;
};

// Built on first use, so an Object constructed during static initialisation of another source file
// still finds a ready map.
RegistryState& Registry() {
    static RegistryState state;
    return state;
}

}  // namespace

Object::Object() : id_(ObjectRegistry::Register(this)) {}

Object::Object(std::string name) : id_(ObjectRegistry::Register(this)), name_(std::move(name)) {}

Object::~Object() { ObjectRegistry::Unregister(id_); }

Object* ObjectRegistry::Find(InstanceId id) {
    auto& objects = Registry().objects;
    auto it = objects.find(id);
    return it == objects.end() ? nullptr : it->second;
}

std::size_t ObjectRegistry::LiveCount() { return Registry().objects.size(); }

std::vector<Object*> ObjectRegistry::LiveObjects() {
    std::vector<std::pair<InstanceId, Object*>> byId(Registry().objects.begin(), Registry().objects.end());
    // Ids only grow, so id order is creation order, which the hash map does not keep.
    std::sort(byId.begin(), byId.end());
    std::vector<Object*> live;
    live.reserve(byId.size());
    for (const auto& [id, object] : byId) live.push_back(object);
    return live;
}

InstanceId ObjectRegistry::Register(Object* object) {
    auto& state = Registry();
    auto id = state.nextId++;
    state.objects.emplace(id, object);
    return id;
}

void ObjectRegistry::Unregister(InstanceId id) { Registry().objects.erase(id); }

}  // namespace engine
