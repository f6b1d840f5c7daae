/*
 * Turns template text into a reusable definition, and the definition into live objects.
 * DecodeTemplate parses and checks the text, then swaps asset references for instance ids once, at
 * load. Each Instantiate runs a new Builder over the unchanged definition: one walk creates all
 * objects and components, a second fills their fields, so a field can point to an object that
 * comes later in the tree. A path that leads nowhere fails the whole build, while an asset that
 * cannot be found costs only its field.
 */
#include "engine/packs/SceneTemplate.hpp"

#include "engine/core/Behaviour.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/packs/AssetDecoders.hpp"
#include "engine/packs/TemplateFields.hpp"

#include <deque>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>

namespace engine {

namespace {

// Only scalars can hold a reference; arrays and records are searched through their items. An id
// used twice is added twice.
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

// One instantiation: the objects made so far, in the order of the tree, and the first
// problem met. Object paths are walked child by child, and the path of an object is spelt
// out only for an error, so that building stays linear in the size of the tree.
class Builder {
public:
    explicit Builder(std::string_view templateName) : prefix_("template \"" + std::string(templateName) + "\": ") {}

    // Good for one call per Builder, since made_, next_ and path_ are not reset. Returns null on
    // failure, with the reason in Error().
    SceneObject* Build(const TemplateNode& root, Transform* parent, const std::optional<std::pair<Vector3, Quaternion>>& pose) {
        SceneObject& object = SceneObject::Create(root.name);
        // Inactive while it is put together; switched on at the end.
        object.SetActive(false);
        // Done before CreateTree writes the local position, rotation and scale, so the template's
        // values are the ones that stay.
        if (parent) object.GetTransform().SetParent(parent, false);
        // AssignTree runs only after CreateTree has finished, because it needs an entry in made_
        // for every node.
        if (!CreateTree(root, object, nullptr) || !AssignTree(root)) {
            DestroyImmediate(object);
            return nullptr;
        }
        // Overrides the position and rotation that the template gave the root; its scale stays.
        // The transform is fetched anew because a component may have replaced it.
        if (pose) {
            object.GetTransform().SetPosition(pose->first);
            object.GetTransform().SetRotation(pose->second);
        }
        object.SetActive(root.active);
        return &object;
    }

    const std::string& Error() const { return error_; }

private:
    // What was made for one node. The keys of `children` are views of names in the template, so
    // the definition must outlive the Builder.
    struct Made {
        SceneObject* object = nullptr;
        std::vector<Component*> components;  // in template order
        std::unordered_map<std::string_view, const Made*> children;  // the first of equal names wins, as Transform::Find does
    };

    // Keeps the first message and ignores later ones. Always returns false, so that callers can
    // return its result directly.
    bool Fail(std::string message) {
        if (error_.empty()) error_ = prefix_ + std::move(message);
        return false;
    }

    // Joins path_ with slashes, as in "Menu/Row/Icon". The root's name is included here, unlike in
    // the paths that FindMade takes.
    std::string Shown() const {
        std::string path;
        for (const auto name : path_) {
            if (!path.empty()) path += '/';
            path += name;
        }
        return "object \"" + path + "\"";
    }

    bool CreateTree(const TemplateNode& node, SceneObject& object, Made* parent) {
        auto& transform = object.GetTransform();
        transform.SetLocalPosition(node.position);
        transform.SetLocalEulerAngles(node.rotation);
        transform.SetLocalScale(node.scale);
        object.SetLayer(node.layer);
        object.SetTag(node.tag);
        // A deque keeps its elements in place as it grows at the end. `made` and the pointers in
        // `children` rely on that while the recursion adds more.
        Made& made = made_.emplace_back();
        made.object = &object;
        if (parent) parent->children.try_emplace(node.name, &made);
        for (const auto& component : node.components) {
            const TypeInfo* info = TypeRegistry::Find(component.type);
            if (!info || !info->factory) {
                // The regular push comes only after this loop, so the node is added here for the
                // message to name it. A failure leaves path_ as it is, since the build ends.
                path_.push_back(node.name);
                return Fail(Shown() + ": unknown component type \"" + component.type + "\"");
            }
            Component& added = object.AddComponent(info->factory());
            // Entry i here belongs to node.components[i]; AssignTree pairs them by that index.
            made.components.push_back(&added);
        }
        path_.push_back(node.name);
        // A RectTransform among the components replaced the transform: ask for it again.
        Transform& parentTransform = object.GetTransform();
        for (const auto& child : node.children) {
            SceneObject& childObject = SceneObject::Create(child.name);
            childObject.GetTransform().SetParent(&parentTransform, false);
            // Sets only the child's own flag. The root stays inactive until Build switches it.
            if (!child.active) childObject.SetActive(false);
            if (!CreateTree(child, childObject, &made)) return false;
        }
        path_.pop_back();
        return true;
    }

