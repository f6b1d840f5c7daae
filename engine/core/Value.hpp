#pragma once

#include "engine/core/Object.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// A reference to an object by id, as fields and messages carry it.
struct ObjectRef {
    InstanceId id = kNoInstance;
    friend bool operator==(const ObjectRef&, const ObjectRef&) = default;
};

// A list of object references, for messages and fields that carry several objects (the
// colliders a drag hovers over, the bodies below an object).
using ObjectRefList = std::vector<ObjectRef>;

enum class ValueType { Nil, Bool, Int, Float, String, Object, ObjectList };

std::string_view ToString(ValueType type);

// A dynamically typed value for reflection: fields, message arguments, template values.
class Value {
public:
    Value() = default;
    Value(bool value) : data_(value) {}                                  // NOLINT
    Value(int value) : data_(static_cast<std::int64_t>(value)) {}        // NOLINT
    Value(std::int64_t value) : data_(value) {}                          // NOLINT
    Value(double value) : data_(value) {}                                // NOLINT
    Value(float value) : data_(static_cast<double>(value)) {}            // NOLINT
    Value(std::string value) : data_(std::move(value)) {}                // NOLINT
    Value(std::string_view value) : data_(std::string(value)) {}         // NOLINT
    Value(const char* value) : data_(std::string(value)) {}              // NOLINT
    Value(ObjectRef value) : data_(value) {}                             // NOLINT
    Value(ObjectRefList value) : data_(std::move(value)) {}              // NOLINT

    ValueType Type() const { return static_cast<ValueType>(data_.index()); }
    bool IsNil() const { return Type() == ValueType::Nil; }

    // Conversions that fail (nullopt) rather than guess; numbers convert between int and float.
    std::optional<bool> AsBool() const;
    std::optional<std::int64_t> AsInt() const;
    std::optional<double> AsFloat() const;
    std::optional<std::string> AsString() const;
    std::optional<ObjectRef> AsObject() const;
    // Nil reads as an empty list.
    std::optional<ObjectRefList> AsObjectList() const;

    // Human-readable form for logs.
    std::string ToText() const;

    friend bool operator==(const Value&, const Value&) = default;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, ObjectRef, ObjectRefList> data_;
};

}  // namespace engine
