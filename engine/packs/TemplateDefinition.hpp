#pragma once

#include "engine/core/Value.hpp"
#include "engine/math/Vector3.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// A field value of a template as written: a plain value, a reference to an asset or to an
// object of the template, or an array or record of such values (for structured fields).
struct TemplateValue {
    enum class Kind { Nil, Scalar, AssetRef, ObjectPath, Array, Record };

    Kind kind = Kind::Nil;
    Value scalar;  // Scalar: bool, int, float, string, or an object reference once resolved

    // AssetRef: an asset of the template's own pack, or of the dependency pack named `pack`
    // (a file name of the same folder); `sprite` picks one sprite of a sprite sheet.
    std::string pack;
    std::string asset;
    std::string sprite;
    std::string assetType;  // optional: the expected type name ("texture", "sprite"...)

    // ObjectPath: an object of the template by its path below the root ("" is the root,
    // "Panel/Button" a grandchild), or with `component` set, that object's component.
    std::string path;
    std::string component;

    // Array items, or record members (keys[i] names items[i]).
    std::vector<TemplateValue> items;
    std::vector<std::string> keys;

    static TemplateValue Of(Value value) {
        TemplateValue v;
        v.kind = value.IsNil() ? Kind::Nil : Kind::Scalar;
        v.scalar = std::move(value);
        return v;
    }
    const TemplateValue* Member(std::string_view key) const {
        for (std::size_t i = 0; i < keys.size() && i < items.size(); ++i) {
            if (keys[i] == key) return &items[i];
        }
        return nullptr;
    }
};

struct TemplateComponent {
    std::string type;
    bool enabled = true;
    std::vector<std::pair<std::string, TemplateValue>> fields;  // in file order
};

struct TemplateNode {
    std::string name;
    bool active = true;
    int layer = 0;
    std::string tag = "Untagged";
    Vector3 position{0.0f, 0.0f, 0.0f};
    Vector3 rotation{0.0f, 0.0f, 0.0f};  // Euler angles in degrees
    Vector3 scale{1.0f, 1.0f, 1.0f};
    std::vector<TemplateComponent> components;
    std::vector<TemplateNode> children;
};

struct TemplateDefinition {
    TemplateNode root;
};

// Answers whether an asset reference can be resolved; empty when it can, else the reason.
using AssetRefChecker = std::function<std::string(const TemplateValue& ref)>;

// Reads the JSON form of a template (docs/content-format.md). Null with `error` set, naming
// the template and the place, when the text does not have that form.
std::optional<TemplateDefinition> ParseTemplate(std::string_view json, std::string_view templateName,
                                                std::string& error);

// Checks a template against the registered component types: every type known and creatable,
// every field known (or bound by TemplateFields), every value of a kind its field takes,
// every object path inside the template; asset references go to `checkAsset` when given.
// Returns one message per problem, each naming the template, the object and the field.
std::vector<std::string> CheckTemplate(const TemplateDefinition& definition, std::string_view templateName,
                                       const AssetRefChecker& checkAsset = {});

// Every asset reference of the template (for tools listing what a template needs).
std::vector<const TemplateValue*> CollectAssetRefs(const TemplateDefinition& definition);

// The node at a path below the root ("" is the root itself); null when a step is missing.
const TemplateNode* FindTemplateNode(const TemplateNode& root, std::string_view path);

}  // namespace engine
