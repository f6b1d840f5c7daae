/*
 * Reads a dynamically typed Value back as a C++ type, or as text for logs. The As methods look at
 * the alternative the variant holds and answer nullopt when it does not suit, so a caller can tell
 * a wrong type from a real false, 0 or empty string. Type() is the variant's index cast to
 * ValueType, so the enumerators and the variant's alternatives must stay in the same order.
 */
#include "engine/core/Value.hpp"

#include <cmath>

namespace engine {

std::string_view ToString(ValueType type) {
    switch (type) {
        case ValueType::Nil: return "nil";
        case ValueType::Bool: return "bool";
        case ValueType::Int: return "int";
        case ValueType::Float: return "float";
        case ValueType::String: return "string";
        case ValueType::Object: return "object";
        case ValueType::ObjectList: return "object list";
    }
    return "nil";
}

std::optional<bool> Value::AsBool() const {
    if (auto* value = std::get_if<bool>(&data_)) return *value;
    return std::nullopt;
}

std::optional<std::int64_t> Value::AsInt() const {
    if (auto* value = std::get_if<std::int64_t>(&data_)) return *value;
    // Only whole numbers an int64 can hold: converting a larger one would be undefined.
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    // 2.0 reads as 2, 2.5 as nullopt. The upper bound is exclusive because 2^63 is one past the
    // largest int64, while -2^63 itself fits.
    if (auto* value = std::get_if<double>(&data_);
        value && std::isfinite(*value) && std::trunc(*value) == *value && *value >= -kLimit && *value < kLimit) {
        return static_cast<std::int64_t>(*value);
    }
    return std::nullopt;
}

std::optional<double> Value::AsFloat() const {
    if (auto* value = std::get_if<double>(&data_)) return *value;
    // Beyond 2^53 a double cannot hold every integer, so a large one may come back rounded.
    if (auto* value = std::get_if<std::int64_t>(&data_)) return static_cast<double>(*value);
    return std::nullopt;
}

std::optional<std::string> Value::AsString() const {
    if (auto* value = std::get_if<std::string>(&data_)) return *value;
    return std::nullopt;
}

std::optional<ObjectRef> Value::AsObject() const {
    if (auto* value = std::get_if<ObjectRef>(&data_)) return *value;
    // Nil counts as an empty reference, so a result that is present can still carry kNoInstance.
    if (IsNil()) return ObjectRef{};
    return std::nullopt;
}

std::optional<ObjectRefList> Value::AsObjectList() const {
    if (auto* value = std::get_if<ObjectRefList>(&data_)) return *value;
    if (IsNil()) return ObjectRefList{};
    return std::nullopt;
}

std::string Value::ToText() const {
    switch (Type()) {
        case ValueType::Nil: return "nil";
        case ValueType::Bool: return std::get<bool>(data_) ? "true" : "false";
        case ValueType::Int: return std::to_string(std::get<std::int64_t>(data_));
        case ValueType::Float: return std::to_string(std::get<double>(data_));
        case ValueType::String: return std::get<std::string>(data_);
        case ValueType::Object: return "object#" + std::to_string(std::get<ObjectRef>(data_).id);
        case ValueType::ObjectList: {
            std::string text = "[";
            for (const auto& ref : std::get<ObjectRefList>(data_)) {
                // Anything longer than the opening bracket means a reference is already written:
                // ids 3 and 7 give "[object#3, object#7]", an empty list gives "[]".
                if (text.size() > 1) text += ", ";
                text += "object#" + std::to_string(ref.id);
            }
            return text + "]";
        }
    }
    // Reached when the index matches no enumerator, as for a variant left valueless by an
    // exception.
    return "nil";
}

}  // namespace engine
