/*
 * Computes an MD5 digest through OpenSSL's EVP interface. The owned context doubles as the state
 * flag: it is non-null only while a digest is under way. A failed start, a failed update or the
 * finish clears it, after which updates do nothing and a finish returns an empty string.
 */
#include "distribution/Md5Digest.hpp"

#include <openssl/evp.h>

#include <array>

namespace hub {

namespace {

// Fetching the algorithm takes a lock and a lookup; once per process is enough.
const EVP_MD* Md5() {
    static const struct Fetched {
        EVP_MD* md = EVP_MD_fetch(nullptr, "MD5", nullptr);
        ~Fetched() { EVP_MD_free(md); }
    } fetched;
    return fetched.md;
}

}  // namespace

void Md5Digest::ContextDeleter::operator()(evp_md_ctx_st* context) const { EVP_MD_CTX_free(context); }

Md5Digest::Md5Digest() : context_(EVP_MD_CTX_new()) {
    if (context_ && (!Md5() || EVP_DigestInit_ex2(context_.get(), Md5(), nullptr) != 1)) context_.reset();
}

Md5Digest::~Md5Digest() = default;

void Md5Digest::Update(std::span<const std::byte> bytes) {
    if (context_ && EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()) != 1) context_.reset();
}

std::string Md5Digest::Finish() {
    if (!context_) return {};
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    const bool done = EVP_DigestFinal_ex(context_.get(), digest.data(), &length) == 1;
    context_.reset();
    if (!done) return {};
    constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // High half of the byte first: 0x3A becomes "3a", so MD5's 16 bytes give 32 digits.
        text.push_back(kHex[digest[i] >> 4]);
        text.push_back(kHex[digest[i] & 0x0F]);
    }
    return text;
}

}  // namespace hub
