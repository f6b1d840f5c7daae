/*
 * Turns template JSON into a TemplateDefinition, and checks such a definition against the
 * registered component types. Reader descends the JSON recursively and gives up at the first
 * problem, while Checker walks the finished tree and gathers a message for each problem it meets.
 * Reading does not consult the type registry, so a template that parses may still name unknown
 * types, fields or objects until CheckTemplate has run. Both walks keep their position in views of
 * strings owned by the JSON document or the definition, which therefore have to stay in place
 * meanwhile.
 */
#include "engine/core/TypeRegistry.hpp"
#include "engine/packs/TemplateDefinition.hpp"
#include "engine/packs/PackJson.hpp"
#include "engine/packs/TemplateFields.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace engine {

namespace {

using Json = nlohmann::json;

constexpr std::string_view kFormat = "kbnd-template";
// The highest format version accepted; raise it together with the reading code when the format
// grows.
constexpr int kVersion = 1;

// Joins with slashes between the names: {"Menu", "Panel"} gives "Menu/Panel", and an empty list
// gives "".
std::string JoinNames(const std::vector<std::string_view>& names) {
    std::string path;
    for (const auto name : names) {
        if (!path.empty()) path += '/';
        path += name;
    }
    return path;
}

// Reading a template: every problem is reported with where it is. The place is kept as a
// stack of names and spelt out only for the message, so reading stays linear in the size.
class Reader {
public:
    // The name is copied into the prefix, so the caller's view need not outlive the constructor.
    explicit Reader(std::string_view templateName) : prefix_("template \"" + std::string(templateName) + "\": ") {}

    // Tests the envelope from the outside in (JSON, format, version, root), so a file of another
    // kind is reported as that and not as a bad version or a missing root. Use one Reader per
    // text, since the error it keeps is not cleared.
    std::optional<TemplateDefinition> Read(std::string_view text) {
        Json document;
        std::string problem;
        if (!ParsePackJson(text, document, problem)) return Fail(problem);
        if (!document.is_object()) return Fail("not a JSON object");
        if (JsonStringMember(document, "format") != kFormat) return Fail("\"format\" is not \"" + std::string(kFormat) + "\"");
        const auto version = document.find("version");
        if (version == document.end() || !version->is_number_integer()) return Fail("\"version\" is missing");
        const auto number = JsonInt64(*version);
        // With kVersion at 1, version 1 passes and 2 is refused. An integer for which JsonInt64
        // gives no value takes the same exit, and the message prints the number as the document
        // holds it.
        if (!number || *number > kVersion) {
            return Fail("format version " + version->dump() + " is newer than this build reads (" + std::to_string(kVersion) +
                        ")");
        }
        const auto root = document.find("root");
        if (root == document.end()) return Fail("\"root\" is missing");
        TemplateDefinition definition;
        // ReadNode has already recorded the message, so no Fail is needed here. The partly filled
        // definition is dropped.
        if (!ReadNode(*root, definition.root)) return std::nullopt;
        return definition;
    }

    const std::string& Error() const { return error_; }

private:
    // Keeps the first message and ignores later ones. Returning nullopt lets Read fail in a single
    // statement; FailAt does the same for the methods that return bool.
    std::nullopt_t Fail(const std::string& message) {
        if (error_.empty()) error_ = prefix_ + message;
        return std::nullopt;
    }
    bool FailAt(const std::string& where, const std::string& message) {
        Fail(where + ": " + message);
        return false;
    }
    // The path in messages starts with the root's own name, as in "Menu/Panel/Button", whereas
    // object references inside a template start below the root, as in "Panel/Button".
    std::string Object() const { return "object \"" + JoinNames(path_) + "\""; }
    std::string Component() const { return Object() + ", component \"" + std::string(component_) + "\""; }
    // Appends the steps inside the value directly after the field name: steps "[2]" and ".icon" in
    // a field "slots" read as field "slots"[2].icon.
    std::string Field() const {
        std::string where = Component() + ", field \"" + std::string(field_) + "\"";
        for (const auto& step : steps_) where += step;
        return where;
    }

    bool ReadVector(const Json& json, const char* key, Vector3& out) {
        std::optional<float> v[3];
        // The shape is tested in the loop condition, so for a non-array or an array such as [1, 2]
        // the body does not run, the three slots stay empty, and the one test below covers both a
        // wrong shape and a bad number. The output is written after that test and keeps its value
        // on failure.
        for (std::size_t i = 0; json.is_array() && json.size() == 3 && i < 3; ++i) v[i] = JsonFloat(json[i]);
        if (!v[0] || !v[1] || !v[2]) {
            return FailAt(Object(), std::string("\"") + key + "\" must be an array of 3 numbers in the range of a float");
        }
        out = Vector3(*v[0], *v[1], *v[2]);
        return true;
    }

