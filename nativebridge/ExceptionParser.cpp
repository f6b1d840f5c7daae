/*
 * Splits a stack trace into lines and extracts class, method, file and line from those that fit.
 * ParseStackTraceString picks one of the two built-in patterns by testing the first line, then
 * hands each line to ParseFrameString. That method sends the built-in patterns to FrameLine, the
 * hand-written matcher, and other patterns to PCRE2 through Compile. Both routes end in MakeFrame,
 * which fills in a missing file and line.
 */
#include "nativebridge/ExceptionParser.hpp"

#include "engine/core/Log.hpp"

#include <cstddef>

namespace hub {

namespace {

// The frame patterns matched by hand, with the result PCRE2 gives them (leftmost match,
// greedy groups, "." stopping at a line end), in time linear in the line: PCRE2 backtracks
// in quadratic time over these patterns.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
// The | inside the pattern's brackets is a literal character, not an alternation, so it counts as
// a separator too.
bool IsSeparator(char c) { return c == '/' || c == '|' || c == '\\'; }

struct Span {
    std::ptrdiff_t begin = 0;
    std::ptrdiff_t end = 0;
};

struct FrameMatch {
    std::ptrdiff_t end = 0;  // one past the match
    Span cls, method, file, line;
    bool hasFile = false;
};

// For every position i: the nearest line end at or after i, and the last place before i of
// each thing the tails of the patterns look for.
class FrameLine {
public:
    FrameLine(std::string_view text, bool withFile) : text_(text), withFile_(withFile) {
        const auto n = static_cast<std::ptrdiff_t>(text.size());
        // The tables have n + 1 entries so that offset n, the end of the text, can be looked up
        // like any other. In the "last" tables -1 means nothing was found.
        nextLineEnd_.assign(n + 1, n);
        for (auto i = n - 1; i >= 0; --i) nextLineEnd_[i] = IsLineEnd(text[i]) ? i : nextLineEnd_[i + 1];
        lastClose_.assign(n + 1, -1);
        lastColonDigit_.assign(n + 1, -1);
        lastSeparator_.assign(n + 1, -1);
        lastCloseSpace_.assign(n + 1, -1);
        for (std::ptrdiff_t i = 1; i <= n; ++i) {
            const char c = text[i - 1];
            lastClose_[i] = c == ')' ? i - 1 : lastClose_[i - 1];
            lastSeparator_[i] = IsSeparator(c) ? i - 1 : lastSeparator_[i - 1];
            const bool pairEnds = i >= 2 && IsDigit(c);
            lastColonDigit_[i] = pairEnds && text[i - 2] == ':' ? i - 2 : lastColonDigit_[i - 1];
            lastCloseSpace_[i] = i >= 2 && c == ' ' && text[i - 2] == ')' ? i - 2 : lastCloseSpace_[i - 1];
        }
    }

    // The first match at or after `from`.
    std::optional<FrameMatch> Search(std::ptrdiff_t from) const {
        const auto n = static_cast<std::ptrdiff_t>(text_.size());
        for (auto start = from; start < n;) {
            if (IsSpace(text_[start])) {
                ++start;
                continue;
            }
            auto runEnd = start;
            while (runEnd < n && !IsSpace(text_[runEnd])) ++runEnd;
            // Trying the start of each run is enough: a match beginning later in the run could
            // begin here too, with a longer class.
            if (auto match = MatchRun(start, runEnd)) return match;
            start = runEnd;
        }
        return std::nullopt;
    }

private:
    // The class takes the longest run of non-space characters it can: the last dot of the run
    // that a method and the rest can follow.
    std::optional<FrameMatch> MatchRun(std::ptrdiff_t start, std::ptrdiff_t runEnd) const {
        // A method cannot contain a dot, so it ends at the next dot to the right or, for the last
        // dot, at the end of the run.
        auto methodStop = runEnd;
        for (auto dot = runEnd - 1; dot > start; --dot) {
            if (text_[dot] != '.') continue;
            const auto stop = methodStop;
            methodStop = dot;
            if (stop < dot + 2) continue;
            FrameMatch match;
            match.cls = {start, dot};
            // The method is as long as it can be: first with one blank before "(" ...
            if (stop + 1 < static_cast<std::ptrdiff_t>(text_.size()) && IsSpace(text_[stop]) && text_[stop + 1] == '(' &&
                Tail(stop + 1, match)) {
                // In "Hub.Start (x)" the dot is at 3 and stop at 9; offset 9 is blank and 10 is
                // "(", so the class spans 0 to 3 and the method 4 to 9.
                match.method = {dot + 1, stop};
                return match;
            }
            // ... then with "(" inside the run.
            for (auto paren = stop - 1; paren >= dot + 2; --paren) {
                if (text_[paren] == '(' && Tail(paren, match)) {
                    match.method = {dot + 1, paren};
                    return match;
                }
            }
        }
        return std::nullopt;
    }

