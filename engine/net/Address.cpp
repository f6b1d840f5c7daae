/*
 * Sorts an address into web, local file or archive entry and decodes the local parts into plain
 * paths. ParseAddress tries the prefixes in turn without regard to case, and LocalPath accepts
 * only absolute paths on this machine. A rejected address is not thrown as an error but returned
 * with its reason in problem, which stays empty on success.
 */
#include "engine/net/Address.hpp"

#include <algorithm>
#include <cctype>

namespace engine::net {

namespace {

// Only text is lowered, so prefix must be given in lower case. The size test keeps std::equal from
// reading past the end of text, and the cast is needed because tolower is undefined for negative
// char values.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char lower, char c) { return std::tolower(static_cast<unsigned char>(c)) == lower; });
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path of a "file://" address, or empty when it names another host.
std::string LocalPath(std::string_view rest) {
    // Drops the host but keeps the slash: "localhost/data/a" becomes "/data/a". Another host, as
    // in "server/a", fails the slash test below.
    if (StartsWithNoCase(rest, "localhost/")) rest.remove_prefix(std::string_view("localhost").size());
    if (rest.empty() || rest.front() != '/') return {};
    return PercentDecode(rest);
}

Address Unsupported(std::string problem) {
    Address address;
    address.problem = std::move(problem);
    return address;
}

}  // namespace

std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text. An incomplete or invalid escape such as "100%" or
        // "%zz" is copied unchanged.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                // For "%2F" this is 2 * 16 + 15 = 47, the slash. Output is not scanned again, so
                // "%2541" yields "%41".
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::string PercentEncodePath(std::string_view path) {
    constexpr char kHex[] = "0123456789ABCDEF";
    // The slash is kept so that a path's separators survive encoding.
    const auto keep = [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    };
    std::string out;
    out.reserve(path.size());
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        // isalnum is locale-dependent above 127; bytes of UTF-8 names are always encoded.
        if (byte < 128 && keep(byte)) {
            out.push_back(c);
        } else {
            out.push_back('%');
            // The high four bits come first: a space, 0x20, becomes "%20".
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        }
    }
    return out;
}

Address ParseAddress(std::string_view url) {
    if (StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://")) {
        return Address{.kind = AddressKind::Http, .path = {}, .entry = {}, .problem = {}};
    }
    if (StartsWithNoCase(url, "file://")) {
        auto path = LocalPath(url.substr(std::string_view("file://").size()));
        if (path.empty()) return Unsupported("a file address needs an absolute path (file:///...)");
        return Address{.kind = AddressKind::File, .path = std::move(path), .entry = {}, .problem = {}};
    }
    if (StartsWithNoCase(url, "jar:file://")) {
        auto rest = url.substr(std::string_view("jar:file://").size());
        // The split happens before decoding, so an encoded "%21/" in the archive name does not end
        // it. From "/a/app.apk!/assets/x.png" the archive is "/a/app.apk" and the entry
        // "assets/x.png", without a leading slash.
        const auto bang = rest.find("!/");
        if (bang == std::string_view::npos) return Unsupported("an archive address needs '!/' before the entry");
        auto archive = LocalPath(rest.substr(0, bang));
        if (archive.empty()) return Unsupported("an archive address needs an absolute archive path");
        auto entry = PercentDecode(rest.substr(bang + 2));
        if (entry.empty()) return Unsupported("an archive address needs an entry after '!/'");
        return Address{.kind = AddressKind::Archive, .path = std::move(archive), .entry = std::move(entry), .problem = {}};
    }
    return Unsupported("only http, https, file and jar:file addresses are supported");
}

}  // namespace engine::net
