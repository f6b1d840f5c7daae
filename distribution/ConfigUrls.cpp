/*
 * Turns the server list's JSON text into a RemoteConfig without letting a json exception out.
 * Parse reads the text, and Entries and TextOr then pick out the fields, treating a value of the
 * wrong type like a missing one.
 */
#include "distribution/ConfigUrls.hpp"

#include <nlohmann/json.hpp>

namespace hub {

namespace {

using nlohmann::json;

std::string TextOr(const json& object, const char* key, std::string fallback) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// A missing key or a value that is not an array gives an empty list, so Parse still succeeds on
// "{}".
std::vector<ConfigUrls> Entries(const json& object, const char* key) {
    std::vector<ConfigUrls> entries;
    auto it = object.find(key);
    if (it == object.end() || !it->is_array()) return entries;
    for (const auto& item : *it) {
        if (!item.is_object()) continue;
        entries.push_back(ConfigUrls{TextOr(item, "url", ""), TextOr(item, "slash", "/"), TextOr(item, "suffix", "")});
    }
    return entries;
}

}  // namespace

std::optional<RemoteConfig> RemoteConfig::Parse(std::string_view text, std::string* error) {
    try {
        auto parsed = json::parse(text.begin(), text.end());
        if (!parsed.is_object()) {
            if (error) *error = "the server list is not a JSON object";
            return std::nullopt;
        }
        // `error` is left untouched on success.
        return RemoteConfig{Entries(parsed, "urls"), Entries(parsed, "test_urls")};
    } catch (const json::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace hub
