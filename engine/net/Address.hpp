#pragma once

#include <string>
#include <string_view>

namespace engine::net {

enum class AddressKind { Http, File, Archive, Unsupported };

// Where a request reads from. "http://" and "https://" go to the network; "file://<path>" reads
// a local file; "jar:file://<archive>!/<entry>" reads an entry of a zip archive (the Android
// package). Local paths are percent-decoded; "file://localhost/" is the same as "file:///".
struct Address {
    AddressKind kind = AddressKind::Unsupported;
    std::string path;   // local file or archive
    std::string entry;  // entry inside the archive
    std::string problem;  // why an address is unsupported
};

Address ParseAddress(std::string_view url);

// "%41" becomes "A"; malformed escapes stay as they are.
std::string PercentDecode(std::string_view text);

// The path part of an address as RFC 3986 wants it: unreserved characters and "/" stay, every
// other byte (UTF-8 included) becomes "%XX". A name with a blank, "#", "?" or "%" then reaches
// the server as that name.
std::string PercentEncodePath(std::string_view path);

}  // namespace engine::net
