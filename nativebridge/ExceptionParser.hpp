#pragma once

#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace hub {

// Turns a stack-trace text into one record per frame ("class", "method", "file", "line").
// The patterns use named groups; they are translated once into numbered groups for
// std::regex, which has no named groups of its own.
class ExceptionParser {
public:
    using Frame = std::map<std::string, std::string>;

    static const std::string& FrameArgumentsPattern();
    static const std::string& FrameWithoutFilePattern();
    static const std::string& FrameWithFilePattern();
    static constexpr std::string_view kUnknownFile = "<filename unknown>";
    static constexpr std::string_view kLineSeparator = "\n";

    std::vector<Frame> ParseStackTraceString(std::string_view text) const;
    std::optional<Frame> ParseFrameString(const std::string& pattern, std::string_view frame) const;

private:
    struct Compiled {
        std::regex regex;
        std::map<std::string, std::size_t> groups;  // group name -> group number
    };
    // Null (and an error line) for a pattern std::regex cannot read.
    const Compiled* Compile(const std::string& pattern) const;

    mutable std::map<std::string, Compiled> compiled_;
};

}  // namespace hub
