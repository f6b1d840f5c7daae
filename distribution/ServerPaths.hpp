#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hub {

// Paths on a content server as the update and the background download both build them.

// Every `from` in `text` replaced by `to`, left to right.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);
// "//" folded to "/", then each "/" spelt as the server's `slash` (unless that is "/").
std::string EncodeServerPath(std::string_view path, std::string_view slash);
// "android/" or "ios/", then "test/" or "production/", then the version and "/".
std::string ResRootPath(std::int32_t version);

}  // namespace hub
