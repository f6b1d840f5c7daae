/*
 * Stores a shader name with separate by-name tables of colours, floats, vectors, textures and
 * texture placements, and answers a lookup of an unset name with a default. Integer property ids
 * come from one process-wide table; the id overloads turn the number back into its name and follow
 * the string path. Reads add no entries to the property tables.
 */
#include "engine/render/Material.hpp"

#include "engine/assets/AssetStore.hpp"

#include <deque>
#include <unordered_map>

namespace engine {

Material::Material(std::string name, std::string shader) : AssetObject(std::move(name)), shader_(std::move(shader)) {
    colours_["_Color"] = Color::white;
}

namespace {

// An id is the index of its name in `names`, so names are appended and never removed. A deque
// keeps references to its elements valid while it grows at the end, which PropertyName relies on.
struct PropertyIds {
    std::unordered_map<std::string, int> byName;
    std::deque<std::string> names;
};

PropertyIds& Ids() {
    static PropertyIds ids;
    return ids;
}

const Vector4 kDefaultPlacement{0.0f, 0.0f, 1.0f, 1.0f};

}  // namespace

// The texture handles are copied, so both materials refer to the same textures.
Material::Material(const Material& source, std::string name)
    : AssetObject(std::move(name)),
      shader_(source.shader_),
      colours_(source.colours_),
      floats_(source.floats_),
      textures_(source.textures_),
      vectors_(source.vectors_),
      placements_(source.placements_) {}

Material& Material::CreateCopy(const Material& source) {
    return AssetStore::Create<Material>(source, source.Name() + " (Instance)");
}

int Material::PropertyToID(std::string_view property) {
    auto& ids = Ids();
    // The candidate id is the current count: the first new name gets 0, the next 1, and a known
    // name keeps its number.
    const auto [it, added] = ids.byName.try_emplace(std::string(property), static_cast<int>(ids.names.size()));
    if (added) ids.names.emplace_back(property);
    return it->second;
}

const std::string& Material::PropertyName(int id) {
    static const std::string none;
    const auto& names = Ids().names;
    return id >= 0 && static_cast<std::size_t>(id) < names.size() ? names[static_cast<std::size_t>(id)] : none;
}

Vector4 Material::GetVector(std::string_view property) const {
    auto it = vectors_.find(property);
    return it == vectors_.end() ? Vector4() : it->second;
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
    auto it = placements_.find(property);
    const Vector4 p = it == placements_.end() ? kDefaultPlacement : it->second;
    return {p.x, p.y};
}

void Material::SetTextureOffset(std::string_view property, Vector2 offset) {
    // Starting from the default placement keeps the scale at 1,1 when the offset alone is set.
    auto [it, added] = placements_.try_emplace(std::string(property), kDefaultPlacement);
    it->second.x = offset.x;
    it->second.y = offset.y;
}

Vector2 Material::GetTextureScale(std::string_view property) const {
    auto it = placements_.find(property);
    const Vector4 p = it == placements_.end() ? kDefaultPlacement : it->second;
    return {p.z, p.w};
}

void Material::SetTextureScale(std::string_view property, Vector2 scale) {
    auto [it, added] = placements_.try_emplace(std::string(property), kDefaultPlacement);
    it->second.z = scale.x;
    it->second.w = scale.y;
}

void Material::CollectReferences(std::vector<InstanceId>& into) const {
    for (const auto& [property, texture] : textures_) into.push_back(texture.Id());
}

Color Material::GetColor(std::string_view property) const {
    auto it = colours_.find(property);
    return it == colours_.end() ? Color::white : it->second;
}

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

Texture* Material::GetTexture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second.Get();
}

bool Material::HasProperty(std::string_view property) const {
    // Placements do not count, but a texture entry set to null does.
    return colours_.contains(property) || floats_.contains(property) || textures_.contains(property) ||
           vectors_.contains(property);
}

}  // namespace engine
