#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace hub {

// JSON read by the build. Every JSON error is a BuildError with the file, the line and the
// column ("strings.json:3:14: not valid JSON: ..."), so that it can be found at once.
nlohmann::json ParseJsonText(std::string_view text, const std::string& shown);
// The same check without keeping the document (text assets, raw files).
void CheckJsonText(std::string_view text, const std::string& shown);

}  // namespace hub
