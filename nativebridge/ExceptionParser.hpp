#pragma once

#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace hub {

// Turns a stack-trace text into one record per frame ("class", "method", "file", "line").
// The two frame patterns are matched by hand in linear time; any other pattern uses named
// groups, translated once into numbered groups for std::regex, which has none of its own.
// A stack trace is outside input: a line longer than kMaxFrameLength is no frame.
class ExceptionParser {
public:
    using Frame = std::map<std::string, std::string>;

    static const std::string& FrameArgumentsPattern();
    static const std::string& FrameWithoutFilePattern();
    static const std::string& FrameWithFilePattern();
    static constexpr std::string_view kUnknownFile = "<filename unknown>";
    static constexpr std::string_view kLineSeparator = "\n";
    static constexpr std::size_t kMaxFrameLength = 4096;

    std::vector<Frame> ParseStackTraceString(std::string_view text) const;
    std::optional<Frame> ParseFrameString(const std::string& pattern, std::string_view frame) const;

private:
    struct Compiled {
        std::regex regex;
        std::map<std::string, std::size_t> groups;  // group name -> group number
    };
    static std::optional<Frame> MakeFrame(std::string className, std::string method, std::optional<std::string> file,
                                          std::optional<std::string> line);
    // False, with a warning line, for a line too long to be a frame.
    static bool FitsLineLimit(std::string_view frame);
    static bool MatchesOnce(bool withFile, std::string_view piece);
    // Null (and an error line) for a pattern std::regex cannot read.
    const Compiled* Compile(const std::string& pattern) const;

    mutable std::map<std::string, Compiled> compiled_;
};

}  // namespace hub
