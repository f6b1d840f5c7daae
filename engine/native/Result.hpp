#pragma once

#include "engine/native/Ref.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine::native {

class NativeObject;

enum class ResultType { None, Bool, Int, Float, Text, Object };

std::string_view ToString(ResultType type);

// What a native method gives back. Method bodies return objects as shared pointers; the
// runtime hands them to the caller as new counted references.
class Result {
public:
    static Result None() { return Result(ResultType::None); }
    static Result Bool(bool value);
    static Result Int(std::int32_t value);
    static Result Float(float value);
    static Result Text(std::optional<std::string> value);
    static Result Object(std::shared_ptr<NativeObject> object);
    static Result ObjectRef(Ref ref);

    ResultType Type() const { return type_; }
    // Typed reads; a read of the wrong type is a NativeError.
    bool BoolValue() const;
    std::int32_t IntValue() const;
    float FloatValue() const;
    const std::optional<std::string>& TextValue() const;
    // The caller's reference to a returned object (null for a null result).
    Ref RefValue() const;
    // The returned object itself (method bodies only).
    const std::shared_ptr<NativeObject>& ObjectValue() const;

private:
    explicit Result(ResultType type) : type_(type) {}
    void Expect(ResultType wanted, bool caller = false) const;

    // Plain members rather than a variant: the ones in use follow from type_.
    ResultType type_;
    std::int32_t integer_ = 0;  // int and boolean
    float real_ = 0.0f;
    std::optional<std::string> text_;
    std::shared_ptr<NativeObject> object_;
    Ref ref_;
    bool isRef_ = false;  // an object result already turned into the caller's reference
};

}  // namespace engine::native
