#include "engine/core/TypeRegistry.hpp"
#include "engine/packs/TemplateDefinition.hpp"
#include "engine/packs/TemplateFields.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>

namespace engine {

namespace {

using Json = nlohmann::json;

constexpr std::string_view kFormat = "kbnd-template";
constexpr int kVersion = 1;

// Reading a template: every problem is reported with where it is.
class Reader {
public:
    explicit Reader(std::string_view templateName) : prefix_("template \"" + std::string(templateName) + "\": ") {}

    std::optional<TemplateDefinition> Read(std::string_view text) {
        Json document = Json::parse(text, nullptr, false);
        if (document.is_discarded()) return Fail("not valid JSON");
        if (!document.is_object()) return Fail("not a JSON object");
        if (document.value("format", "") != kFormat) return Fail("\"format\" is not \"" + std::string(kFormat) + "\"");
        const auto version = document.find("version");
        if (version == document.end() || !version->is_number_integer()) return Fail("\"version\" is missing");
        if (version->get<int>() > kVersion) {
            return Fail("format version " + std::to_string(version->get<int>()) + " is newer than this build reads (" +
                        std::to_string(kVersion) + ")");
        }
        const auto root = document.find("root");
        if (root == document.end()) return Fail("\"root\" is missing");
        TemplateDefinition definition;
        if (!ReadNode(*root, "", definition.root)) return std::nullopt;
        return definition;
    }

    const std::string& Error() const { return error_; }

private:
    std::nullopt_t Fail(const std::string& message) {
        if (error_.empty()) error_ = prefix_ + message;
        return std::nullopt;
    }
    bool FailAt(const std::string& where, const std::string& message) {
        Fail(where + ": " + message);
        return false;
    }

    bool ReadVector(const Json& json, const std::string& where, const char* key, Vector3& out) {
        if (!json.is_array() || json.size() != 3 || !json[0].is_number() || !json[1].is_number() || !json[2].is_number()) {
            return FailAt(where, std::string("\"") + key + "\" must be an array of 3 numbers");
        }
        out = Vector3(json[0].get<float>(), json[1].get<float>(), json[2].get<float>());
        return true;
    }

    bool ReadNode(const Json& json, const std::string& parentPath, TemplateNode& node) {
        if (!json.is_object()) return FailAt(parentPath.empty() ? "root" : parentPath, "an object must be a JSON object");
        const auto name = json.find("name");
        if (name == json.end() || !name->is_string() || name->get<std::string>().empty()) {
            return FailAt(parentPath.empty() ? "root" : parentPath + "/?", "an object needs a non-empty \"name\"");
        }
        node.name = name->get<std::string>();
        const std::string where = "object \"" + (parentPath.empty() ? node.name : parentPath + "/" + node.name) + "\"";
        const std::string path = parentPath.empty() ? node.name : parentPath + "/" + node.name;
        for (const auto& [key, value] : json.items()) {
            if (key == "name") continue;
            if (key == "active") {
                if (!value.is_boolean()) return FailAt(where, "\"active\" must be true or false");
                node.active = value.get<bool>();
            } else if (key == "layer") {
                if (!value.is_number_integer()) return FailAt(where, "\"layer\" must be an integer");
                node.layer = value.get<int>();
            } else if (key == "tag") {
                if (!value.is_string()) return FailAt(where, "\"tag\" must be a string");
                node.tag = value.get<std::string>();
            } else if (key == "position") {
                if (!ReadVector(value, where, "position", node.position)) return false;
            } else if (key == "rotation") {
                if (!ReadVector(value, where, "rotation", node.rotation)) return false;
            } else if (key == "scale") {
                if (!ReadVector(value, where, "scale", node.scale)) return false;
            } else if (key == "components") {
                if (!value.is_array()) return FailAt(where, "\"components\" must be an array");
                for (const auto& component : value) {
                    if (!ReadComponent(component, where, node.components.emplace_back())) return false;
                }
            } else if (key == "children") {
                if (!value.is_array()) return FailAt(where, "\"children\" must be an array");
                for (const auto& child : value) {
                    if (!ReadNode(child, path, node.children.emplace_back())) return false;
                }
            } else {
                return FailAt(where, "unknown key \"" + key + "\"");
            }
        }
        return true;
    }

