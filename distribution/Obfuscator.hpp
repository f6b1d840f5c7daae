#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace hub {

// Restores packs that the packaging step scrambled (every byte combined with one key byte by
// exclusive-or, the name extended by a fixed suffix). Applying the scramble twice restores the
// original, so the same routine serves both directions.
class Obfuscator {
public:
    static std::uint8_t Key();
    static std::string_view Suffix();  // 15 characters

    // iOS only: restores <persistent data folder>/<fileName + suffix> to <fileName> beside it.
    static void DecodeFiles(std::string_view fileName);

    // Restores a scrambled file to its name without the suffix (replacing a file there) and
    // removes the scrambled file. An empty or unreadable file is left alone, and so is a path
    // without the suffix.
    static void DecodeFile(std::string_view path);

    // Writes the scrambled form of `from` to `to`, replacing `to` only once it is complete.
    // Streams, so large packs are never held in memory. On failure returns false with `error`
    // describing it and leaves `to` as it was.
    static bool ScrambleFile(const std::filesystem::path& from, const std::filesystem::path& to,
                             std::string& error);
};

}  // namespace hub
