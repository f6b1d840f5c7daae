#pragma once

#include "nativebridge/Pcre2Pattern.hpp"

#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hub {

// Turns a stack-trace text into one record per frame ("class", "method", "file", "line").
// Patterns are PCRE2 patterns with named groups, matched under PCRE2's match and depth limits.
// The two frame patterns also have a hand-written matcher that gives the same result in time
// linear in the line: PCRE2 backtracks over them in quadratic time, so a long line that is
// no frame would cost millions of steps or end at the match limit.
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
    static std::optional<Frame> MakeFrame(std::string className, std::string method, std::optional<std::string> file,
                                          std::optional<std::string> line);
    // False, with a warning line, for a line too long to be a frame.
    static bool FitsLineLimit(std::string_view frame);
    static bool MatchesOnce(bool withFile, std::string_view piece);
    // Null (and an error line) for a pattern PCRE2 cannot read.
    Pcre2Pattern* Compile(const std::string& pattern) const;

    mutable std::map<std::string, std::unique_ptr<Pcre2Pattern>> compiled_;
};

}  // namespace hub
