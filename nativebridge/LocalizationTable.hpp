#pragma once

#include <map>
#include <string>
#include <string_view>

namespace hub {

// The hub's alert texts: one "key=value" per line, lines split at line feeds. Lines shorter
// than two characters are skipped, text after a second "=" is dropped, nothing is trimmed and
// a later key replaces an earlier one.
class LocalizationTable {
public:
    static std::map<std::string, std::string> Parse(std::string_view text);
};

}  // namespace hub
