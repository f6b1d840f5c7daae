/*
 * Turns the JSON text of materials and meshes into engine objects. Each decoder parses the text,
 * checks the form of the parts it reads and builds the object as it goes or at the end; on the
 * first malformed part it fills `error` and returns null, and the half-built object is freed.
 * Texture references are the exception: one that does not resolve is logged and the material is
 * still returned. Objects that other assets name are reached only through the resolver passed in,
 * so the code here knows nothing of packs or stores.
 */
#include "engine/packs/AssetDecoders.hpp"

#include "engine/core/Log.hpp"
#include "engine/assets/AssetObject.hpp"
#include "engine/packs/PackJson.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Texture.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {

namespace {

// Cuts the flat array under `key` into groups and appends one T for each. With group 3, nine
// numbers give three vectors and ten are refused. A missing key is no error and leaves `out`
// empty, which is how optional streams are told apart from bad ones. `group` may be at most 4, the
// size of the buffer below.
template <class T>
bool ReadGroups(const nlohmann::json& document, const char* key, std::size_t group, std::vector<T>& out,
                std::string& error) {
    const auto it = document.find(key);
    if (it == document.end()) return true;
    if (!it->is_array() || it->size() % group != 0) {
        error = std::string("\"") + key + "\" must be a flat array of groups of " + std::to_string(group) + " numbers";
        return false;
    }
    for (std::size_t i = 0; i < it->size(); i += group) {
        float v[4] = {0, 0, 0, 0};
        for (std::size_t k = 0; k < group; ++k) {
            const auto number = JsonFloat((*it)[i + k]);
            if (!number) {
                error = std::string("\"") + key + "\" holds something that is not a number in the range of a float";
                return false;
            }
            v[k] = *number;
        }
        // T decides at compile time which line remains, so `group` has to agree with it: 2 for
        // Vector2, 3 for Vector3, 4 for Color.
        if constexpr (std::is_same_v<T, Vector2>) out.emplace_back(v[0], v[1]);
        if constexpr (std::is_same_v<T, Vector3>) out.emplace_back(v[0], v[1], v[2]);
        if constexpr (std::is_same_v<T, Color>) out.emplace_back(v[0], v[1], v[2], v[3]);
    }
    return true;
}

}  // namespace

// Every section is optional: "{}" gives a material with the shader "Standard" and no properties
// set here. `error` is written only when null is returned. `name` is copied into the material, not
// moved, because the log line for textures still needs it.
std::unique_ptr<Material> DecodeMaterial(std::string name, std::string_view json, const AssetResolver& resolve,
                                         std::string& error) {
    nlohmann::json document;
    std::string problem;
    if (!ParsePackJson(json, document, problem) || !document.is_object()) {
        error = "the material is not a JSON object" + (problem.empty() ? std::string() : ": " + problem);
        return nullptr;
    }
    const auto shader = document.find("shader");
    if (shader != document.end() && !shader->is_string()) {
        error = "\"shader\" is not a string";
        return nullptr;
    }
    auto material = std::make_unique<Material>(name, shader == document.end() ? "Standard" : shader->get<std::string>());
    if (auto colours = document.find("colors"); colours != document.end()) {
        if (!colours->is_object()) {
            error = "\"colors\" is not an object";
            return nullptr;
        }
        for (const auto& [property, value] : colours->items()) {
            // Alpha starts at 1, so three numbers give an opaque colour: [1, 0, 0] becomes (1, 0,
            // 0, 1), while [1, 0, 0, 0.5] replaces the alpha too.
            float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            const bool sized = value.is_array() && value.size() >= 3 && value.size() <= 4;
            // `sized` is part of the condition so that a longer array cannot write past the four
            // channels; a wrong size skips the loop and is reported below it.
            for (std::size_t i = 0; sized && i < value.size(); ++i) {
                const auto channel = JsonFloat(value[i]);
                if (!channel) {
                    error = "colour \"" + property + "\" holds something that is not a number in the range of a float";
                    return nullptr;
                }
                channels[i] = *channel;
            }
            if (!sized) {
                error = "colour \"" + property + "\" is not 3 or 4 numbers";
                return nullptr;
            }
            material->SetColor(property, Color(channels[0], channels[1], channels[2], channels[3]));
        }
    }
    if (auto floats = document.find("floats"); floats != document.end()) {
        if (!floats->is_object()) {
            error = "\"floats\" is not an object";
            return nullptr;
        }
        for (const auto& [property, value] : floats->items()) {
            const auto number = JsonFloat(value);
            if (!number) {
                error = "number \"" + property + "\" is not a number in the range of a float";
                return nullptr;
            }
            material->SetFloat(property, *number);
        }
    }
    if (auto textures = document.find("textures"); textures != document.end()) {
        if (!textures->is_object()) {
            error = "\"textures\" is not an object";
            return nullptr;
        }
        for (const auto& [property, value] : textures->items()) {
            std::optional<TemplateValue> parsed = ParseTextureReference(value);
            if (!parsed) {
                error = "texture \"" + property + "\" is not an asset name or reference";
                return nullptr;
            }
            const TemplateValue& ref = *parsed;
            std::string problem = "no resolver";
            auto* texture = resolve ? dynamic_cast<Texture*>(resolve(ref, problem)) : nullptr;
            // Not fatal, unlike a malformed entry: the property is set to null and decoding goes
            // on, so one absent texture does not cost the whole material.
            if (!texture) Log::Error("material \"" + name + "\": texture \"" + property + "\": " + problem);
            material->SetTexture(property, texture);
        }
    }
    return material;
}

