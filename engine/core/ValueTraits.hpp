/*
 * Maps C++ types to and from Value, with the specialisation chosen at compile time. To wraps a C++
 * value; From unwraps one through Value's As methods and gives nullopt when it does not fit.
 * Integers and enums add a range check on top, since AsInt answers with a full int64. The primary
 * template is declared but not defined, so using a type without a specialisation fails to compile.
 */
#pragma once

#include "engine/core/Value.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

namespace engine {

namespace detail {

// Whether an integer type holds this value (char types included, unlike std::in_range).
template <class T>
constexpr bool FitsIn(std::int64_t value) {
    if constexpr (std::is_signed_v<T>) {
        return value >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
               value <= static_cast<std::int64_t>(std::numeric_limits<T>::max());
    } else {
        // The sign is tested first because a negative number cast to uint64 becomes huge and would
        // pass for a 64-bit T. For uint8_t, 255 fits while 256 and -1 do not.
        return value >= 0 && static_cast<std::uint64_t>(value) <= std::numeric_limits<T>::max();
    }
}

}  // namespace detail

// How a C++ type travels as a Value. Other modules add specialisations for their types.
template <class T, class Enable = void>
struct ValueTraits;

template <>
struct ValueTraits<bool> {
    static constexpr ValueType type = ValueType::Bool;
    static Value To(bool v) { return Value(v); }
    // There is no conversion from numbers: an Int of 0 or 1 gives nullopt.
    static std::optional<bool> From(const Value& v) { return v.AsBool(); }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr ValueType type = ValueType::Int;
    static Value To(T v) { return Value(static_cast<std::int64_t>(v)); }
    // A number the type cannot hold is refused rather than wrapped round.
    static std::optional<T> From(const Value& v) {
        auto i = v.AsInt();
        // AsInt also takes whole floats, so 3.0 reads as 3. For uint8_t, 300 and 3.5 both end
        // here, the first by range and the second by AsInt.
        if (!i || !detail::FitsIn<T>(*i)) return std::nullopt;
        return static_cast<T>(*i);
    }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr ValueType type = ValueType::Float;
    static Value To(T v) { return Value(static_cast<double>(v)); }
    static std::optional<T> From(const Value& v) {
        auto f = v.AsFloat();
        if (!f) return std::nullopt;
        // Int values arrive here too, already widened to double. Narrowing to float can lose
        // precision.
        return static_cast<T>(*f);
    }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static constexpr ValueType type = ValueType::Int;
    static Value To(T v) { return Value(static_cast<std::int64_t>(v)); }
    static std::optional<T> From(const Value& v) {
        auto i = v.AsInt();
        // The range checked is that of the underlying type, not the list of enumerators: with
        // uint8_t underneath, 200 passes even if no enumerator has that number.
        if (!i || !detail::FitsIn<std::underlying_type_t<T>>(*i)) return std::nullopt;
        return static_cast<T>(*i);
    }
};

template <>
struct ValueTraits<std::string> {
    static constexpr ValueType type = ValueType::String;
    static Value To(const std::string& v) { return Value(v); }
    static std::optional<std::string> From(const Value& v) { return v.AsString(); }
};

template <>
struct ValueTraits<ObjectRef> {
    static constexpr ValueType type = ValueType::Object;
    static Value To(ObjectRef v) { return Value(v); }
    // Nil gives an empty reference rather than nullopt, so it can stand for "no object".
    static std::optional<ObjectRef> From(const Value& v) { return v.AsObject(); }
};

template <>
struct ValueTraits<ObjectRefList> {
    static constexpr ValueType type = ValueType::ObjectList;
    static Value To(const ObjectRefList& v) { return Value(v); }
    static std::optional<ObjectRefList> From(const Value& v) { return v.AsObjectList(); }
};

template <>
struct ValueTraits<Value> {
    // Code that compares `type` with a value's own type has to treat Nil here as a wildcard,
    // because From accepts whatever it is given.
    static constexpr ValueType type = ValueType::Nil;  // any
    static Value To(const Value& v) { return v; }
    static std::optional<Value> From(const Value& v) { return v; }
};

// Strips const and references, so that `const std::string&` finds the std::string specialisation
// instead of the undefined primary template.
template <class T>
using ValueTraitsOf = ValueTraits<std::remove_cvref_t<T>>;

}  // namespace engine
