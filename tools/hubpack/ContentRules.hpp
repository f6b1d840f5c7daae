#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace hub {

// Rules of a content source's layout and names that the build enforces (docs/content-format.md).
class ContentRules {
public:
    // The folders a content source may hold at its top and in each "subapps/<id>".
    static std::span<const std::string_view> TopFolders();
    static std::span<const std::string_view> SubAppFolders();

    // Throws BuildError naming the first folder of `root` that is not allowed, the allowed
    // ones and, for a likely typo, the nearest. Hidden names (".x") are left alone.
    static void CheckFolders(const std::filesystem::path& root, std::span<const std::string_view> allowed);

    // The allowed name closest to `name` when it is a likely typo ("Lua", "raws"), else empty.
    static std::string Nearest(std::string_view name, std::span<const std::string_view> allowed);

    // Why one part of a published path is a likely mistake (it must be percent-encoded in
    // addresses): a space, "#", "?", "%", a control character, a trailing dot or blank.
    // Empty when the name is fine.
    static std::string NameProblem(std::string_view name);
};

}  // namespace hub
