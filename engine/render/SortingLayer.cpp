/*
 * Keeps a process-wide list of layer names in which a layer's id is its index. "Default" is always
 * id 0, and layers are only appended, so ids stay valid.
 */
#include "engine/render/SortingLayer.hpp"

#include <algorithm>

namespace engine {

namespace {

std::vector<std::string>& Layers() {
    static std::vector<std::string> layers{"Default"};
    return layers;
}

}  // namespace

int SortingLayer::Add(std::string_view name) {
    // Adding an existing name returns its id, so names stay unique.
    if (const int id = NameToID(name); id >= 0) return id;
    Layers().emplace_back(name);
    return static_cast<int>(Layers().size()) - 1;
}

int SortingLayer::NameToID(std::string_view name) {
    const auto& layers = Layers();
    const auto it = std::find(layers.begin(), layers.end(), name);
    return it == layers.end() ? -1 : static_cast<int>(it - layers.begin());
}

std::string SortingLayer::IDToName(int id) {
    const auto& layers = Layers();
    return id >= 0 && static_cast<std::size_t>(id) < layers.size() ? layers[static_cast<std::size_t>(id)] : std::string();
}

// The value is the list position; an unknown id falls back to 0, the default layer.
int SortingLayer::GetLayerValueFromID(int id) {
    return id >= 0 && static_cast<std::size_t>(id) < Layers().size() ? id : 0;
}

std::vector<std::string> SortingLayer::Names() { return Layers(); }

}  // namespace engine
