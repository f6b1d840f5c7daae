#pragma once

#include "engine/math/Rect.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One sprite of a "TextureAtlas" sheet, its rectangle already turned to bottom-left origin.
struct AtlasFrame {
    std::string name;  // every "/" replaced by "_"
    Rect rect;
};

// Reads the XML sheet form: the first element "TextureAtlas", one child element per sprite with
// the attributes "name", "x", "y", "width" and "height" in pixels from the image's top-left
// corner. A frame becomes (x, imageHeight - height - y, width, height). Child nodes that are
// not elements are skipped; a later equal name replaces an earlier one. Null with `error` set
// when the text is no such sheet or a number does not read or lies beyond +-1e9.
std::optional<std::vector<AtlasFrame>> ParseTextureAtlas(std::string_view xml, int imageHeight, std::string& error);

}  // namespace engine
