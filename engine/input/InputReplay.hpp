#pragma once

#include "engine/input/InputEvent.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A recorded input session: one JSON object per line, each an event and the player frame it
// belongs to, so that a touch session replays exactly (docs/scripting.md has the format).
class InputReplay {
public:
    struct Entry {
        std::uint64_t frame = 0;  // the player's frame count (the first frame is 1)
        InputEvent event;
    };

    // Reads the text; every line that is not an event is a problem naming `source` and the line
    // ("touches.jsonl:3: unknown kind \"tap\""). Blank lines are skipped. Entries are kept in
    // frame order, lines of one frame in file order.
    static InputReplay Parse(std::string_view text, std::string_view source);
    static InputReplay Load(const std::filesystem::path& path);

    const std::vector<Entry>& Entries() const { return entries_; }
    const std::vector<std::string>& Problems() const { return problems_; }
    bool Ok() const { return problems_.empty(); }

private:
    void ParseLine(std::string_view line, std::string_view source, std::size_t number);

    std::vector<Entry> entries_;
    std::vector<std::string> problems_;
};

}  // namespace engine
