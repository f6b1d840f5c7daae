#pragma once

#include <cstdint>

namespace engine::native {

// A counted reference to a native object. Id 0 is the null reference. The runtime serial
// keeps a reference from one runtime from ever resolving in another.
struct Ref {
    std::uint64_t id = 0;
    std::uint64_t runtime = 0;

    bool IsNull() const { return id == 0; }
    explicit operator bool() const { return id != 0; }
    friend bool operator==(const Ref&, const Ref&) = default;
};

// Owns one reference and releases it when it goes out of scope, also while an error unwinds.
class ScopedRef {
public:
    ScopedRef() = default;
    explicit ScopedRef(Ref ref) : ref_(ref) {}
    ~ScopedRef() { Reset(); }
    ScopedRef(const ScopedRef&) = delete;
    ScopedRef& operator=(const ScopedRef&) = delete;
    ScopedRef(ScopedRef&& other) noexcept : ref_(other.ref_) { other.ref_ = {}; }
    ScopedRef& operator=(ScopedRef&& other) noexcept {
        if (this != &other) {
            Reset();
            ref_ = other.ref_;
            other.ref_ = {};
        }
        return *this;
    }

    Ref Get() const { return ref_; }
    explicit operator bool() const { return !ref_.IsNull(); }
    // Gives up ownership without releasing (the caller keeps the reference for good).
    Ref Detach() {
        Ref ref = ref_;
        ref_ = {};
        return ref;
    }
    // Releases now (when the runtime that made the reference still exists).
    void Reset() noexcept;

private:
    Ref ref_;
};

}  // namespace engine::native
