#pragma once

#include "engine/native/Arg.hpp"
#include "engine/native/Result.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::native {

inline constexpr std::string_view kStringClass = "java.lang.String";
inline constexpr std::string_view kObjectClass = "java.lang.Object";
inline constexpr std::string_view kHashMapClass = "java.util.HashMap";

// A method signature in descriptor form, e.g. "(Ljava/lang/String;IJZF)V".
struct Signature {
    std::vector<std::string> parameters;  // one descriptor each
    std::string result;                   // "V" for none

    // Nullopt for a malformed text.
    static std::optional<Signature> Parse(std::string_view text);
    std::string Text() const;
};

// "java.util.HashMap" -> "Ljava/util/HashMap;"
std::string ClassDescriptor(std::string_view className);
// "Ljava/util/HashMap;" -> "java.util.HashMap"; empty for a primitive descriptor.
std::string ClassNameOfDescriptor(std::string_view descriptor);
// The descriptor of a result type; objects are java.lang.Object.
std::string ResultDescriptor(ResultType type);
// The descriptor a primitive or text argument stands for (objects depend on their class).
std::string PrimitiveDescriptor(ArgKind kind);

}  // namespace engine::native
