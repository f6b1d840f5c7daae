#pragma once

#include "engine/math/Vector4.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Checked reads of the JSON that packs carry. Pack data comes from outside (a download, a
// package), so every reader goes through these: a wrong type, a number out of range or a
// document nested too deep is a failed load, never an exception or a silent cut.
inline constexpr int kMaxJsonDepth = 256;

// Parses `text` into `out`; false with `error` set when it is no JSON or nests arrays and
// objects deeper than kMaxJsonDepth levels (refused before parsing, so no reader recurses).
bool ParsePackJson(std::string_view text, nlohmann::json& out, std::string& error);

// The value when it is of the asked type and fits it; nothing otherwise.
std::optional<std::int32_t> JsonInt32(const nlohmann::json& value);
std::optional<std::int64_t> JsonInt64(const nlohmann::json& value);
// Any finite number that a float holds (integers included).
std::optional<float> JsonFloat(const nlohmann::json& value);
std::optional<double> JsonDouble(const nlohmann::json& value);
// Four numbers of at least 0 that a float holds: a sprite's nine-slice border (left, bottom,
// right, top, in pixels).
std::optional<Vector4> JsonBorder(const nlohmann::json& value);

// The string member `key` of an object: nothing when absent or not a string.
std::optional<std::string> JsonStringMember(const nlohmann::json& object, std::string_view key);

}  // namespace engine
