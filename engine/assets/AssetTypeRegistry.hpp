#pragma once

#include "engine/assets/AssetType.hpp"

#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

// The asset kinds the linked modules define. Each module registers its own kinds (render its
// textures and meshes, packs its texts and templates), so a new module brings new kinds
// without touching this one. Thread-safe.
class AssetTypeRegistry {
public:
    // True when the kinds are known afterwards; a name whose key another name already holds is
    // refused with an error line.
    static bool Register(std::initializer_list<AssetType> types);
    static std::optional<AssetType> Find(std::string_view name);
    static std::vector<AssetType> All();
};

// The name of a kind, as a pack's index writes it.
std::string_view ToString(AssetType type);
// A registered kind of that name, or nothing.
std::optional<AssetType> ParseAssetType(std::string_view name);

}  // namespace engine