    // Paths for object references are relative to the root: "" is the root itself.
    const Made* FindMade(std::string_view path) const {
        // For "Panel/Icon" the first round looks up "Panel" and leaves "Icon"; the second finds no
        // slash, looks up "Icon" and leaves nothing, which ends the loop. An unknown name makes
        // `made` null and ends it too.
        const Made* made = &made_.front();
        while (made && !path.empty()) {
            const auto slash = path.find('/');
            const auto it = made->children.find(path.substr(0, slash));
            made = it == made->children.end() ? nullptr : it->second;
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        }
        return made;
    }

    // Gives a copy of the value with object paths turned into references. Nothing means that Fail
    // has already recorded the reason. `where` is a function so that its text is put together only
    // for an error.
    std::optional<TemplateValue> Resolve(const TemplateValue& value, const std::function<std::string()>& where) {
        switch (value.kind) {
            case TemplateValue::Kind::ObjectPath: {
                const Made* made = FindMade(value.path);
                if (!made) {
                    Fail(where() + ": no object \"" + value.path + "\" in the template");
                    return std::nullopt;
                }
                if (value.component.empty()) return TemplateValue::Of(Value(ObjectRef{made->object->GetInstanceId()}));
                // Asked of the object itself, since the transform need not be among the listed
                // components. If a RectTransform took its place, that one is returned.
                if (value.component == "Transform") {
                    return TemplateValue::Of(Value(ObjectRef{made->object->GetTransform().GetInstanceId()}));
                }
                // The first match in template order wins, and the name of a base type matches as
                // well.
                for (auto* component : made->components) {
                    const TypeInfo* info = component->GetTypeInfo();
                    if (info && info->IsA(value.component)) return TemplateValue::Of(Value(ObjectRef{component->GetInstanceId()}));
                }
                Fail(where() + ": object \"" + value.path + "\" has no component \"" + value.component + "\"");
                return std::nullopt;
            }
            case TemplateValue::Kind::AssetRef:
                // Left unresolved when the pack was loaded; the field keeps its default.
                return TemplateValue{};
            case TemplateValue::Kind::Array:
            case TemplateValue::Kind::Record: {
                // Items are replaced in a copy, so the template keeps its paths for the next
                // instantiation.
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
        // Each item yields one entry, so positions hold: of three items with the second
        // unresolved, the list has three entries with a null in the middle.
        for (const auto& item : array.items) {
            auto ref = item.kind == TemplateValue::Kind::Scalar ? item.scalar.AsObject() : std::nullopt;
            refs.push_back(ref.value_or(ObjectRef{}));
        }
        return refs;
    }

    bool AssignTree(const TemplateNode& node) {
        // Must visit nodes in the same order as CreateTree: the node first, then each child with
        // its whole subtree. If a root has two children and the first has one of its own, they
        // take entries 0, 1, 3 and 2. A change to one walk needs the same change in the other.
        const Made& made = made_[next_++];
        path_.push_back(node.name);
        for (std::size_t i = 0; i < node.components.size(); ++i) {
            const TemplateComponent& description = node.components[i];
            Component& component = *made.components[i];
            const TypeInfo* info = component.GetTypeInfo();
            for (const auto& entry : description.fields) {
                const std::string& fieldName = entry.first;
                const TemplateValue& raw = entry.second;
                const auto here = [&] {
                    return Shown() + ", component \"" + description.type + "\", field \"" + fieldName + "\"";
                };
                auto value = Resolve(raw, here);
                if (!value) return false;
                // A binder registered for this component type and field goes before the reflected
                // field, and receives the value whatever its kind.
                if (const auto* binder = TemplateFields::Find(description.type, fieldName)) {
                    std::string problem;
                    if (!(*binder)(component, *value, problem)) return Fail(here() + ": " + problem);
                    continue;
                }
                const FieldInfo* field = info ? info->FindField(fieldName) : nullptr;
                if (!field) return Fail(here() + ": unknown field");
                // Comes after the lookup, so a misspelt field is an error even when its value is
                // empty.
                if (value->kind == TemplateValue::Kind::Nil) continue;
                // Lists are handled ahead of the scalar check, which would refuse an array. An
                // array for a field of another type falls through to that error.
                if (field->type == ValueType::ObjectList && value->kind == TemplateValue::Kind::Array) {
                    if (!field->set(component, Value(References(*value)))) {
                        return Fail(here() + ": the objects do not fit the field's list");
                    }
                    continue;
                }
                if (value->kind != TemplateValue::Kind::Scalar || !field->set(component, value->scalar)) {
                    return Fail(here() + ": the value does not fit a field of type " + std::string(ToString(field->type)));
                }
            }
            if (!description.enabled) {
                // Only a Behaviour can be disabled; for other components the flag has no effect.
                // It is applied once the fields are set.
                if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) behaviour->SetEnabled(false);
            }
        }
        for (const auto& child : node.children) {
            if (!AssignTree(child)) return false;
        }
        path_.pop_back();
        return true;
    }

    std::string prefix_;
    // Empty until something fails.
    std::string error_;
    std::deque<Made> made_;  // in the order CreateTree meets the nodes, which AssignTree follows
    // Index in made_ of the node that AssignTree visits next.
    std::size_t next_ = 0;
    std::vector<std::string_view> path_;  // names from the root to the node at hand
};

// Resolves every asset reference of a template; the place of a failure is spelt out only
// for its error line, so resolving stays linear in the template's size.
class TemplateResolver {
public:
    // Keeps a view and a reference, not copies, so both arguments must outlive the resolver.
    TemplateResolver(std::string_view templateName, const AssetResolver& resolve)
        : templateName_(templateName), resolve_(resolve) {}

