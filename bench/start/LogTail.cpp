#include "bench/start/LogTail.hpp"

#include <array>

namespace hub::bench {

LogTail::LogTail(std::filesystem::path path) : path_(std::move(path)) {}

std::optional<std::string> LogTail::NextLine() {
    for (;;) {
        if (const auto end = partial_.find('\n'); end != std::string::npos) {
            std::string line = partial_.substr(0, end);
            partial_.erase(0, end + 1);
            return line;
        }
        if (!in_.is_open()) {
            in_.open(path_, std::ios::binary);
            if (!in_.is_open()) return std::nullopt;
        }
        std::array<char, 16384> chunk{};
        in_.read(chunk.data(), chunk.size());
        const auto got = static_cast<std::size_t>(in_.gcount());
        // At the end of what is there so far: clear the state so the next read sees what follows.
        in_.clear();
        if (got == 0) return std::nullopt;
        partial_.append(chunk.data(), got);
        seen_.append(chunk.data(), got);
    }
}

}  // namespace hub::bench
