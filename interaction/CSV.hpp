#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hub {

// Decodes CSV text as the game tables are written: fields split by commas, double-quoted
// fields may hold commas, line breaks and doubled quotes, and rows end at a carriage return
// (alone or followed by a line feed). A bare line feed is part of its field.
class CSV {
public:
    using Row = std::vector<std::string>;

    static std::vector<Row> Decode(std::string_view text);
    // No text gives no rows at all (nothing, rather than an empty list).
    static std::optional<std::vector<Row>> Decode(const std::optional<std::string>& text);
};

}  // namespace hub
