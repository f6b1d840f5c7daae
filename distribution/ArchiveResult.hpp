#pragma once

#include <cstdint>
#include <string>

namespace hub {

// What one archive step ended with.
class ArchiveResult {
public:
    ArchiveResult() = default;

    bool ok = false;
    bool alreadyComplete = false;  // the file on disk matched its meta; nothing was fetched
    std::string metaText;          // the zip meta as fetched ("" when it could not be)
    std::int32_t totalSize = 0;    // the size the meta gave, 0 when unusable
    std::string reason;            // why it failed
};

}  // namespace hub
