/*
 * Turns statvfs block counts into bytes: 1000 available blocks of 4096 give 4096000.
 */
#include "distribution/DownloadSettings.hpp"

#include <sys/statvfs.h>

#include <limits>

namespace hub {

std::uint64_t DownloadSettings::FreeSpaceOf(const std::string& folder) {
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) return std::numeric_limits<std::uint64_t>::max();
    // f_bavail counts units of f_frsize, not f_bsize.
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

}  // namespace hub
