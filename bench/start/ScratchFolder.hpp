#pragma once

#include <filesystem>
#include <string_view>

namespace hub::bench {

// A fresh folder under the system's temporary folder, removed with all it holds at the end.
class ScratchFolder {
public:
    // Throws std::filesystem::filesystem_error when no folder can be made.
    explicit ScratchFolder(std::string_view prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace hub::bench
