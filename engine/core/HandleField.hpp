#pragma once

#include "engine/core/Handle.hpp"
#include "engine/core/ValueTraits.hpp"

#include <vector>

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

// A list of handles as an object-list field: every item must be an object of T (or nothing).
template <class T>
struct ValueTraits<std::vector<Handle<T>>> {
    static constexpr ValueType type = ValueType::ObjectList;
    static Value To(const std::vector<Handle<T>>& handles) {
        ObjectRefList refs;
        refs.reserve(handles.size());
        for (const auto& handle : handles) refs.push_back(ObjectRef{handle.Id()});
        return Value(std::move(refs));
    }
    static std::optional<std::vector<Handle<T>>> From(const Value& value) {
        auto refs = value.AsObjectList();
        if (!refs) return std::nullopt;
        std::vector<Handle<T>> handles;
        handles.reserve(refs->size());
        for (const auto& ref : *refs) {
            auto handle = ValueTraits<Handle<T>>::From(Value(ref));
            if (!handle) return std::nullopt;
            handles.push_back(*handle);
        }
        return handles;
    }
};

}  // namespace engine
