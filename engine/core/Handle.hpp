#pragma once

#include "engine/core/Object.hpp"

#include <compare>

namespace engine {

// A weak reference by instance id. Reads as null once the object is gone.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(const T* object) : id_(object ? object->GetInstanceId() : kNoInstance) {}  // NOLINT: implicit on purpose
    explicit Handle(InstanceId id) : id_(id) {}

    T* Get() const {
        if (id_ == kNoInstance) return nullptr;
        return dynamic_cast<T*>(ObjectRegistry::Find(id_));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }

    InstanceId Id() const { return id_; }
    void Reset() { id_ = kNoInstance; }

    friend bool operator==(const Handle& a, const Handle& b) { return a.id_ == b.id_; }
    friend bool operator==(const Handle& a, const T* b) { return a.id_ == (b ? b->GetInstanceId() : kNoInstance); }

private:
    InstanceId id_ = kNoInstance;
};

}  // namespace engine
