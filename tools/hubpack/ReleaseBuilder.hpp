#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace hub {

struct ReleaseOptions {
    std::filesystem::path source;  // the content source folder (docs/content-format.md)
    std::filesystem::path out;
    std::string platform = "android";   // "android" or "ios"
    std::string channel = "production";  // "production" or "test"
    std::optional<int> version;          // the server tree version; default: the source's wrapVersion
    bool androidPackage = false;         // also write <out>/android/package.apk
    bool strict = false;                 // warnings stop the build
    std::function<void(const std::string&)> progress;  // one line per step
    std::function<void(const std::string&)> warning;   // content that is likely a mistake
};

// What a release wrote, relative to the output folder.
struct ReleaseResult {
    std::filesystem::path contentFolder;  // <platform>/content
    std::filesystem::path serverRoot;     // server/<platform>/<channel>/<version>
    std::filesystem::path package;        // android/package.apk, when asked for
    int version = 0;
    std::size_t packCount = 0;
    std::size_t fileCount = 0;  // files in the server tree
};

// Builds a whole release: every pack of the hub and of each sub-app, the script packs, the
// folder manifests, the file lists, the zip metas and the archives; then the read-only content
// folder (scrambled for ios) and the server tree. Everything is built in a staging folder
// inside `out` and moved into place only when complete, so a failure (a BuildError naming the
// file and field) leaves the output as it was.
class ReleaseBuilder {
public:
    static ReleaseResult Build(const ReleaseOptions& options);
};

}  // namespace hub
