#pragma once

#include <array>
#include <span>
#include <string_view>

namespace hub {

// Scrambles packs for the iOS package; the application restores them with Obfuscator.
class ObfuscatorPackaging {
public:
    // The names the packaging step scrambles. ".zip" matches every name ending in ".zip";
    // every other entry matches a whole file name.
    static constexpr std::array<std::string_view, 4> willEncodeFiles{"lua.zip", "mainapp.zip", "mainappraw.zip",
                                                                     ".zip"};

    // Writes the scrambled form to path + suffix and deletes the plain file. Failures are
    // logged as warnings; the plain file then stays.
    static void EncodeFile(std::string_view path);

    // Encodes every matching file directly in `folder`, then does the same in each subfolder,
    // depth first. Links to folders are not followed.
    static void EncodeDirectory(std::string_view folder, std::span<const std::string_view> names);

    static bool Matches(std::string_view fileName, std::span<const std::string_view> names);
};

}  // namespace hub
