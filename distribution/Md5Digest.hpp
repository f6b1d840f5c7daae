#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>

struct evp_md_ctx_st;

namespace hub {

// An MD5 digest fed piece by piece, so a download can be checked from the bytes as they
// arrive instead of reading the file back.
class Md5Digest {
public:
    Md5Digest();
    ~Md5Digest();
    Md5Digest(const Md5Digest&) = delete;
    Md5Digest& operator=(const Md5Digest&) = delete;

    void Update(std::span<const std::byte> bytes);
    // The digest as 32 lowercase hexadecimal digits; empty when MD5 is not available. Ends
    // the digest: later updates are ignored.
    std::string Finish();

private:
    struct ContextDeleter {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, ContextDeleter> context_;
};

}  // namespace hub