    // Reads the name ahead of the other members, because their error messages take the object's
    // path from path_. Until the name is pushed, path_ still describes the parent, so the failures
    // here build their own place: "root" when there is no parent, or "Menu/?" for a nameless child
    // of "Menu".
    bool ReadNode(const Json& json, TemplateNode& node) {
        if (!json.is_object()) return FailAt(path_.empty() ? "root" : JoinNames(path_), "an object must be a JSON object");
        const auto name = json.find("name");
        if (name == json.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
            return FailAt(path_.empty() ? "root" : JoinNames(path_) + "/?", "an object needs a non-empty \"name\"");
        }
        node.name = name->get<std::string>();
        path_.push_back(node.name);
        const bool read = ReadMembers(json, node);
        // Popped on failure as well, which keeps pushes and pops paired. The message was already
        // spelt out deeper down, so nothing is lost.
        path_.pop_back();
        return read;
    }

    // Handles the members in the order the JSON object yields them, so no branch may depend on
    // another having run. A key that is absent leaves the default of TemplateNode, for instance a
    // scale of 1, 1, 1. An unknown key is an error, which catches misspelt names.
    bool ReadMembers(const Json& json, TemplateNode& node) {
        for (const auto& [key, value] : json.items()) {
            if (key == "name") continue;
            if (key == "active") {
                if (!value.is_boolean()) return FailAt(Object(), "\"active\" must be true or false");
                node.active = value.get<bool>();
            } else if (key == "layer") {
                const auto layer = JsonInt32(value);
                if (!layer) return FailAt(Object(), "\"layer\" must be an integer of 32 bits");
                node.layer = *layer;
            } else if (key == "tag") {
                if (!value.is_string()) return FailAt(Object(), "\"tag\" must be a string");
                node.tag = value.get<std::string>();
            } else if (key == "position") {
                if (!ReadVector(value, "position", node.position)) return false;
            } else if (key == "rotation") {
                if (!ReadVector(value, "rotation", node.rotation)) return false;
            } else if (key == "scale") {
                if (!ReadVector(value, "scale", node.scale)) return false;
            } else if (key == "components") {
                if (!value.is_array()) return FailAt(Object(), "\"components\" must be an array");
                for (const auto& component : value) {
                    // The element is added first and filled in place. If reading it fails, the
                    // half-read component stays in the node, which Read then discards with the
                    // whole definition.
                    if (!ReadComponent(component, node.components.emplace_back())) return false;
                }
            } else if (key == "children") {
                if (!value.is_array()) return FailAt(Object(), "\"children\" must be an array");
                // Room for the children up front, so subtrees already read are not moved as the
                // vector grows.
                node.children.reserve(value.size());
                for (const auto& child : value) {
                    if (!ReadNode(child, node.children.emplace_back())) return false;
                }
            } else {
                return FailAt(Object(), "unknown key \"" + key + "\"");
            }
        }
        return true;
    }

    // Reads the type before the other keys because Component() needs it for messages. Failures
    // before that point are placed by the object alone; component_ may then still refer to the
    // previous component and must not be used.
    bool ReadComponent(const Json& json, TemplateComponent& component) {
        if (!json.is_object()) return FailAt(Object(), "a component must be a JSON object");
        const auto type = json.find("type");
        if (type == json.end() || !type->is_string() || type->get_ref<const std::string&>().empty()) {
            return FailAt(Object(), "a component needs a \"type\"");
        }
        component.type = type->get<std::string>();
        component_ = component.type;
        for (const auto& [key, value] : json.items()) {
            if (key == "type") continue;
            if (key == "enabled") {
                if (!value.is_boolean()) return FailAt(Component(), "\"enabled\" must be true or false");
                component.enabled = value.get<bool>();
            } else if (key == "fields") {
                if (!value.is_object()) return FailAt(Component(), "\"fields\" must be a JSON object");
                for (const auto& [field, fieldValue] : value.items()) {
                    // Set before ReadValue, whose failures name the field through Field(). The
                    // view refers to the key inside the JSON document, which outlives the read.
                    field_ = field;
                    TemplateValue parsed;
                    if (!ReadValue(fieldValue, parsed)) return false;
                    component.fields.emplace_back(field, std::move(parsed));
                }
            } else {
                return FailAt(Component(), "unknown key \"" + key + "\"");
            }
        }
        return true;
    }

