/*
 * Parses JSON text for the build and turns a parser failure into a BuildError that starts with the
 * shown name, line and column.
 */
#include "tools/hubpack/JsonText.hpp"

#include "tools/hubpack/BuildError.hpp"

#include <algorithm>

namespace hub {

namespace {

// The parser's message without its "[json.exception...] parse error at ...: " lead.
std::string Reason(const nlohmann::json::parse_error& error) {
    std::string what = error.what();
    // Without "parse error" in the message both searches give npos, and the whole message is kept.
    const auto colon = what.find(": ", what.find("parse error"));
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace

nlohmann::json ParseJsonText(std::string_view text, const std::string& shown) {
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& error) {
        // `byte` counts from 1 and points at the character that did not fit.
        const std::size_t at = std::min<std::size_t>(error.byte > 0 ? error.byte - 1 : 0, text.size());
        const std::string_view before = text.substr(0, at);
        const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
        const std::size_t lineStart = before.rfind('\n');
        const std::size_t column = lineStart == std::string_view::npos ? at + 1 : at - lineStart;
        throw BuildError(shown + ":" + std::to_string(line) + ":" + std::to_string(column) + ": not valid JSON: " + Reason(error));
    }
}

void CheckJsonText(std::string_view text, const std::string& shown) { (void)ParseJsonText(text, shown); }

}  // namespace hub
