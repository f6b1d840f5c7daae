#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hub {

// One content server: its base address (ending in "/"), what stands for "/" inside address
// paths on it ("/" for no change) and the query text its requests carry ("" for none).
struct ConfigUrls {
    std::string url;
    std::string slash = "/";
    std::string suffix;

    friend bool operator==(const ConfigUrls&, const ConfigUrls&) = default;
};

// The server list: servers for normal use and for test mode, in order of preference.
struct RemoteConfig {
    std::vector<ConfigUrls> urls;
    std::vector<ConfigUrls> test_urls;

    // Parses the JSON object form ({"urls": [...], "test_urls": [...]}). Text that is not such
    // an object gives nullopt and the reason in `error`. Entries that are not objects are
    // skipped; missing keys keep their defaults.
    static std::optional<RemoteConfig> Parse(std::string_view json, std::string* error = nullptr);
};

// One entry of a sub-app list: the sub-app id and the server tree version to use.
struct SubAppConfig {
    std::string _ProjectName;
    std::int32_t _Version = 0;
};

}  // namespace hub
