#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace hub::bench {

// Reads the lines a running program appends to a file, each complete line once; a line still
// being written waits for its end. The file may appear only after the first call.
class LogTail {
public:
    explicit LogTail(std::filesystem::path path);

    // The next complete line, or nothing until more has been written.
    std::optional<std::string> NextLine();
    // Everything read so far, for an error message.
    const std::string& Seen() const { return seen_; }

private:
    std::filesystem::path path_;
    std::ifstream in_;
    std::string partial_;
    std::string seen_;
};

}  // namespace hub::bench