    bool ReadComponent(const Json& json, const std::string& where, TemplateComponent& component) {
        if (!json.is_object()) return FailAt(where, "a component must be a JSON object");
        const auto type = json.find("type");
        if (type == json.end() || !type->is_string() || type->get<std::string>().empty()) {
            return FailAt(where, "a component needs a \"type\"");
        }
        component.type = type->get<std::string>();
        const std::string here = where + ", component \"" + component.type + "\"";
        for (const auto& [key, value] : json.items()) {
            if (key == "type") continue;
            if (key == "enabled") {
                if (!value.is_boolean()) return FailAt(here, "\"enabled\" must be true or false");
                component.enabled = value.get<bool>();
            } else if (key == "fields") {
                if (!value.is_object()) return FailAt(here, "\"fields\" must be a JSON object");
                for (const auto& [field, fieldValue] : value.items()) {
                    TemplateValue parsed;
                    if (!ReadValue(fieldValue, here + ", field \"" + field + "\"", parsed)) return false;
                    component.fields.emplace_back(field, std::move(parsed));
                }
            } else {
                return FailAt(here, "unknown key \"" + key + "\"");
            }
        }
        return true;
    }

    bool ReadOptionalString(const Json& json, const char* key, const std::string& where, std::string& out) {
        const auto it = json.find(key);
        if (it == json.end()) return true;
        if (!it->is_string()) return FailAt(where, std::string("\"") + key + "\" must be a string");
        out = it->get<std::string>();
        return true;
    }

    bool ReadValue(const Json& json, const std::string& where, TemplateValue& out) {
        switch (json.type()) {
            case Json::value_t::null: out.kind = TemplateValue::Kind::Nil; return true;
            case Json::value_t::boolean: out = TemplateValue::Of(Value(json.get<bool>())); return true;
            case Json::value_t::number_integer:
            case Json::value_t::number_unsigned: out = TemplateValue::Of(Value(json.get<std::int64_t>())); return true;
            case Json::value_t::number_float: out = TemplateValue::Of(Value(json.get<double>())); return true;
            case Json::value_t::string: out = TemplateValue::Of(Value(json.get<std::string>())); return true;
            case Json::value_t::array:
                out.kind = TemplateValue::Kind::Array;
                for (std::size_t i = 0; i < json.size(); ++i) {
                    if (!ReadValue(json[i], where + "[" + std::to_string(i) + "]", out.items.emplace_back())) return false;
                }
                return true;
            case Json::value_t::object: return ReadObjectValue(json, where, out);
            default: return FailAt(where, "unsupported value");
        }
    }

    bool ReadObjectValue(const Json& json, const std::string& where, TemplateValue& out) {
        if (json.contains("asset")) {
            out.kind = TemplateValue::Kind::AssetRef;
            for (const auto& [key, value] : json.items()) {
                if (key != "asset" && key != "pack" && key != "sprite" && key != "type") {
                    return FailAt(where, "unknown key \"" + key + "\" in an asset reference");
                }
            }
            if (!ReadOptionalString(json, "asset", where, out.asset) || !ReadOptionalString(json, "pack", where, out.pack) ||
                !ReadOptionalString(json, "sprite", where, out.sprite) ||
                !ReadOptionalString(json, "type", where, out.assetType)) {
                return false;
            }
            if (out.asset.empty()) return FailAt(where, "an asset reference needs a non-empty \"asset\"");
            return true;
        }
        if (json.contains("object")) {
            out.kind = TemplateValue::Kind::ObjectPath;
            for (const auto& [key, value] : json.items()) {
                if (key != "object" && key != "component") {
                    return FailAt(where, "unknown key \"" + key + "\" in an object reference");
                }
            }
            return ReadOptionalString(json, "object", where, out.path) &&
                   ReadOptionalString(json, "component", where, out.component);
        }
        out.kind = TemplateValue::Kind::Record;
        for (const auto& [key, value] : json.items()) {
            out.keys.push_back(key);
            if (!ReadValue(value, where + "." + key, out.items.emplace_back())) return false;
        }
        return true;
    }

