/*
 * Reads a file list into two views: the raw lines, which Text writes back, and the trimmed path
 * and hash entries, which Map turns into a lookup. Parse fills both, so a line skipped as an entry
 * is still kept in the text.
 */
#include "distribution/FileList.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>
#include <cctype>

namespace hub {

std::string Trim(std::string_view text) {
    // isspace needs a value in unsigned char's range; a plain char may be negative.
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

bool IsMd5Hash(std::string_view hash) {
    return hash.size() == 32 &&
           std::all_of(hash.begin(), hash.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

FileList FileList::Parse(std::string_view text, std::string_view origin) {
    FileList list;
    std::size_t start = 0;
    // "<=" lets an empty text or a final line feed yield one empty last line, which is dropped
    // below.
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        list.lines_.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    // "a\nb\n" holds two lines, not three.
    if (!list.lines_.empty() && list.lines_.back().empty()) list.lines_.pop_back();

    for (const auto& line : list.lines_) {
        if (line.size() <= 2) continue;
        auto bar = line.find('|');
        if (bar == std::string::npos) {
            engine::Log::Warning("File list " + std::string(origin) + ": line without '|' skipped: " + line);
            continue;
        }
        auto next = line.find('|', bar + 1);
        // For "a/b|12|9" bar is 3 and next is 6, so the hash is the 2 characters from 4: "12".
        // Trim also takes off the "\r" of a Windows line end.
        auto hash = line.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
        list.entries_.push_back(Entry{Trim(line.substr(0, bar)), Trim(hash)});
    }
    return list;
}

std::map<std::string, std::string> FileList::Map() const {
    std::map<std::string, std::string> map;
    for (const auto& entry : entries_) map[entry.path] = entry.hash;
    return map;
}

std::string FileList::Text() const {
    std::string text;
    // A last line that came without a line feed gains one here.
    for (const auto& line : lines_) text += line + "\n";
    return text;
}

}  // namespace hub
