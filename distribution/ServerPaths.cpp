/*
 * Builds content server paths by plain text replacement and concatenation.
 */
#include "distribution/ServerPaths.hpp"

#include "engine/core/Application.hpp"
#include "shell/AppConst.hpp"

namespace hub {

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    // An empty `from` matches at every position, so the loop below would never end.
    if (from.empty()) return text;
    // The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
    // again.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
}

std::string EncodeServerPath(std::string_view path, std::string_view slash) {
    std::string encoded = ReplaceAll(std::string(path), "//", "/");
    if (slash != "/") encoded = ReplaceAll(encoded, "/", slash);
    return encoded;
}

std::string ResRootPath(std::int32_t version) {
    const bool android = engine::Application::GetPlatform() == engine::Platform::Android;
    return std::string(android ? "android/" : "ios/") + (AppConst::DebugMode ? "test/" : "production/") +
           std::to_string(version) + "/";
}

}  // namespace hub
