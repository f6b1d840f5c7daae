#include "engine/packs/SceneTemplate.hpp"

#include "engine/core/Behaviour.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/packs/TemplateFields.hpp"

#include <map>
#include <optional>
#include <utility>

namespace engine {

namespace {

void CollectIds(const TemplateValue& value, std::vector<InstanceId>& into) {
    if (value.kind == TemplateValue::Kind::Scalar) {
        if (auto ref = value.scalar.AsObject()) into.push_back(ref->id);
    }
    for (const auto& item : value.items) CollectIds(item, into);
}

void CollectNodeIds(const TemplateNode& node, std::vector<InstanceId>& into) {
    for (const auto& component : node.components) {
        for (const auto& [name, value] : component.fields) CollectIds(value, into);
    }
    for (const auto& child : node.children) CollectNodeIds(child, into);
}

// One instantiation: the objects made so far by path, and the first problem met.
class Builder {
public:
    explicit Builder(std::string_view templateName) : prefix_("template \"" + std::string(templateName) + "\": ") {}

    SceneObject* Build(const TemplateNode& root, Transform* parent, const std::optional<std::pair<Vector3, Quaternion>>& pose) {
        rootName_ = root.name;
        SceneObject& object = SceneObject::Create(root.name);
        // Inactive while it is put together; switched on at the end.
        object.SetActive(false);
        if (parent) object.GetTransform().SetParent(parent, false);
        if (!CreateTree(root, object, "") || !AssignTree(root, "")) {
            DestroyImmediate(object);
            return nullptr;
        }
        if (pose) {
            object.GetTransform().SetPosition(pose->first);
            object.GetTransform().SetRotation(pose->second);
        }
        object.SetActive(root.active);
        return &object;
    }

    const std::string& Error() const { return error_; }

private:
    struct Made {
        SceneObject* object = nullptr;
        std::vector<Component*> components;  // in template order
    };

    static std::string Join(const std::string& parent, const std::string& name) {
        return parent.empty() ? name : parent + "/" + name;
    }

    bool Fail(std::string message) {
        if (error_.empty()) error_ = prefix_ + std::move(message);
        return false;
    }

    // Paths for object references are relative to the root: "" is the root itself.
    bool CreateTree(const TemplateNode& node, SceneObject& object, const std::string& relative) {
        auto& transform = object.GetTransform();
        transform.SetLocalPosition(node.position);
        transform.SetLocalEulerAngles(node.rotation);
        transform.SetLocalScale(node.scale);
        object.SetLayer(node.layer);
        object.SetTag(node.tag);
        Made& made = byNode_[&node];
        made.object = &object;
        byPath_.emplace(relative, &made);  // the first of equal names wins, as Transform::Find does
        const std::string shown = Join(rootName_, relative);
        for (const auto& component : node.components) {
            const TypeInfo* info = TypeRegistry::Find(component.type);
            if (!info || !info->factory) {
                return Fail("object \"" + shown + "\": unknown component type \"" + component.type + "\"");
            }
            Component& added = object.AddComponent(info->factory());
            made.components.push_back(&added);
        }
        for (const auto& child : node.children) {
            SceneObject& childObject = SceneObject::Create(child.name);
            childObject.GetTransform().SetParent(&transform, false);
            if (!child.active) childObject.SetActive(false);
            if (!CreateTree(child, childObject, Join(relative, child.name))) return false;
        }
        return true;
    }

