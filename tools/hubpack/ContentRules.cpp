/*
 * Checks names in a content source before they reach a release. CheckFolders stops at a folder
 * outside the allowed list and asks Nearest for a likely intended name, which is chosen by edit
 * distance. NameProblem describes what makes a single name awkward in an address and leaves it to
 * the caller to warn or fail. Folder matching respects case while suggestions ignore it, so "Lua"
 * is rejected and answered with "lua".
 */
#include "tools/hubpack/ContentRules.hpp"

#include "engine/core/AsciiCase.hpp"
#include "tools/hubpack/BuildError.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace hub {

namespace {

namespace fs = std::filesystem;

// The order here is also the order in which the error message lists the names.
constexpr std::array<std::string_view, 4> kTopFolders{"lua", "mainapp", "mainappraw", "subapps"};
constexpr std::array<std::string_view, 3> kSubAppFolders{"lua", "packs", "raw"};

// Edit distance, case ignored.
std::size_t Distance(std::string_view a, std::string_view b) {
    const std::string x = engine::AsciiLower(a), y = engine::AsciiLower(b);
    // One row of the usual table is enough: after round i, row[j] is the cost of turning the first
    // i letters of x into the first j of y. "raws" to "raw" costs 1; two swapped letters cost 2.
    std::vector<std::size_t> row(y.size() + 1);
    for (std::size_t j = 0; j <= y.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= x.size(); ++i) {
        // Keeps the upper-left value of the table, which the update of row would otherwise have
        // overwritten.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= y.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[y.size()];
}

std::string Listed(std::span<const std::string_view> names) {
    std::string text;
    for (const auto name : names) text += (text.empty() ? "" : ", ") + std::string(name);
    return text;
}

}  // namespace

std::span<const std::string_view> ContentRules::TopFolders() { return kTopFolders; }
std::span<const std::string_view> ContentRules::SubAppFolders() { return kSubAppFolders; }

void ContentRules::CheckFolders(const fs::path& root, std::span<const std::string_view> allowed) {
    std::error_code ec;
    std::vector<fs::path> entries;
    // A root that cannot be opened yields no entries, so a missing folder passes. Plain files are
    // not checked.
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        if (entry.is_directory(ec)) entries.push_back(entry.path());
    }
    // Directory order is unspecified; sorting makes the same folder the reported one on every run.
    std::sort(entries.begin(), entries.end());
    for (const auto& folder : entries) {
        const std::string name = folder.filename().string();
        // Hidden folders such as .git are passed over.
        if (name.front() == '.' || std::find(allowed.begin(), allowed.end(), name) != allowed.end()) continue;
        std::string message = folder.string() + ": unknown folder \"" + name + "\"; the folders allowed here are " + Listed(allowed);
        if (const std::string nearest = Nearest(name, allowed); !nearest.empty()) message += " (did you mean \"" + nearest + "\"?)";
        throw BuildError(message + "; its files would not be released");
    }
}

std::string ContentRules::Nearest(std::string_view name, std::span<const std::string_view> allowed) {
    std::string best;
    std::size_t bestDistance = 0;
    for (const auto candidate : allowed) {
        const std::size_t distance = Distance(name, candidate);
        // On a tie the earlier candidate stays.
        if (best.empty() || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    // A changed case, or one or two letters off on a name long enough to tell.
    const bool likely = bestDistance == 0 || (bestDistance <= 2 && bestDistance < best.size() && name.size() > 2);
    // "raws" is one edit from "raw" and gets it suggested; "scripts" is four from its nearest,
    // "subapps", and gets nothing.
    return likely ? best : std::string();
}

// Reports the first problem found, or an empty string if there is none.
std::string ContentRules::NameProblem(std::string_view name) {
    for (const char c : name) {
        // char may be signed; without the cast, UTF-8 bytes from 0x80 up would be negative and
        // count as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == ' ') return "holds a space";
        if (c == '#' || c == '?' || c == '%') return std::string("holds \"") + c + "\"";
        if (byte < 0x20 || byte == 0x7f) return "holds a control character";
    }
    if (!name.empty() && name.back() == '.') return "ends in a dot";
    if (name.ends_with("\xC2\xA0")) return "ends in a blank";  // a no-break space
    return {};
}

}  // namespace hub
