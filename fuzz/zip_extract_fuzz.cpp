// Archive extraction from bytes in memory (downloaded main-app and sub-app archives).
#include "distribution/ZipUtility.hpp"
#include "fuzz/FuzzInput.hpp"

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

// Extraction writes to disk: entries past a small budget are skipped, so a bomb cannot fill it.
class Budget : public hub::UnzipCallback {
public:
    bool OnPreUnzip(const hub::UnzipEntry& entry) override {
        if (entry.size > (1u << 20) || total_ + entry.size > (4u << 20)) return false;
        total_ += entry.size;
        return true;
    }

private:
    std::uint64_t total_ = 0;
};

const std::filesystem::path& OutputFolder() {
    static const auto folder = std::filesystem::temp_directory_path() / ("hub-fuzz-unzip-" + std::to_string(getpid()));
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hub::fuzz::QuietLog();
    const auto& folder = OutputFolder();
    Budget budget;
    (void)hub::ZipUtility::UnzipFile(hub::fuzz::AsBytes(data, size), folder.string(), {}, &budget);
    (void)hub::ZipUtility::UnzipFile(hub::fuzz::AsBytes(data, size), folder.string(), "password", &budget);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