    std::optional<TemplateValue> Resolve(const TemplateValue& value, const std::string& where) {
        switch (value.kind) {
            case TemplateValue::Kind::ObjectPath: {
                auto it = byPath_.find(value.path);
                if (it == byPath_.end()) {
                    Fail(where + ": no object \"" + value.path + "\" in the template");
                    return std::nullopt;
                }
                if (value.component.empty()) return TemplateValue::Of(Value(ObjectRef{it->second->object->GetInstanceId()}));
                if (value.component == "Transform") {
                    return TemplateValue::Of(Value(ObjectRef{it->second->object->GetTransform().GetInstanceId()}));
                }
                for (auto* component : it->second->components) {
                    const TypeInfo* info = component->GetTypeInfo();
                    if (info && info->IsA(value.component)) return TemplateValue::Of(Value(ObjectRef{component->GetInstanceId()}));
                }
                Fail(where + ": object \"" + value.path + "\" has no component \"" + value.component + "\"");
                return std::nullopt;
            }
            case TemplateValue::Kind::AssetRef:
                // Left unresolved when the pack was loaded; the field keeps its default.
                return TemplateValue{};
            case TemplateValue::Kind::Array:
            case TemplateValue::Kind::Record: {
                TemplateValue copy = value;
                for (auto& item : copy.items) {
                    auto resolved = Resolve(item, where);
                    if (!resolved) return std::nullopt;
                    item = std::move(*resolved);
                }
                return copy;
            }
            default: return value;
        }
    }

    // Resolved array items as a list of references; an unresolved item is a null reference.
    static ObjectRefList References(const TemplateValue& array) {
        ObjectRefList refs;
        for (const auto& item : array.items) {
            auto ref = item.kind == TemplateValue::Kind::Scalar ? item.scalar.AsObject() : std::nullopt;
            refs.push_back(ref.value_or(ObjectRef{}));
        }
        return refs;
    }

    bool AssignTree(const TemplateNode& node, const std::string& relative) {
        const Made& made = byNode_.at(&node);
        const std::string shown = Join(rootName_, relative);
        for (std::size_t i = 0; i < node.components.size(); ++i) {
            const TemplateComponent& description = node.components[i];
            Component& component = *made.components[i];
            const TypeInfo* info = component.GetTypeInfo();
            const std::string where = "object \"" + shown + "\", component \"" + description.type + "\"";
            for (const auto& [fieldName, raw] : description.fields) {
                const std::string here = where + ", field \"" + fieldName + "\"";
                auto value = Resolve(raw, here);
                if (!value) return false;
                if (const auto* binder = TemplateFields::Find(description.type, fieldName)) {
                    std::string problem;
                    if (!(*binder)(component, *value, problem)) return Fail(here + ": " + problem);
                    continue;
                }
                const FieldInfo* field = info ? info->FindField(fieldName) : nullptr;
                if (!field) return Fail(here + ": unknown field");
                if (value->kind == TemplateValue::Kind::Nil) continue;
                if (field->type == ValueType::ObjectList && value->kind == TemplateValue::Kind::Array) {
                    if (!field->set(component, Value(References(*value)))) {
                        return Fail(here + ": the objects do not fit the field's list");
                    }
                    continue;
                }
                if (value->kind != TemplateValue::Kind::Scalar || !field->set(component, value->scalar)) {
                    return Fail(here + ": the value does not fit a field of type " + std::string(ToString(field->type)));
                }
            }
            if (!description.enabled) {
                if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) behaviour->SetEnabled(false);
            }
        }
        for (const auto& child : node.children) {
            if (!AssignTree(child, Join(relative, child.name))) return false;
        }
        return true;
    }

    std::string prefix_;
    std::string error_;
    std::string rootName_;
    std::map<const TemplateNode*, Made> byNode_;
    std::map<std::string, const Made*> byPath_;
};

}  // namespace

SceneTemplate::SceneTemplate(std::string name, TemplateDefinition definition)
    : AssetObject(std::move(name)), definition_(std::move(definition)) {}

void SceneTemplate::CollectReferences(std::vector<InstanceId>& into) const { CollectNodeIds(definition_.root, into); }

SceneObject* SceneTemplate::Instantiate(Transform* parent) const {
    Builder builder(Name());
    SceneObject* root = builder.Build(definition_.root, parent, std::nullopt);
    if (!root) Log::Error(builder.Error());
    return root;
}

SceneObject* SceneTemplate::Instantiate(const Vector3& position, const Quaternion& rotation, Transform* parent) const {
    Builder builder(Name());
    SceneObject* root = builder.Build(definition_.root, parent, std::make_pair(position, rotation));
    if (!root) Log::Error(builder.Error());
    return root;
}

}  // namespace engine
