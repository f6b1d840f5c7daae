/*
 * Builds the tagged values passed to native calls and reads them back. The factories set the kind
 * and fill the member that kind uses, and the typed reads check the kind through Expect before
 * touching that member. A wrong read therefore throws instead of returning an unused default.
 */
#include "engine/native/Arg.hpp"

#include "engine/native/NativeError.hpp"

namespace engine::native {

std::string_view ToString(ArgKind kind) {
    switch (kind) {
        case ArgKind::Text: return "text";
        case ArgKind::Int: return "int";
        case ArgKind::Long: return "long";
        case ArgKind::Bool: return "boolean";
        case ArgKind::Float: return "float";
        case ArgKind::Object: return "object";
    }
    return "?";
}

Arg Arg::Text(std::string_view text) {
    Arg arg(ArgKind::Text);
    // A separate flag keeps an empty text distinct from a missing one.
    arg.hasText_ = true;
    arg.text_ = std::string(text);
    return arg;
}

// A missing text is still of kind Text, with its flag left false, so NullableText accepts it.
Arg Arg::Null() { return Arg(ArgKind::Text); }

Arg Arg::Int(std::int32_t value) {
    Arg arg(ArgKind::Int);
    arg.integer_ = value;
    return arg;
}

Arg Arg::Long(std::int64_t value) {
    Arg arg(ArgKind::Long);
    arg.integer_ = value;
    return arg;
}

Arg Arg::Bool(bool value) {
    Arg arg(ArgKind::Bool);
    arg.integer_ = value ? 1 : 0;
    return arg;
}

Arg Arg::Float(float value) {
    Arg arg(ArgKind::Float);
    arg.real_ = value;
    return arg;
}

Arg Arg::Object(Ref ref) {
    Arg arg(ArgKind::Object);
    arg.ref_ = ref;
    return arg;
}

bool Arg::IsNull() const {
    if (kind_ == ArgKind::Text) return !hasText_;
    if (kind_ == ArgKind::Object) return ref_.IsNull();
    // Numbers and booleans have no null state.
    return false;
}

void Arg::Expect(ArgKind kind) const {
    if (kind_ != kind) {
        // IntValue on a long reports "expected a int argument, got a long".
        throw NativeError("java.lang.IllegalArgumentException: expected a " + std::string(ToString(kind)) +
                          " argument, got a " + std::string(ToString(kind_)));
    }
}

std::optional<std::string> Arg::NullableText() const {
    Expect(ArgKind::Text);
    if (!hasText_) return std::nullopt;
    return text_;
}

std::int32_t Arg::IntValue() const {
    Expect(ArgKind::Int);
    // The cast loses nothing, since an Int argument was filled from a 32-bit value.
    return static_cast<std::int32_t>(integer_);
}

std::int64_t Arg::LongValue() const {
    Expect(ArgKind::Long);
    return integer_;
}

bool Arg::BoolValue() const {
    Expect(ArgKind::Bool);
    return integer_ != 0;
}

float Arg::FloatValue() const {
    Expect(ArgKind::Float);
    return real_;
}

Ref Arg::ObjectValue() const {
    Expect(ArgKind::Object);
    return ref_;
}

}  // namespace engine::native