    // A missing key counts as success and leaves the output as it was; a value that is not a
    // string fails. An empty string passes, so a caller that needs text tests for it afterwards.
    bool ReadOptionalString(const Json& json, const char* key, std::string& out) {
        const auto it = json.find(key);
        if (it == json.end()) return true;
        if (!it->is_string()) return FailAt(Field(), std::string("\"") + key + "\" must be a string");
        out = it->get<std::string>();
        return true;
    }

    // Fills a freshly made value according to the JSON type, calling itself for array items and,
    // through ReadObjectValue, for record members. The recursion goes as deep as the JSON is
    // nested.
    bool ReadValue(const Json& json, TemplateValue& out) {
        switch (json.type()) {
            case Json::value_t::null: out.kind = TemplateValue::Kind::Nil; return true;
            case Json::value_t::boolean: out = TemplateValue::Of(Value(json.get<bool>())); return true;
            // The library stores a parsed 5 as unsigned and a parsed -5 as signed, so both kinds
            // lead here and end up as one integer type.
            case Json::value_t::number_integer:
            case Json::value_t::number_unsigned: {
                const auto number = JsonInt64(json);
                if (!number) return FailAt(Field(), "the integer " + json.dump() + " is out of range");
                out = TemplateValue::Of(Value(*number));
                return true;
            }
            case Json::value_t::number_float: {
                const auto number = JsonDouble(json);
                if (!number) return FailAt(Field(), "the number is out of range");
                out = TemplateValue::Of(Value(*number));
                return true;
            }
            case Json::value_t::string: out = TemplateValue::Of(Value(json.get<std::string>())); return true;
            case Json::value_t::array:
                out.kind = TemplateValue::Kind::Array;
                out.items.reserve(json.size());
                for (std::size_t i = 0; i < json.size(); ++i) {
                    // Item 2 gives the step "[2]". It is pushed before the item is read, so that a
                    // failure inside names the item, and popped before the result is tested, so
                    // the early return leaves no stale step behind.
                    steps_.push_back(std::string(1, '[').append(std::to_string(i)).append(1, ']'));
                    const bool read = ReadValue(json[i], out.items.emplace_back());
                    steps_.pop_back();
                    if (!read) return false;
                }
                return true;
            case Json::value_t::object: return ReadObjectValue(json, out);
            default: return FailAt(Field(), "unsupported value");
        }
    }

    // The keys decide what a JSON object means: "asset" makes it an asset reference, otherwise
    // "object" makes it an object reference, and anything else is a record. A record therefore
    // cannot have a member called "asset" or "object". With both present, {"asset": "a", "object":
    // "b"} takes the first branch and fails there on the unknown key "object".
    bool ReadObjectValue(const Json& json, TemplateValue& out) {
        if (json.contains("asset")) {
            out.kind = TemplateValue::Kind::AssetRef;
            for (const auto& [key, value] : json.items()) {
                if (key != "asset" && key != "pack" && key != "sprite" && key != "type") {
                    return FailAt(Field(), "unknown key \"" + key + "\" in an asset reference");
                }
            }
            if (!ReadOptionalString(json, "asset", out.asset) || !ReadOptionalString(json, "pack", out.pack) ||
                !ReadOptionalString(json, "sprite", out.sprite) || !ReadOptionalString(json, "type", out.assetType)) {
                return false;
            }
            // The key is known to exist here, so this catches an empty string; the other three may
            // be empty or absent.
            if (out.asset.empty()) return FailAt(Field(), "an asset reference needs a non-empty \"asset\"");
            return true;
        }
        if (json.contains("object")) {
            out.kind = TemplateValue::Kind::ObjectPath;
            for (const auto& [key, value] : json.items()) {
                if (key != "object" && key != "component") {
                    return FailAt(Field(), "unknown key \"" + key + "\" in an object reference");
                }
            }
            // An empty "object" is valid and means the root, so it is not tested as "asset" is.
            return ReadOptionalString(json, "object", out.path) && ReadOptionalString(json, "component", out.component);
        }
        out.kind = TemplateValue::Kind::Record;
        for (const auto& [key, value] : json.items()) {
            // A key and its item are added in the same pass, which keeps keys[i] matched to
            // items[i] as TemplateValue::Member expects.
            out.keys.push_back(key);
            steps_.push_back("." + key);
            const bool read = ReadValue(value, out.items.emplace_back());
            steps_.pop_back();
            if (!read) return false;
        }
        return true;
    }

