#include "nativebridge/ExceptionParser.hpp"

#include "engine/core/Log.hpp"

#include <iterator>

namespace hub {

namespace {

// Drops the names of "(?<name>...)" groups and numbers every capturing group in order.
std::string StripGroupNames(const std::string& pattern, std::map<std::string, std::size_t>& groups) {
    std::string out;
    std::size_t number = 0;
    bool inClass = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size()) {
            out += c;
            out += pattern[++i];
            continue;
        }
        if (inClass) {
            inClass = c != ']';
            out += c;
            continue;
        }
        if (c == '[') {
            inClass = true;
            out += c;
            continue;
        }
        if (c == '(') {
            if (pattern.compare(i, 3, "(?<") == 0 && i + 3 < pattern.size() && pattern[i + 3] != '=' && pattern[i + 3] != '!') {
                const auto close = pattern.find('>', i + 3);
                if (close != std::string::npos) {
                    groups[pattern.substr(i + 3, close - i - 3)] = ++number;
                    out += '(';
                    i = close;
                    continue;
                }
            }
            if (i + 1 >= pattern.size() || pattern[i + 1] != '?') ++number;
        }
        out += c;
    }
    return out;
}

std::string Group(const std::smatch& match, const std::map<std::string, std::size_t>& groups, const std::string& name,
                  bool& present) {
    auto it = groups.find(name);
    present = it != groups.end() && it->second < match.size() && match[it->second].matched;
    return present ? match[it->second].str() : std::string();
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

const ExceptionParser::Compiled* ExceptionParser::Compile(const std::string& pattern) const {
    auto it = compiled_.find(pattern);
    if (it != compiled_.end()) return &it->second;
    Compiled compiled;
    try {
        compiled.regex = std::regex(StripGroupNames(pattern, compiled.groups), std::regex::ECMAScript);
    } catch (const std::regex_error& e) {
        engine::Log::Error("ExceptionParser>>bad frame pattern " + pattern + ": " + e.what());
        return nullptr;
    }
    return &compiled_.emplace(pattern, std::move(compiled)).first->second;
}

std::optional<ExceptionParser::Frame> ExceptionParser::ParseFrameString(const std::string& pattern, std::string_view frame) const {
    const Compiled* compiled = Compile(pattern);
    if (!compiled) return std::nullopt;
    const std::string text(frame);
    std::smatch match;
    if (!std::regex_search(text, match, compiled->regex)) return std::nullopt;
    bool hasClass = false;
    bool hasMethod = false;
    bool hasFile = false;
    bool hasLine = false;
    const std::string className = Group(match, compiled->groups, "class", hasClass);
    const std::string method = Group(match, compiled->groups, "method", hasMethod);
    if (!hasClass || !hasMethod) return std::nullopt;
    std::string file = Group(match, compiled->groups, "file", hasFile);
    std::string line = Group(match, compiled->groups, "line", hasLine);
    // A string rather than a literal: g++ 12 at -O3 takes the literal's assignment for an
    // overlapping copy (a false -Wrestrict).
    const std::string noLine(1, '0');
    if (!hasFile) file = className;
    if (!hasLine) line = noLine;
    if (file == kUnknownFile) {
        file = className;
        line = noLine;
    }
    return Frame{{"class", className}, {"method", method}, {"file", file}, {"line", line}};
}

std::vector<ExceptionParser::Frame> ExceptionParser::ParseStackTraceString(std::string_view text) const {
    std::vector<std::string> pieces;
    for (std::size_t start = 0;;) {
        const auto end = text.find(kLineSeparator, start);
        pieces.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + kLineSeparator.size();
    }
    auto matchesOnce = [this](const std::string& pattern, const std::string& piece) {
        const Compiled* compiled = Compile(pattern);
        return compiled && std::distance(std::sregex_iterator(piece.begin(), piece.end(), compiled->regex), std::sregex_iterator()) == 1;
    };
    const std::string* chosen = nullptr;
    if (matchesOnce(FrameWithFilePattern(), pieces.front())) chosen = &FrameWithFilePattern();
    else if (matchesOnce(FrameWithoutFilePattern(), pieces.front())) chosen = &FrameWithoutFilePattern();
    if (!chosen) return {};
    std::vector<Frame> frames;
    for (const auto& piece : pieces) {
        if (auto frame = ParseFrameString(*chosen, piece)) frames.push_back(std::move(*frame));
    }
    return frames;
}

}  // namespace hub
