#pragma once

#include "engine/assets/AssetObject.hpp"
#include "engine/packs/TemplateDefinition.hpp"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Material;
class Mesh;
class SceneTemplate;

// Finds the object an asset reference names; null with `error` set when it cannot.
using AssetResolver = std::function<AssetObject*(const TemplateValue& ref, std::string& error)>;

// Decoders for the JSON asset forms (docs/content-format.md), shared by packs and the built-in
// resource store. Each gives null with `error` set when the text does not have its form.
// A reference that does not resolve is an error line naming the asset and the reference, and
// leaves that value unset.
std::unique_ptr<Material> DecodeMaterial(std::string name, std::string_view json, const AssetResolver& resolve,
                                         std::string& error);
// One entry of a material's "textures": an asset name, or {"asset": name, "pack": pack};
// nothing when the value has neither form.
std::optional<TemplateValue> ParseTextureReference(const nlohmann::json& value);
std::unique_ptr<Mesh> DecodeMesh(std::string name, std::string_view json, std::string& error);
// Parses, checks against the registered component types and resolves the asset references.
std::unique_ptr<SceneTemplate> DecodeTemplate(std::string name, std::string_view json, const AssetResolver& resolve,
                                              std::string& error);

}  // namespace engine
