#pragma once

#include "engine/native/Ref.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::native {

// A text argument that may be missing: a script's nil, which the native side receives as null.
using NullableText = std::optional<std::string_view>;

enum class ArgKind { Text, Int, Long, Bool, Float, Object };

std::string_view ToString(ArgKind kind);

// One argument of a native call. Built only through the named factories, so that a 32-bit
// int never turns into a long (or a bool) by accident.
class Arg {
public:
    static Arg Text(std::string_view text);
    static Arg Null();  // a missing text
    static Arg TextOrNull(NullableText text) { return text ? Text(*text) : Null(); }
    static Arg Int(std::int32_t value);
    static Arg Long(std::int64_t value);
    static Arg Bool(bool value);
    static Arg Float(float value);
    static Arg Object(Ref ref);

    ArgKind Kind() const { return kind_; }
    bool IsNull() const;  // a missing text or a null object

    // Typed reads; a read of the wrong kind is a NativeError naming both kinds.
    std::optional<std::string> NullableText() const;
    std::string TextOrEmpty() const { return NullableText().value_or(std::string()); }
    std::int32_t IntValue() const;
    std::int64_t LongValue() const;
    bool BoolValue() const;
    float FloatValue() const;
    Ref ObjectValue() const;

private:
    explicit Arg(ArgKind kind) : kind_(kind) {}
    void Expect(ArgKind kind) const;

    // Plain members rather than a variant: one of them is in use, chosen by kind_.
    ArgKind kind_;
    bool hasText_ = false;
    std::string text_;
    std::int64_t integer_ = 0;  // int, long and boolean
    float real_ = 0.0f;
    Ref ref_;
};

}  // namespace engine::native