// Marks the reference as a "texture" whatever the named asset is, so a resolver that honours the
// type can hand back the image of a sprite sheet. `pack` stays as it was constructed when the
// value is a plain string.
std::optional<TemplateValue> ParseTextureReference(const nlohmann::json& value) {
    TemplateValue ref;
    ref.kind = TemplateValue::Kind::AssetRef;
    ref.assetType = "texture";
    if (value.is_string()) {
        ref.asset = value.get<std::string>();
    } else if (value.is_object() && value.contains("asset") && value["asset"].is_string()) {
        ref.asset = value["asset"].get<std::string>();
        // A "pack" that is not a string is ignored, not refused. contains() has to come first,
        // since operator[] on a const object requires the key to exist.
        if (value.contains("pack") && value["pack"].is_string()) ref.pack = value["pack"].get<std::string>();
    } else {
        return std::nullopt;
    }
    return ref;
}

namespace {

// The decoder checks what the mesh's setters would refuse, so a bad file is one clear error.
std::string CheckMeshStreams(std::size_t vertices, std::size_t normals, std::size_t uv, std::size_t colors,
                             const std::vector<int>& triangles) {
    // Size 0 means the stream was left out, which is allowed; a stream that is there needs one
    // element for each vertex.
    const auto fits = [vertices](std::size_t size) { return size == 0 || size == vertices; };
    if (!fits(normals)) return "normals do not match the vertex count";
    if (!fits(uv)) return "uv do not match the vertex count";
    if (!fits(colors)) return "colors do not match the vertex count";
    if (triangles.size() % 3 != 0) return "the triangle list is not a multiple of 3";
    for (int index : triangles) {
        // With 3 vertices the valid indices are 0 to 2. Without vertices any index at all is
        // refused.
        if (index < 0 || static_cast<std::size_t>(index) >= vertices) {
            return "triangle index " + std::to_string(index) + " is out of range";
        }
    }
    return {};
}

}  // namespace

// Reads all streams into local vectors first and compares their sizes only after grouping: 12
// numbers in "vertices" make 4 vertices, so "uv" must then hold 8 numbers or none. Triangle
// indices are read as integers on their own, because passing them through a float would lose
// precision for large values.
std::unique_ptr<Mesh> DecodeMesh(std::string name, std::string_view json, std::string& error) {
    nlohmann::json document;
    std::string problem;
    if (!ParsePackJson(json, document, problem) || !document.is_object()) {
        error = "the mesh is not a JSON object" + (problem.empty() ? std::string() : ": " + problem);
        return nullptr;
    }
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<int> triangles;
    if (!ReadGroups(document, "vertices", 3, vertices, error) || !ReadGroups(document, "normals", 3, normals, error) ||
        !ReadGroups(document, "uv", 2, uv, error) || !ReadGroups(document, "colors", 4, colors, error)) {
        return nullptr;
    }
    if (auto list = document.find("triangles"); list != document.end()) {
        if (!list->is_array()) {
            error = "\"triangles\" is not an array";
            return nullptr;
        }
        for (const auto& index : *list) {
            const auto number = JsonInt32(index);
            if (!number) {
                error = "\"triangles\" holds something that is not an integer of 32 bits" +
                        (index.is_number() ? ": " + index.dump() : std::string());
                return nullptr;
            }
            triangles.push_back(*number);
        }
    }
    auto mesh = std::make_unique<Mesh>(std::move(name));
    // Has to run before the setters below, which would refuse mismatched data themselves.
    if (auto invalid = CheckMeshStreams(vertices.size(), normals.size(), uv.size(), colors.size(), triangles);
        !invalid.empty()) {
        error = invalid;
        return nullptr;
    }
    mesh->SetVertices(vertices);
    mesh->SetNormals(normals);
    mesh->SetUVs(0, uv);
    mesh->SetColors(colors);
    mesh->SetTriangles(triangles);
    // The mesh has the last word once all streams are in place; its message becomes the error.
    if (auto invalid = mesh->Validate(); !invalid.empty()) {
        error = invalid;
        return nullptr;
    }
    return mesh;
}

}  // namespace engine
