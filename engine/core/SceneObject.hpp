#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Scene;
class Transform;
class Value;
struct TypeInfo;

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

// A node of a scene: a transform, an active flag, a layer, a tag and components.
// Owned by its scene; components are owned by it.
class SceneObject : public Object {
public:
    // Creates an object at the root of the active scene.
    static SceneObject& Create(std::string name = "New Object");
    ~SceneObject() override;

    Transform& GetTransform() const { return *transform_; }
    Scene* GetScene() const { return scene_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // A component derived from Transform (a rect transform) replaces the object's transform,
    // keeping its pose, parent, sibling index and children; handles to the old one go null.
    // Adds a component by registered type name; null (and an error line) when the name is unknown.
    Component* AddComponent(std::string_view typeName);
    Component& AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (const auto& component : components_) {
            if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> result;
        for (const auto& component : components_) {
            if (auto* typed = dynamic_cast<T*>(component.get())) result.push_back(typed);
        }
        return result;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    // By registered type name, matching base types too.
    Component* GetComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Calls the method of that name on every component that has it (see TypeRegistry).
    // Returns how many components received it.
    int SendMessage(std::string_view method, const Value& argument,
                    SendMessageOptions options = SendMessageOptions::RequireReceiver);
    int SendMessage(std::string_view method, SendMessageOptions options = SendMessageOptions::RequireReceiver);

    // True from the moment its destruction started until it is gone.
    bool IsBeingDestroyed() const { return beingDestroyed_; }

    // Internal: used by the player and by Transform.
    void RemoveComponentNow(Component& component);
    void PropagateActive(bool wasActive);
    void SetSceneRecursive(Scene* scene);

private:
    friend class Scene;
    friend class Player;
    explicit SceneObject(std::string name, Scene* scene);
    Component& Attach(std::unique_ptr<Component> component);
    Component& ReplaceTransform(std::unique_ptr<Transform> replacement);

    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool beingDestroyed_ = false;
};

}  // namespace engine