    std::string prefix_;
    std::string error_;
    std::vector<std::string_view> path_;  // names from the root to the object being read
    // Refers to the type string of the component being read. That component may move when the next
    // one is added, so the view is good only until then.
    std::string_view component_;
    std::string_view field_;
    std::vector<std::string> steps_;  // inside a field's value: "[2]", ".key"
};

// Takes one step per round: "Panel/Button" finds the child "Panel" of the root, then "Button"
// below it. Among children of the same name the first is taken. A trailing slash leaves an empty
// rest and ends the walk, so "Panel/" finds "Panel", while a leading slash asks for a child with
// an empty name.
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

// A Transform counts as present on any node without being listed. The other types are looked for
// in the node's components, where a registered type matches through IsA and an unregistered one
// just by its own name.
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

// Null counts as a reference to nothing, and a scalar counts once it holds a resolved object.
bool IsReference(const TemplateValue& value) {
    using Kind = TemplateValue::Kind;
    return value.kind == Kind::Nil || value.kind == Kind::AssetRef || value.kind == Kind::ObjectPath ||
           (value.kind == Kind::Scalar && value.scalar.Type() == ValueType::Object);
}

// The order of the tests matters. Object lists come first because they are the one field type here
// that accepts an array; arrays and records are then refused before the test for fields that take
// any value, which would otherwise let them through.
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
    // Null and references end here, so a null written for a bool, number or string field is a
    // mismatch.
    if (value.kind != Kind::Scalar) return false;
    const ValueType have = value.scalar.Type();
    switch (fieldType) {
        case ValueType::Bool: return have == ValueType::Bool;
        case ValueType::Int:
            if (have == ValueType::Int) return true;
            if (have == ValueType::Float) {
                const double f = *value.scalar.AsFloat();
                // A float fits an integer field when it is whole: 3.0 equals its floor, while 3.5
                // has the floor 3 and is refused.
                return std::floor(f) == f;
            }
            return false;
        case ValueType::Float: return have == ValueType::Int || have == ValueType::Float;
        case ValueType::String: return have == ValueType::String;
        default: return false;
    }
}

// Children by name, for object references: the first of equal names, as FindNode takes it.
class ChildIndex {
public:
    // The index keeps pointers to nodes and views of their names, so the tree must outlive it and
    // stay unchanged.
    explicit ChildIndex(const TemplateNode& root) { Add(root); }

    // Resolves a path by one hash lookup per step, so many siblings do not slow it down.
    // "Panel/Button" looks up (root, "Panel") and then (that node, "Button"). A missing step sets
    // the node to null, which ends the loop and is returned; an empty path returns the root.
    const TemplateNode* Find(std::string_view path) const {
        const TemplateNode* node = root_;
        while (node && !path.empty()) {
            const auto slash = path.find('/');
            const auto it = children_.find({node, path.substr(0, slash)});
            node = it == children_.end() ? nullptr : it->second;
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        }
        return node;
    }

private:
    // Walks the tree with its own stack instead of recursion. The order in which parents are
    // visited does not matter, since the parent is part of the key.
    void Add(const TemplateNode& root) {
        root_ = &root;
        std::vector<const TemplateNode*> pending{&root};
        while (!pending.empty()) {
            const TemplateNode* node = pending.back();
            pending.pop_back();
            for (const auto& child : node->children) {
                // Does not replace an existing entry, and siblings are inserted in order, so the
                // first of equal names stays.
                children_.try_emplace({node, child.name}, &child);
                pending.push_back(&child);
            }
        }
    }

    struct KeyHash {
        // Mixes in the parent's address, so equal names under different parents need not share a
        // hash.
        std::size_t operator()(const std::pair<const TemplateNode*, std::string_view>& key) const {
            return std::hash<const void*>()(key.first) ^ (std::hash<std::string_view>()(key.second) * 31);
        }
    };
    const TemplateNode* root_ = nullptr;
    std::unordered_map<std::pair<const TemplateNode*, std::string_view>, const TemplateNode*, KeyHash> children_;
};

// Serves a single Run, which moves the gathered errors out. It holds references to the definition
// and to the asset checker, so both must outlive it.
class Checker {
public:
    Checker(const TemplateDefinition& definition, std::string_view templateName, const AssetRefChecker& checkAsset)
        : definition_(definition), prefix_("template \"" + std::string(templateName) + "\": "), checkAsset_(checkAsset) {}

    std::vector<std::string> Run() {
        CheckNode(definition_.root);
        return std::move(errors_);
    }

private:
    std::string Object() const { return prefix_ + "object \"" + JoinNames(path_) + "\""; }

