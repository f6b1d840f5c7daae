#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace hub {

// An app's file list: lines of "relative path|hash" separated by line feeds. Lines of 2
// characters or fewer are ignored, further "|" fields too; blanks around the path and the
// hash do not count. A line without "|" is reported and skipped.
class FileList {
public:
    struct Entry {
        std::string path;
        std::string hash;
    };

    static FileList Parse(std::string_view text, std::string_view origin);

    const std::vector<std::string>& Lines() const { return lines_; }  // every line, as received
    const std::vector<Entry>& Entries() const { return entries_; }
    // path -> hash; a later line for the same path wins.
    std::map<std::string, std::string> Map() const;

    // The lines written back, each followed by a line break.
    std::string Text() const;

private:
    std::vector<std::string> lines_;
    std::vector<Entry> entries_;
};

std::string Trim(std::string_view text);

// True when `hash` is an MD5 digest as hubpack writes it: 32 hexadecimal digits.
bool IsMd5Hash(std::string_view hash);

}  // namespace hub
