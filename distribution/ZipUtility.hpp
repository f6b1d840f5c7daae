#pragma once

#include "distribution/UnzipCallback.hpp"

#include <cstddef>
#include <span>
#include <string_view>

namespace hub {

struct UnzipOptions {
    // Entries whose compressed plus uncompressed size fits in this many bytes are read and
    // inflated whole, in one call; larger ones stream through a small copy buffer. The
    // extraction's memory stays within about this much; the archive is never read whole.
    std::size_t wholeEntryBudget = 4 * 1024 * 1024;
};

// Extracts zip archives into a folder.
//
// Entries are written in archive order; entries with an empty name, entries the callback
// rejects and entries whose path would leave the output folder (absolute names, drive
// letters, ".." segments, links out of the folder) are skipped. A file entry is written only
// into a folder that exists already: the output folder itself, one made by an earlier folder
// entry or one that was there before. Otherwise extraction stops and returns false, keeping
// what was written. Existing files are replaced (unlinked, not truncated: truncating costs
// ext4 a flush per file); other files in the folder stay. An entry whose data does not match
// its header (sizes, CRC-32) is an error that leaves any old file of its name as it was.
//
// Never throws: every failure is logged as "[ZipUtility.UnzipFile]: " + description and
// gives false. The callback's OnFinished hears the result either way.
class ZipUtility {
public:
    static bool UnzipFile(std::string_view archivePath, std::string_view outputFolder,
                          std::string_view password = {}, UnzipCallback* callback = nullptr,
                          const UnzipOptions& options = {});

    // The same for an archive already in memory; `archive` must stay valid during the call.
    static bool UnzipFile(std::span<const std::byte> archive, std::string_view outputFolder,
                          std::string_view password = {}, UnzipCallback* callback = nullptr,
                          const UnzipOptions& options = {});
};

}  // namespace hub