    // Everything after the "(" of the arguments, which is at `paren`.
    bool Tail(std::ptrdiff_t paren, FrameMatch& match) const {
        const auto lineEnd = nextLineEnd_[paren];
        if (!withFile_) {
            // The greedy ".*" reaches the last ")" of the line, so inner parentheses stay part of
            // the arguments.
            const auto close = lastClose_[lineEnd];
            if (close <= paren) return false;
            match.end = close + 1;
            return true;
        }
        // The tail is resolved from the right. In "Hub.Start () in /a/Hub.cs:42" the colon is at
        // 25, the separator at 18 and the close at 11, giving file "Hub.cs" and line "42".
        const auto colon = lastColonDigit_[lineEnd];
        if (colon < 0) return false;
        // Looking up colon - 1 leaves at least one character for the file name; the guard covers a
        // colon at offset 0.
        const auto separator = lastSeparator_[colon - 1 < 0 ? 0 : colon - 1];
        if (separator < 0) return false;
        const auto close = lastCloseSpace_[separator];
        // The close lies before the separator and the separator before the colon, so this one test
        // places all three after the "(".
        if (close <= paren) return false;
        auto digits = colon + 1;
        while (digits < static_cast<std::ptrdiff_t>(text_.size()) && IsDigit(text_[digits])) ++digits;
        match.hasFile = true;
        match.file = {separator + 1, colon};
        match.line = {colon + 1, digits};
        match.end = digits;
        return true;
    }

