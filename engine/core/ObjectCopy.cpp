/*
 * Copies a live object subtree in two stages: first the objects and components are made, and only
 * then are field values written, because a field may refer to something made later in the walk.
 * The CopyMap from original id to copy id is filled in the first stage and read in the second, to
 * redirect references that stay inside the subtree. Copy wraps this with placement: it picks the
 * pose, attaches the parent and last of all gives the root the original's active state.
 */
#include "engine/core/ObjectCopy.hpp"

#include "engine/core/Behaviour.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeRegistry.hpp"

#include <typeinfo>
#include <vector>

namespace engine {

namespace {

// One original component and the copy made for it (null when it could not be made).
struct ComponentPair {
    const Component* original;
    Component* copy;
};

Value RemapValue(const Value& value, const CopyMap& map) {
    if (value.Type() == ValueType::Object) return Value(ObjectRef{ObjectCopy::Remap(map, value.AsObject()->id)});
    if (value.Type() == ValueType::ObjectList) {
        // The list is copied before its ids are changed, so the original component keeps its own
        // references.
        ObjectRefList refs = *value.AsObjectList();
        for (auto& ref : refs) ref.id = ObjectCopy::Remap(map, ref.id);
        return Value(std::move(refs));
    }
    return value;
}

// Base type fields first, so a derived type's setter sees its base's state.
void CopyFields(const Component& original, Component& copy, const CopyMap& map) {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* type = original.GetTypeInfo(); type; type = type->base) chain.push_back(type);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const FieldInfo& field : (*it)->fields) {
            // A field without both accessors is passed over with no warning, so the copy keeps
            // what its factory gave it unless OnCopied fills it in.
            if (!field.get || !field.set) continue;
            if (!field.set(copy, RemapValue(field.get(original), map))) {
                Log::Warning("Copy of " + original.GetSceneObject().Name() + ": field " + field.name + " of " +
                             (*it)->name + " did not take the copied value");
            }
        }
    }
}

std::unique_ptr<Component> MakeLike(const Component& original) {
    const TypeInfo* info = original.GetTypeInfo();
    if (info && info->factory) return info->factory();
    Log::Error("Copy of " + original.GetSceneObject().Name() + ": the component " +
               (info ? "type " + info->name + " is not made by name" : std::string("is of an unregistered type")) +
               "; the copy goes without it");
    return nullptr;
}

// Good for one CopyTree call: components_ and pending_ are never cleared, so a second call would
// go through the first call's entries again. The map belongs to the caller, who may read it
// afterwards to find the copy of a given component.
class SubtreeCopier {
public:
    explicit SubtreeCopier(CopyMap& map) : map_(map) {}

    SceneObject& CopyTree(const SceneObject& original, Scene& scene) {
        SceneObject& root = scene.CreateObject(original.Name() + ObjectCopy::kCopySuffix);
        // Inactive while it is put together: nothing runs before every field is in place.
        root.SetActive(false);
        CopyNode(original, root);
        // CopyNode appends to pending_ while this loop runs, so the loop goes by index and takes
        // the pair by value; an iterator or reference could dangle once the vector grows. The list
        // works as a breadth-first queue: for a root with children A and B it handles the root,
        // then A, then B, then the children of A.
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            auto [from, to] = pending_[i];
            for (auto* child : from->GetTransform().Children()) {
                const SceneObject& childOriginal = child->GetSceneObject();
                SceneObject& childCopy = scene.CreateObject(childOriginal.Name());
                childCopy.GetTransform().SetParent(&to->GetTransform(), false);
                // A child gets its own active flag at once; the inactive root above it still keeps
                // it from running.
                childCopy.SetActive(childOriginal.ActiveSelf());
                CopyNode(childOriginal, childCopy);
            }
        }
        // By now the map is complete, so a reference to any copied object or component can be
        // redirected, whichever was made first. The enabled state is set after the fields of the
        // same behaviour.
        for (const ComponentPair& pair : components_) {
            if (!pair.copy) continue;
            CopyFields(*pair.original, *pair.copy, map_);
            if (auto* behaviour = dynamic_cast<Behaviour*>(pair.copy)) {
                behaviour->SetEnabled(static_cast<const Behaviour*>(pair.original)->Enabled());
            }
        }
        // A pass of its own, so that OnCopied finds the fields of every copied component in place,
        // not just its own.
        for (const ComponentPair& pair : components_) {
            if (pair.copy) pair.copy->OnCopied(*pair.original, map_);
        }
        return root;
    }

