#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hub {

// The one line next to every archive on the server: its MD5 digest and its size in bytes,
// "md5|size". Anything else (another number of fields, a size that is not a decimal number,
// a digest that is not 32 hexadecimal digits) is unusable, and the archive is then fetched
// without an expected size and without a check.
class ZipMeta {
public:
    ZipMeta(std::string md5, std::uint64_t size) : md5_(std::move(md5)), size_(size) {}

    // Nothing for unusable text; `why` then says what was wrong with it.
    static std::optional<ZipMeta> Parse(std::string_view text, std::string* why = nullptr);

    const std::string& Md5() const { return md5_; }  // lower case
    std::uint64_t Size() const { return size_; }

private:
    std::string md5_;
    std::uint64_t size_;
};

}  // namespace hub
