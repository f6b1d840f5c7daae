#pragma once

#include "engine/core/Handle.hpp"
#include "engine/core/ValueTraits.hpp"

namespace engine {

// Lets components register Handle<T> members as reflected fields, so that templates can fill
// them with references. A reference to an object of another type does not fit the field; a
// reference to nothing (id 0) clears it.
template <class T>
struct ValueTraits<Handle<T>> {
    static constexpr ValueType type = ValueType::Object;
    static Value To(const Handle<T>& handle) { return Value(ObjectRef{handle.Id()}); }
    static std::optional<Handle<T>> From(const Value& value) {
        auto ref = value.AsObject();
        if (!ref) return std::nullopt;
        if (ref->id == kNoInstance) return Handle<T>();
        Handle<T> handle(ref->id);
        if (!handle) return std::nullopt;
        return handle;
    }
};

}  // namespace engine