    void ResolveNode(TemplateNode& node) {
        path_.push_back(node.name);
        for (auto& component : node.components) {
            for (auto& [field, value] : component.fields) ResolveValue(value, component.type, field);
        }
        for (auto& child : node.children) ResolveNode(child);
        path_.pop_back();
    }

private:
    void ResolveValue(TemplateValue& value, std::string_view type, std::string_view field) {
        if (value.kind != TemplateValue::Kind::AssetRef) {
            // The items of an array or record are reported under the field that holds them.
            for (auto& item : value.items) ResolveValue(item, type, field);
            return;
        }
        // This text is reported when resolve_ is empty; otherwise the resolver can replace it with
        // its own reason.
        std::string problem = "no resolver";
        AssetObject* target = resolve_ ? resolve_(value, problem) : nullptr;
        if (!target) {
            std::string path;
            for (const auto name : path_) {
                if (!path.empty()) path += '/';
                path += name;
            }
            Log::Error("template \"" + std::string(templateName_) + "\": object \"" + path + "\", component \"" +
                       std::string(type) + "\", field \"" + std::string(field) + "\": " + problem +
                       "; the field keeps its default");
            value = TemplateValue{};
        } else {
            // Stores the id, not the pointer; CollectReferences later finds the asset through it.
            value = TemplateValue::Of(Value(ObjectRef{target->GetInstanceId()}));
        }
    }

    std::string_view templateName_;
    const AssetResolver& resolve_;
    std::vector<std::string_view> path_;
};

}  // namespace

SceneTemplate::SceneTemplate(std::string name, TemplateDefinition definition)
    : AssetObject(std::move(name)), definition_(std::move(definition)) {}

// Appends to `into` without clearing it. Object paths add nothing, because they become references
// only in the Builder's copies.
void SceneTemplate::CollectReferences(std::vector<InstanceId>& into) const { CollectNodeIds(definition_.root, into); }

SceneObject* SceneTemplate::Instantiate(Transform* parent) const {
    Builder builder(Name());
    SceneObject* root = builder.Build(definition_.root, parent, std::nullopt);
    if (!root) Log::Error(builder.Error());
    return root;
}

// Same as the overload above, but the given pose replaces the root's own position and rotation.
SceneObject* SceneTemplate::Instantiate(const Vector3& position, const Quaternion& rotation, Transform* parent) const {
    Builder builder(Name());
    SceneObject* root = builder.Build(definition_.root, parent, std::make_pair(position, rotation));
    if (!root) Log::Error(builder.Error());
    return root;
}

// Declared with the other decoders; here because it makes a SceneTemplate, which the JSON
// readers of materials and meshes need not link.
std::unique_ptr<SceneTemplate> DecodeTemplate(std::string name, std::string_view json, const AssetResolver& resolve,
                                              std::string& error) {
    auto definition = ParseTemplate(json, name, error);
    if (!definition) return nullptr;
    const auto errors = CheckTemplate(*definition, name);
    if (!errors.empty()) {
        // Joins all the errors of the check, one to a line, whereas a Builder reports only its
        // first.
        error = errors.front();
        for (std::size_t i = 1; i < errors.size(); ++i) error += "\n" + errors[i];
        return nullptr;
    }
    // Resolving comes after the check, so a refused template asks for no assets. The name is moved
    // only in the next statement, when the resolver that views it is gone.
    TemplateResolver(name, resolve).ResolveNode(definition->root);
    return std::make_unique<SceneTemplate>(std::move(name), std::move(*definition));
}

}  // namespace engine
