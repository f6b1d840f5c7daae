#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hub {

// The build configuration shipped as "config.json" in the read-only content folder.
// A missing key keeps its default.
struct Config {
    int wrapVersion = 0;
    int resVersion = 0;
    bool prelaunch = false;
    bool testLocalUrl = false;
    std::string iosLocalPro;
    std::string androidLocalPro;
    // Packaging lists; the running application does not read them.
    std::vector<std::string> exclude_files_from_ios;
    std::vector<std::string> exclude_files_from_android;
    std::vector<std::string> exclude_files_from_huawei;
    std::vector<std::string> subappName;

    // Parses a JSON object. Keys of the wrong type keep their default; the problems found are
    // returned as one message (empty when there were none). Text that is not a JSON object gives
    // the defaults and a message.
    static Config Parse(std::string_view json, std::string* problems = nullptr);
};

// A record of the same family; nothing in the running application reads it.
struct DirectoryName {
    std::string directoryname;

    static std::optional<DirectoryName> Parse(std::string_view json);
};

}  // namespace hub