    std::string prefix_;
    std::string error_;
};

const TemplateNode* FindNode(const TemplateNode& root, std::string_view path) {
    const TemplateNode* node = &root;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const TemplateNode* next = nullptr;
        for (const auto& child : node->children) {
            if (child.name == step) {
                next = &child;
                break;
            }
        }
        if (!next) return nullptr;
        node = next;
    }
    return node;
}

bool NodeHasComponent(const TemplateNode& node, std::string_view typeName) {
    if (typeName == "Transform") return true;
    for (const auto& component : node.components) {
        const TypeInfo* info = TypeRegistry::Find(component.type);
        if (info ? info->IsA(typeName) : component.type == typeName) return true;
    }
    return false;
}

std::string KindName(const TemplateValue& value) {
    switch (value.kind) {
        case TemplateValue::Kind::Nil: return "null";
        case TemplateValue::Kind::Scalar: return std::string(ToString(value.scalar.Type()));
        case TemplateValue::Kind::AssetRef: return "an asset reference";
        case TemplateValue::Kind::ObjectPath: return "an object reference";
        case TemplateValue::Kind::Array: return "an array";
        case TemplateValue::Kind::Record: return "a record";
    }
    return "?";
}

bool IsReference(const TemplateValue& value) {
    using Kind = TemplateValue::Kind;
    return value.kind == Kind::Nil || value.kind == Kind::AssetRef || value.kind == Kind::ObjectPath ||
           (value.kind == Kind::Scalar && value.scalar.Type() == ValueType::Object);
}

bool Fits(const TemplateValue& value, ValueType fieldType) {
    using Kind = TemplateValue::Kind;
    if (fieldType == ValueType::ObjectList) {
        // An array of references (null items allowed), or null for an empty list.
        if (value.kind == Kind::Nil) return true;
        return value.kind == Kind::Array && std::all_of(value.items.begin(), value.items.end(), IsReference);
    }
    if (value.kind == Kind::Array || value.kind == Kind::Record) return false;
    if (fieldType == ValueType::Nil) return true;  // the field takes any value
    if (fieldType == ValueType::Object) {
        return value.kind == Kind::Nil || value.kind == Kind::AssetRef || value.kind == Kind::ObjectPath ||
               (value.kind == Kind::Scalar && value.scalar.Type() == ValueType::Object);
    }
    if (value.kind != Kind::Scalar) return false;
    const ValueType have = value.scalar.Type();
    switch (fieldType) {
        case ValueType::Bool: return have == ValueType::Bool;
        case ValueType::Int:
            if (have == ValueType::Int) return true;
            if (have == ValueType::Float) {
                const double f = *value.scalar.AsFloat();
                return std::floor(f) == f;
            }
            return false;
        case ValueType::Float: return have == ValueType::Int || have == ValueType::Float;
        case ValueType::String: return have == ValueType::String;
        default: return false;
    }
}

class Checker {
public:
    Checker(const TemplateDefinition& definition, std::string_view templateName, const AssetRefChecker& checkAsset)
        : definition_(definition), prefix_("template \"" + std::string(templateName) + "\": "), checkAsset_(checkAsset) {}

