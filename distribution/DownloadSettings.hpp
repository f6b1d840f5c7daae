#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace hub {

// Settings of the archive downloads of both sub-app downloaders.
struct DownloadSettings {
    // A transfer that receives no byte for this long fails like a dropped connection (0: never).
    double stallTimeoutSeconds = 30.0;
    // Bytes free for the data folder; a test gives its own reading.
    std::function<std::uint64_t(const std::string& folder)> freeSpace = FreeSpaceOf;
    // Hashing a partial or complete archive already on disk goes this many bytes per frame.
    std::size_t hashBytesPerFrame = 8 * 1024 * 1024;

    // What the file system reports as available to this user; no limit when it cannot tell.
    static std::uint64_t FreeSpaceOf(const std::string& folder);
};

}  // namespace hub
