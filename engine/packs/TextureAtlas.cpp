/*
 * Turns an XML sprite sheet into a list of named rectangles. ParseTextureAtlas loads the text,
 * finds the sheet element and walks its children in document order, getting the four numbers of
 * each through ReadNumber. One bad number fails the whole sheet: the frames gathered so far are
 * dropped and only the error text comes back.
 */
#include "engine/packs/TextureAtlas.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

namespace engine {

namespace {

// Far beyond any image, and small enough that the frame arithmetic stays finite in a float.
constexpr double kMaxCoordinate = 1e9;

std::optional<float> ReadNumber(const pugi::xml_node& node, const char* attribute) {
    const pugi::xml_attribute value = node.attribute(attribute);
    if (!value) return std::nullopt;
    std::string_view text = value.value();
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    double number = 0.0;
    auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be one number, so "12px" fails at the "p" and an empty value fails too.
    // The comparison is negated because NaN, which from_chars accepts, compares false and would
    // otherwise get through.
    if (problem != std::errc() || end != text.data() + text.size() || !(std::fabs(number) <= kMaxCoordinate)) {
        return std::nullopt;
    }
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
    std::unordered_map<std::string, std::size_t> byName;
    for (const pugi::xml_node& child : atlas.children()) {
        if (child.type() != pugi::node_element) continue;
        std::string name = child.attribute("name").value();
        std::replace(name.begin(), name.end(), '/', '_');
        auto x = ReadNumber(child, "x");
        auto y = ReadNumber(child, "y");
        auto width = ReadNumber(child, "width");
        auto height = ReadNumber(child, "height");
        if (!x || !y || !width || !height) {
            error = "sprite \"" + name + "\" lacks a numeric x, y, width or height (within +-1e9)";
            return std::nullopt;
        }
        // In an image 256 high, a sprite at y 10 that is 50 high gets 256 - 50 - 10 = 196 as its
        // y.
        AtlasFrame frame{name, Rect(*x, static_cast<float>(imageHeight) - *height - *y, *width, *height)};
        // By name, so that a sheet of many sprites costs no search per sprite.
        const auto [at, added] = byName.try_emplace(name, frames.size());
        if (added) {
            frames.push_back(std::move(frame));
        } else {
            // The later frame takes over the earlier one's slot, so the indices in byName stay
            // right. "a/b" and "a_b" meet here, since names are compared after the replacement.
            frames[at->second] = std::move(frame);
        }
    }
    return frames;
}

}  // namespace engine