    // Checks the node itself before descending, with its name on the stack so that messages carry
    // the full path. The name is popped at the end; a return added in between would have to pop it
    // too.
    void CheckNode(const TemplateNode& node) {
        path_.push_back(node.name);
        std::unordered_set<std::string_view> names;
        for (const auto& child : node.children) {
            // Reported under the parent, once for each child after the first of that name: three
            // children called "Icon" give two messages.
            if (!names.insert(child.name).second) {
                errors_.push_back(Object() + ": two children are named \"" + child.name +
                                  "\", so object references to them are ambiguous");
            }
        }
        for (const auto& component : node.components) CheckComponent(component);
        for (const auto& child : node.children) CheckNode(child);
        path_.pop_back();
    }

    // An unknown or abstract type ends the check of this component, but its siblings and children
    // are still checked.
    void CheckComponent(const TemplateComponent& component) {
        // A lambda, so the text is built when a problem is found and not for each component.
        auto where = [&] { return Object() + ", component \"" + component.type + "\""; };
        const TypeInfo* info = TypeRegistry::Find(component.type);
        if (!info) {
            errors_.push_back(where() + ": unknown component type \"" + component.type + "\"");
            return;
        }
        if (!info->factory) {
            errors_.push_back(where() + ": component type \"" + component.type + "\" cannot be created (abstract)");
            return;
        }
        for (const auto& field : component.fields) {
            const std::string& fieldName = field.first;
            const TemplateValue& value = field.second;
            auto here = [&] { return where() + ", field \"" + fieldName + "\""; };
            const FieldInfo* known = info->FindField(fieldName);
            // A binder makes a field acceptable even if reflection does not know it, and is looked
            // up through the base types as well.
            const bool structured = TemplateFields::Find(component.type, fieldName) != nullptr;
            if (!known && !structured) {
                errors_.push_back(here() + ": unknown field");
                continue;
            }
            // The shape of a structured value is left to its binder, so Fits is not applied. For
            // other fields the test above has made sure that known is not null; with a binder it
            // may be, and the short circuit keeps it from being read.
            if (!structured && !Fits(value, known->type)) {
                errors_.push_back(here() + ": expects " + std::string(ToString(known->type)) + ", got " + KindName(value));
                // A value that does not fit gives one message, and the references inside it are
                // not checked.
                continue;
            }
            CheckReferences(value, here);
        }
    }

    // Goes down through arrays and records, so references inside structured values are checked
    // too. Messages name the field but not the item within it.
    template <class Here>
    void CheckReferences(const TemplateValue& value, const Here& here) {
        switch (value.kind) {
            case TemplateValue::Kind::AssetRef:
                // Calling an empty std::function throws, so without a checker asset references are
                // passed over.
                if (checkAsset_) {
                    if (auto problem = checkAsset_(value); !problem.empty()) errors_.push_back(here() + ": " + problem);
                }
                break;
            case TemplateValue::Kind::ObjectPath: {
                if (!index_) index_.emplace(definition_.root);
                const TemplateNode* target = index_->Find(value.path);
                if (!target) {
                    errors_.push_back(here() + ": no object \"" + value.path + "\" in the template");
                } else if (!value.component.empty() && !NodeHasComponent(*target, value.component)) {
                    errors_.push_back(here() + ": object \"" + value.path + "\" has no component \"" + value.component + "\"");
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
    std::vector<std::string_view> path_;
    // Templates without object references do not pay for building it.
    std::optional<ChildIndex> index_;  // built at the first object reference
};

// Values other than arrays and records are read without items, so the loop ends the recursion at
// them. The pointers lead into the definition and lose their validity when it is changed or
// destroyed.
void CollectRefs(const TemplateValue& value, std::vector<const TemplateValue*>& into) {
    if (value.kind == TemplateValue::Kind::AssetRef) into.push_back(&value);
    for (const auto& item : value.items) CollectRefs(item, into);
}

// Lists a node's own references before those of its children. An asset named twice appears twice.
void CollectNodeRefs(const TemplateNode& node, std::vector<const TemplateValue*>& into) {
    for (const auto& component : node.components) {
        for (const auto& [name, value] : component.fields) CollectRefs(value, into);
    }
    for (const auto& child : node.children) CollectNodeRefs(child, into);
}

}  // namespace

// The error string is written on failure alone; after a success it still holds what the caller had
// in it.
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

// Pass a definition that outlives the result: the returned pointers refer to values inside it, so
// a temporary would leave them dangling.
std::vector<const TemplateValue*> CollectAssetRefs(const TemplateDefinition& definition) {
    std::vector<const TemplateValue*> refs;
    CollectNodeRefs(definition.root, refs);
    return refs;
}

// Gives other files access to FindNode, which is local to this one.
const TemplateNode* FindTemplateNode(const TemplateNode& root, std::string_view path) { return FindNode(root, path); }

}  // namespace engine
