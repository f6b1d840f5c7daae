/*
 * Makes a uniquely named folder with mkdtemp and deletes it through the error_code form of
 * remove_all, so a failed removal is dropped rather than thrown from the destructor.
 */
#include "bench/start/ScratchFolder.hpp"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace hub::bench {

ScratchFolder::ScratchFolder(std::string_view prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / prefix).string();
    pattern.append("-XXXXXX");
    // mkdtemp replaces the X's in place.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::filesystem::filesystem_error("mkdtemp", pattern, std::error_code(errno, std::generic_category()));
    }
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace hub::bench
