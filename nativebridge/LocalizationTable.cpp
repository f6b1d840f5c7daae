/*
 * Turns a text into a key-sorted map by cutting it at line feeds and handing each piece to
 * AddLine.
 */
#include "nativebridge/LocalizationTable.hpp"

namespace hub {

namespace {

void AddLine(std::string_view line, std::map<std::string, std::string>& table) {
    if (line.size() < 2) return;
    const auto first = line.find('=');
    if (first == std::string_view::npos) return;
    const auto value = line.substr(first + 1);
    // From "a=b=c" the key is a and the value b. Without a second "=", find gives npos and substr
    // keeps the whole rest.
    table[std::string(line.substr(0, first))] = std::string(value.substr(0, value.find('=')));
}

}  // namespace

std::map<std::string, std::string> LocalizationTable::Parse(std::string_view text) {
    std::map<std::string, std::string> table;
    while (!text.empty()) {
        const auto end = text.find('\n');
        AddLine(text.substr(0, end), table);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return table;
}

}  // namespace hub