private:
    void CopyNode(const SceneObject& original, SceneObject& copy) {
        map_[original.GetInstanceId()] = copy.GetInstanceId();
        if (typeid(original.GetTransform()) != typeid(Transform)) {
            // A transform of another kind (a rect transform) is made first and its fields copied.
            if (auto fresh = MakeLike(original.GetTransform())) {
                copy.AddComponent(std::move(fresh));
                components_.push_back(ComponentPair{&original.GetTransform(), &copy.GetTransform()});
            }
        }
        // Read after the possible replacement above, so the map leads to the transform the copy
        // holds now.
        map_[original.GetTransform().GetInstanceId()] = copy.GetTransform().GetInstanceId();
        copy.SetTag(original.Tag());
        copy.SetLayer(original.Layer());
        copy.SetFlags(original.Flags());
        auto& from = original.GetTransform();
        auto& to = copy.GetTransform();
        to.SetLocalPosition(from.LocalPosition());
        to.SetLocalRotation(from.LocalRotation());
        to.SetLocalScale(from.LocalScale());
        const auto& components = original.Components();
        for (std::size_t i = 1; i < components.size(); ++i) {  // 0 is the transform
            const Component& component = *components[i];
            Component* made = nullptr;
            if (auto fresh = MakeLike(component)) {
                made = &copy.AddComponent(std::move(fresh));
                map_[component.GetInstanceId()] = made->GetInstanceId();
            }
            components_.push_back(ComponentPair{&component, made});
        }
        pending_.emplace_back(&original, &copy);
    }

    CopyMap& map_;
    std::vector<ComponentPair> components_;
    std::vector<std::pair<const SceneObject*, SceneObject*>> pending_;
};

}  // namespace

InstanceId ObjectCopy::Remap(const CopyMap& map, InstanceId id) {
    auto it = map.find(id);
    return it == map.end() ? id : it->second;
}

SceneObject& ObjectCopy::Instantiate(const SceneObject& original) {
    CopyMap map;
    return Copy(original, nullptr, true, std::nullopt, map);
}

SceneObject& ObjectCopy::Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays) {
    CopyMap map;
    return Copy(original, parent, worldPositionStays, std::nullopt, map);
}

SceneObject& ObjectCopy::Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                                     Transform* parent) {
    CopyMap map;
    return Copy(original, parent, false, Pose{position, rotation}, map);
}

SceneObject& ObjectCopy::Copy(const SceneObject& original, Transform* parent, bool worldPositionStays,
                              const std::optional<Pose>& pose, CopyMap& map) {
    const Vector3 worldPosition = original.GetTransform().Position();
    const Quaternion worldRotation = original.GetTransform().Rotation();
    const Vector3 worldScale = original.GetTransform().LossyScale();
    Scene& scene = Player::Current().Scenes().ActiveScene();
    SubtreeCopier copier(map);
    SceneObject& copy = copier.CopyTree(original, scene);
    Transform& transform = copy.GetTransform();
    // A null parent counts as a world pose even with worldPositionStays false. Take an original at
    // local x 2 below an unrotated, unscaled parent at x 10: its world x is 12, so the copy is set
    // to 12 at the scene root and SetParent is told to keep it there. With a parent given, no pose
    // and worldPositionStays false, the copy keeps local x 2 below the new parent.
    const bool atWorldPose = pose || worldPositionStays || !parent;
    if (atWorldPose) {
        // The copied local pose was the original's below its own parent: start from its world pose.
        transform.SetLocalPosition(worldPosition);
        transform.SetLocalRotation(worldRotation);
        transform.SetLocalScale(worldScale);
    }
    if (parent) transform.SetParent(parent, atWorldPose);
    // Set after the parent is attached, because these are world values and the local pose that
    // yields them depends on the parent. The scale is still the original's world scale from above.
    if (pose) {
        transform.SetPosition(pose->position);
        transform.SetRotation(pose->rotation);
    }
    copy.SetActive(original.ActiveSelf());
    return copy;
}

}  // namespace engine
