#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"

#include <optional>
#include <string>
#include <type_traits>

namespace engine {

class Transform;

// Deep copies of live objects: the object, its subtree and every component, their reflected
// fields copied. A reference to an object or component inside the copied subtree is remapped
// to its copy; a reference to anything outside stays as it was. The copy is put together
// inactive and switched on at the end, so its components see their fields at creation.
//
// A component whose type is not registered, or is not made by name, cannot be copied: it is
// left out with an error line (the rest of the copy is made).
class ObjectCopy {
public:
    // The copy's root is named after the original with this suffix.
    static constexpr const char* kCopySuffix = " (copy)";

    // At the original's world pose, at the root of the active scene.
    static SceneObject& Instantiate(const SceneObject& original);
    // Under `parent` (the root of the active scene when null). With worldPositionStays the copy
    // keeps the original's world pose, otherwise its local pose becomes the one below `parent`.
    static SceneObject& Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays = false);
    // At a world position and rotation, under `parent` when given.
    static SceneObject& Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                                    Transform* parent = nullptr);

    // The copy's component that stands for `original` (same type, same place).
    template <class T>
        requires std::is_base_of_v<Component, T>
    static T& Instantiate(const T& original, Transform* parent = nullptr, bool worldPositionStays = false) {
        CopyMap map;
        auto& copy = Copy(original.GetSceneObject(), parent, worldPositionStays, std::nullopt, map);
        return CopiedComponent(copy, original, map);
    }

    // Where a reference lands in a copy: its copy when it was copied, else itself.
    static InstanceId Remap(const CopyMap& map, InstanceId id);

private:
    struct Pose {
        Vector3 position;
        Quaternion rotation;
    };
    static SceneObject& Copy(const SceneObject& original, Transform* parent, bool worldPositionStays,
                             const std::optional<Pose>& pose, CopyMap& map);
    template <class T>
    static T& CopiedComponent(SceneObject& copy, const T& original, const CopyMap& map) {
        auto* found = dynamic_cast<T*>(ObjectRegistry::Find(Remap(map, original.GetInstanceId())));
        return found ? *found : *copy.GetComponent<T>();
    }
};

// Shorthands.
inline SceneObject& Instantiate(const SceneObject& original) { return ObjectCopy::Instantiate(original); }
inline SceneObject& Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays = false) {
    return ObjectCopy::Instantiate(original, parent, worldPositionStays);
}
inline SceneObject& Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                                Transform* parent = nullptr) {
    return ObjectCopy::Instantiate(original, position, rotation, parent);
}

}  // namespace engine