    // This is a view, so the text must outlive the object; a match holds offsets and does not
    // depend on the object.
    std::string_view text_;
    bool withFile_;
    std::vector<std::ptrdiff_t> nextLineEnd_;
    std::vector<std::ptrdiff_t> lastClose_;       // ")"
    std::vector<std::ptrdiff_t> lastColonDigit_;  // ":" followed by a digit, both before i
    std::vector<std::ptrdiff_t> lastSeparator_;   // "/", "|" or "\"
    std::vector<std::ptrdiff_t> lastCloseSpace_;  // ")" followed by " ", both before i
};

std::string Text(std::string_view text, Span span) {
    return std::string(text.substr(static_cast<std::size_t>(span.begin), static_cast<std::size_t>(span.end - span.begin)));
}

}  // namespace

const std::string& ExceptionParser::FrameArgumentsPattern() {
    static const std::string pattern = R"(\s?\(.*\))";
    return pattern;
}

const std::string& ExceptionParser::FrameWithoutFilePattern() {
    static const std::string pattern = R"((?<class>[^\s]+)\.(?<method>[^\s\.]+))" + FrameArgumentsPattern();
    return pattern;
}

const std::string& ExceptionParser::FrameWithFilePattern() {
    static const std::string pattern = FrameWithoutFilePattern() + R"( .*[/|\\](?<file>.+):(?<line>\d+))";
    return pattern;
}

Pcre2Pattern* ExceptionParser::Compile(const std::string& pattern) const {
    // compiled_ keeps ownership and nothing here removes an entry, so the returned pointer stays
    // valid while the parser lives. A pattern that fails is not stored and is compiled again on
    // the next call.
    auto it = compiled_.find(pattern);
    if (it != compiled_.end()) return it->second.get();
    std::string error;
    auto compiled = Pcre2Pattern::Compile(pattern, error);
    if (!compiled) {
        engine::Log::Error("ExceptionParser>>bad frame pattern " + pattern + ": " + error);
        return nullptr;
    }
    return compiled_.emplace(pattern, std::move(compiled)).first->second.get();
}

std::optional<ExceptionParser::Frame> ExceptionParser::MakeFrame(std::string className, std::string method,
                                                                  std::optional<std::string> file,
                                                                  std::optional<std::string> line) {
    // A string rather than a literal: g++ 12 at -O3 takes the literal's assignment for an
    // overlapping copy (a false -Wrestrict).
    const std::string noLine(1, '0');
    if (!file) file = className;
    if (!line) line = noLine;
    // The placeholder names no place in a file, so the line goes back to "0" even when one was
    // read.
    if (*file == kUnknownFile) {
        file = className;
        line = noLine;
    }
    return Frame{{"class", std::move(className)}, {"method", std::move(method)}, {"file", std::move(*file)}, {"line", std::move(*line)}};
}

bool ExceptionParser::FitsLineLimit(std::string_view frame) {
    if (frame.size() <= kMaxFrameLength) return true;
    engine::Log::Warning("ExceptionParser>>a stack-trace line of " + std::to_string(frame.size()) +
                         " characters is not read as a frame (the limit is " + std::to_string(kMaxFrameLength) + ")");
    return false;
}

std::optional<ExceptionParser::Frame> ExceptionParser::ParseFrameString(const std::string& pattern, std::string_view frame) const {
    if (!FitsLineLimit(frame)) return std::nullopt;
    // The comparison is by text, so a caller's own copy of a built-in pattern also takes the
    // linear matcher.
    const bool withFile = pattern == FrameWithFilePattern();
    if (withFile || pattern == FrameWithoutFilePattern()) {
        const auto match = FrameLine(frame, withFile).Search(0);
        if (!match) return std::nullopt;
        return MakeFrame(Text(frame, match->cls), Text(frame, match->method),
                         match->hasFile ? std::optional(Text(frame, match->file)) : std::nullopt,
                         match->hasFile ? std::optional(Text(frame, match->line)) : std::nullopt);
    }
    Pcre2Pattern* compiled = Compile(pattern);
    if (!compiled || !compiled->Search(frame)) return std::nullopt;
    auto className = compiled->Group("class");
    auto method = compiled->Group("method");
    if (!className || !method) return std::nullopt;
    return MakeFrame(std::move(*className), std::move(*method), compiled->Group("file"), compiled->Group("line"));
}

// Two frames on one line can still count as one match: in "A.B() C.D()" the arguments run to the
// last ")" at 10, so the second search starts at 11, the end, and finds nothing.
bool ExceptionParser::MatchesOnce(bool withFile, std::string_view piece) {
    if (piece.size() > kMaxFrameLength) return false;
    const FrameLine line(piece, withFile);
    const auto first = line.Search(0);
    return first && !line.Search(first->end);
}

std::vector<ExceptionParser::Frame> ExceptionParser::ParseStackTraceString(std::string_view text) const {
    std::vector<std::string_view> pieces;
    // Empty text still yields one empty piece, so pieces.front() below has something to refer to.
    for (std::size_t start = 0;;) {
        const auto end = text.find(kLineSeparator, start);
        pieces.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + kLineSeparator.size();
    }
    // The first line decides for the whole text: a message line ahead of the frames gives an empty
    // result, and later lines that do not fit the choice are left out.
    const std::string* chosen = nullptr;
    // The longer pattern is tried first because a frame with a file also fits the shorter one,
    // which would lose the file and line.
    if (MatchesOnce(true, pieces.front())) chosen = &FrameWithFilePattern();
    else if (MatchesOnce(false, pieces.front())) chosen = &FrameWithoutFilePattern();
    if (!chosen) {
        // Called for its warning alone, since MatchesOnce rejects a long first line silently.
        FitsLineLimit(pieces.front());
        return {};
    }
    std::vector<Frame> frames;
    for (const auto piece : pieces) {
        if (auto frame = ParseFrameString(*chosen, piece)) frames.push_back(std::move(*frame));
    }
    return frames;
}

}  // namespace hub
