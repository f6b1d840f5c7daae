#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The named drawing layers of transparent things, drawn in the order they were added;
// "Default" is always there, with id 0 and value 0.
class SortingLayer {
public:
    // Adds a layer after the existing ones (an existing name keeps its place); its id.
    static int Add(std::string_view name);
    // The id of a name, or -1 when unknown.
    static int NameToID(std::string_view name);
    static std::string IDToName(int id);
    // Drawing order of a layer; unknown ids sort as "Default".
    static int GetLayerValueFromID(int id);
    static std::vector<std::string> Names();
};

}  // namespace engine
