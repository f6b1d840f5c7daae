#include "engine/core/Object.hpp"

#include <unordered_map>
#include <utility>

namespace engine {

namespace {

struct RegistryState {
    std::unordered_map<InstanceId, Object*> objects;
    InstanceId nextId = 1;
};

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

InstanceId ObjectRegistry::Register(Object* object) {
    auto& state = Registry();
    auto id = state.nextId++;
    state.objects.emplace(id, object);
    return id;
}

void ObjectRegistry::Unregister(InstanceId id) { Registry().objects.erase(id); }

}  // namespace engine
