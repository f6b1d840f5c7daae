#include "engine/packs/PackJson.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace engine {

namespace {

// The deepest nesting of arrays and objects in the text, counted up to the first level beyond
// kMaxJsonDepth; brackets inside strings do not count. Text that is no JSON is left to the
// parser to refuse.
bool NestsTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

}  // namespace

bool ParsePackJson(std::string_view text, nlohmann::json& out, std::string& error) {
    // Checked before parsing, so no reader recurses through deep input. (The parser's depth
    // callback would do it too, but the callback parser rescans a container at the end of
    // each of its objects: quadratic in its size.)
    if (NestsTooDeep(text)) {
        error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    out = std::move(parsed);
    return true;
}

std::optional<std::int64_t> JsonInt64(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    return std::nullopt;
}

std::optional<std::int32_t> JsonInt32(const nlohmann::json& value) {
    const auto number = JsonInt64(value);
    if (!number || *number < std::numeric_limits<std::int32_t>::min() || *number > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*number);
}

std::optional<double> JsonDouble(const nlohmann::json& value) {
    if (!value.is_number()) return std::nullopt;
    const double number = value.get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

std::optional<float> JsonFloat(const nlohmann::json& value) {
    const auto number = JsonDouble(value);
    if (!number || std::fabs(*number) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(*number);
}

std::optional<Vector4> JsonBorder(const nlohmann::json& value) {
    if (!value.is_array() || value.size() != 4) return std::nullopt;
    float sides[4];
    for (std::size_t i = 0; i < 4; ++i) {
        const auto side = JsonFloat(value[i]);
        if (!side || *side < 0.0f) return std::nullopt;
        sides[i] = *side;
    }
    return Vector4(sides[0], sides[1], sides[2], sides[3]);
}

std::optional<std::string> JsonStringMember(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace engine