    std::vector<std::string> Run() {
        CheckNode(definition_.root, "");
        return std::move(errors_);
    }

private:
    void CheckNode(const TemplateNode& node, const std::string& parentPath) {
        const std::string path = parentPath.empty() ? node.name : parentPath + "/" + node.name;
        std::set<std::string> names;
        for (const auto& child : node.children) {
            if (!names.insert(child.name).second) {
                errors_.push_back(prefix_ + "object \"" + path + "\": two children are named \"" + child.name +
                                  "\", so object references to them are ambiguous");
            }
        }
        for (const auto& component : node.components) CheckComponent(component, path);
        for (const auto& child : node.children) CheckNode(child, path);
    }

    void CheckComponent(const TemplateComponent& component, const std::string& path) {
        const std::string where = prefix_ + "object \"" + path + "\", component \"" + component.type + "\"";
        const TypeInfo* info = TypeRegistry::Find(component.type);
        if (!info) {
            errors_.push_back(where + ": unknown component type \"" + component.type + "\"");
            return;
        }
        if (!info->factory) {
            errors_.push_back(where + ": component type \"" + component.type + "\" cannot be created (abstract)");
            return;
        }
        for (const auto& [fieldName, value] : component.fields) {
            const std::string here = where + ", field \"" + fieldName + "\"";
            const FieldInfo* field = info->FindField(fieldName);
            const bool structured = TemplateFields::Find(component.type, fieldName) != nullptr;
            if (!field && !structured) {
                errors_.push_back(here + ": unknown field");
                continue;
            }
            if (!structured && !Fits(value, field->type)) {
                errors_.push_back(here + ": expects " + std::string(ToString(field->type)) + ", got " + KindName(value));
                continue;
            }
            CheckReferences(value, here);
        }
    }

    void CheckReferences(const TemplateValue& value, const std::string& here) {
        switch (value.kind) {
            case TemplateValue::Kind::AssetRef:
                if (checkAsset_) {
                    if (auto problem = checkAsset_(value); !problem.empty()) errors_.push_back(here + ": " + problem);
                }
                break;
            case TemplateValue::Kind::ObjectPath: {
                const TemplateNode* target = FindNode(definition_.root, value.path);
                if (!target) {
                    errors_.push_back(here + ": no object \"" + value.path + "\" in the template");
                } else if (!value.component.empty() && !NodeHasComponent(*target, value.component)) {
                    errors_.push_back(here + ": object \"" + value.path + "\" has no component \"" + value.component + "\"");
                }
                break;
            }
            case TemplateValue::Kind::Array:
            case TemplateValue::Kind::Record:
                for (const auto& item : value.items) CheckReferences(item, here);
                break;
            default: break;
        }
    }

    const TemplateDefinition& definition_;
    std::string prefix_;
    const AssetRefChecker& checkAsset_;
    std::vector<std::string> errors_;
};

void CollectRefs(const TemplateValue& value, std::vector<const TemplateValue*>& into) {
    if (value.kind == TemplateValue::Kind::AssetRef) into.push_back(&value);
    for (const auto& item : value.items) CollectRefs(item, into);
}

void CollectNodeRefs(const TemplateNode& node, std::vector<const TemplateValue*>& into) {
    for (const auto& component : node.components) {
        for (const auto& [name, value] : component.fields) CollectRefs(value, into);
    }
    for (const auto& child : node.children) CollectNodeRefs(child, into);
}

}  // namespace

std::optional<TemplateDefinition> ParseTemplate(std::string_view json, std::string_view templateName, std::string& error) {
    Reader reader(templateName);
    auto definition = reader.Read(json);
    if (!definition) error = reader.Error();
    return definition;
}

std::vector<std::string> CheckTemplate(const TemplateDefinition& definition, std::string_view templateName,
                                       const AssetRefChecker& checkAsset) {
    return Checker(definition, templateName, checkAsset).Run();
}

std::vector<const TemplateValue*> CollectAssetRefs(const TemplateDefinition& definition) {
    std::vector<const TemplateValue*> refs;
    CollectNodeRefs(definition.root, refs);
    return refs;
}

const TemplateNode* FindTemplateNode(const TemplateNode& root, std::string_view path) { return FindNode(root, path); }

}  // namespace engine
