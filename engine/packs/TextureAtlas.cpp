#include "engine/packs/TextureAtlas.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine {

namespace {

std::optional<float> ReadNumber(const pugi::xml_node& node, const char* attribute) {
    const pugi::xml_attribute value = node.attribute(attribute);
    if (!value) return std::nullopt;
    std::string_view text = value.value();
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    double number = 0.0;
    auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (problem != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) return std::nullopt;
    return static_cast<float>(number);
}

}  // namespace

std::optional<std::vector<AtlasFrame>> ParseTextureAtlas(std::string_view xml, int imageHeight, std::string& error) {
    pugi::xml_document document;
    const auto parsed = document.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        error = std::string("not readable XML: ") + parsed.description();
        return std::nullopt;
    }
    // The first element of that name anywhere in the document.
    const pugi::xml_node atlas = document.find_node([](const pugi::xml_node& node) {
        return node.type() == pugi::node_element && std::string_view(node.name()) == "TextureAtlas";
    });
    if (!atlas) {
        error = "no \"TextureAtlas\" element";
        return std::nullopt;
    }
    std::vector<AtlasFrame> frames;
    for (const pugi::xml_node& child : atlas.children()) {
        if (child.type() != pugi::node_element) continue;
        std::string name = child.attribute("name").value();
        std::replace(name.begin(), name.end(), '/', '_');
        auto x = ReadNumber(child, "x");
        auto y = ReadNumber(child, "y");
        auto width = ReadNumber(child, "width");
        auto height = ReadNumber(child, "height");
        if (!x || !y || !width || !height) {
            error = "sprite \"" + name + "\" lacks a numeric x, y, width or height";
            return std::nullopt;
        }
        AtlasFrame frame{name, Rect(*x, static_cast<float>(imageHeight) - *height - *y, *width, *height)};
        auto same = std::find_if(frames.begin(), frames.end(), [&](const AtlasFrame& f) { return f.name == name; });
        if (same != frames.end()) {
            *same = std::move(frame);
        } else {
            frames.push_back(std::move(frame));
        }
    }
    return frames;
}

}  // namespace engine
