/*
 * Builds and reads the tagged value that a native method returns. Each factory sets the type and
 * the member that goes with it, and each reader passes through Expect before it touches that
 * member, so a mismatch becomes a NativeError instead of a default value. An object result exists
 * in two forms, a shared pointer from the method body and a counted reference for the caller, told
 * apart by isRef_.
 */
#include "engine/native/Result.hpp"

#include "engine/native/NativeError.hpp"

namespace engine::native {

std::string_view ToString(ResultType type) {
    switch (type) {
        case ResultType::None: return "none";
        case ResultType::Bool: return "boolean";
        case ResultType::Int: return "int";
        case ResultType::Float: return "float";
        case ResultType::Text: return "text";
        case ResultType::Object: return "object";
    }
    return "?";
}

Result Result::Bool(bool value) {
    Result result(ResultType::Bool);
    result.integer_ = value ? 1 : 0;
    return result;
}

Result Result::Int(std::int32_t value) {
    Result result(ResultType::Int);
    result.integer_ = value;
    return result;
}

Result Result::Float(float value) {
    Result result(ResultType::Float);
    result.real_ = value;
    return result;
}

Result Result::Text(std::optional<std::string> value) {
    Result result(ResultType::Text);
    result.text_ = std::move(value);
    return result;
}

Result Result::Object(std::shared_ptr<NativeObject> object) {
    Result result(ResultType::Object);
    result.object_ = std::move(object);
    return result;
}

Result Result::ObjectRef(Ref ref) {
    Result result(ResultType::Object);
    result.ref_ = ref;
    result.isRef_ = true;
    return result;
}

// For objects the type alone is not enough: caller must also equal isRef_. A result from Object()
// passes ObjectValue() and fails RefValue(); one from ObjectRef() does the opposite. For the other
// types caller is ignored.
void Result::Expect(ResultType wanted, bool caller) const {
    if (type_ != wanted || (wanted == ResultType::Object && isRef_ != caller)) {
        throw NativeError("java.lang.ClassCastException: the result is a " + std::string(ToString(type_)) + ", not a " +
                          std::string(ToString(wanted)));
    }
}

bool Result::BoolValue() const {
    Expect(ResultType::Bool);
    return integer_ != 0;
}

std::int32_t Result::IntValue() const {
    Expect(ResultType::Int);
    return integer_;
}

float Result::FloatValue() const {
    Expect(ResultType::Float);
    return real_;
}

const std::optional<std::string>& Result::TextValue() const {
    Expect(ResultType::Text);
    return text_;
}

Ref Result::RefValue() const {
    Expect(ResultType::Object, true);
    return ref_;
}

const std::shared_ptr<NativeObject>& Result::ObjectValue() const {
    Expect(ResultType::Object, false);
    return object_;
}

}  // namespace engine::native
