#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hub::test {

// A fenced code block of a doc page that a marker comment on the line before declares
// runnable: "<!-- runnable: KIND ARGS... -->".
struct DocBlock {
    std::string page;   // "scripting.md"
    int line = 0;       // of the opening fence
    std::string kind;   // "template", "content.json", "lua", "file", "sh"
    std::vector<std::string> args;
    std::string text;

    std::string Where() const { return page + ":" + std::to_string(line); }
};

// Every marked block of every page in `docs`, in page order then line order. A marker that is
// not directly followed by a fence, or a fence that never closes, is returned with the kind
// "broken marker" so that the test reports it. A Lua block without a marker is returned with
// the kind "unmarked lua" and, as its text, the lines just before it (what the page says of it).
std::vector<DocBlock> ReadDocBlocks(const std::filesystem::path& docs);

}  // namespace hub::test
