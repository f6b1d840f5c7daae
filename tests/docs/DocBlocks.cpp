/*
 * Scans the Markdown pages of a folder for marked code blocks and turns each into a DocBlock.
 * ReadDocBlocks picks and sorts the pages, and ReadPage walks the lines of each with one index
 * that jumps past every block it has taken, so text inside a block is not scanned for markers.
 */
#include "tests/docs/DocBlocks.hpp"

#include "tests/support/TempDir.hpp"

#include <algorithm>
#include <sstream>

namespace hub::test {

namespace {

constexpr std::string_view kMarker = "<!-- runnable:";

std::vector<std::string> Words(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

void ReadPage(const std::filesystem::path& file, std::vector<DocBlock>& blocks) {
    std::istringstream in(ReadFile(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.starts_with("```lua")) {
            DocBlock unmarked{file.filename().string(), static_cast<int>(i + 1), "unmarked lua", {}, {}};
            for (std::size_t k = i >= 3 ? i - 3 : 0; k < i; ++k) unmarked.text += lines[k] + "\n";
            blocks.push_back(std::move(unmarked));
            // Skips to the closing fence; a block that never closes uses up the rest of the page.
            while (++i < lines.size() && !lines[i].starts_with("```")) {
            }
            continue;
        }
        if (!line.starts_with(kMarker)) continue;
        DocBlock block;
        block.page = file.filename().string();
        block.line = static_cast<int>(i + 2);
        const auto end = line.find("-->");
        // Without a closing "-->" the length stays huge and the rest of the line is split; the
        // check of end below then rejects the marker.
        std::vector<std::string> words = Words(std::string_view(line).substr(kMarker.size(), end - kMarker.size()));
        const bool fenced = end != std::string::npos && !words.empty() && i + 1 < lines.size() && lines[i + 1].starts_with("```");
        std::size_t close = i + 2;
        while (close < lines.size() && !lines[close].starts_with("```")) ++close;
        if (!fenced || close >= lines.size()) {
            block.kind = "broken marker";
            blocks.push_back(block);
            // Only the marker line is passed over, so a fence after it is still looked at by
            // itself.
            continue;
        }
        block.kind = words.front();
        block.args.assign(words.begin() + 1, words.end());
        for (std::size_t k = i + 2; k < close; ++k) block.text += lines[k] + "\n";
        blocks.push_back(std::move(block));
        i = close;
    }
}

}  // namespace

std::vector<DocBlock> ReadDocBlocks(const std::filesystem::path& docs) {
    std::vector<std::filesystem::path> pages;
    for (const auto& entry : std::filesystem::directory_iterator(docs)) {
        if (entry.path().extension() == ".md") pages.push_back(entry.path());
    }
    // Directory iteration has no fixed order, so sorting makes the result repeatable.
    std::sort(pages.begin(), pages.end());
    std::vector<DocBlock> blocks;
    for (const auto& page : pages) ReadPage(page, blocks);
    return blocks;
}

}  // namespace hub::test
