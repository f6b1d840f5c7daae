#pragma once

#include "engine/native/Arg.hpp"
#include "engine/native/Result.hpp"
#include "engine/native/Signature.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::native {

class NativeObject;
class NativeClass;
class Runtime;

// One method of a native class: a name, a signature and the code behind it.
struct NativeMethod {
    using Body = std::function<Result(Runtime&, NativeObject& self, std::span<const Arg> args)>;
    const NativeClass* owner = nullptr;
    std::string name;
    Signature signature;
    Body body;
};

// A constructor ("<init>") of a native class.
struct NativeConstructor {
    using Body = std::function<std::shared_ptr<NativeObject>(Runtime&, const NativeClass&, std::span<const Arg> args)>;
    Signature signature;
    Body body;
};

using MethodId = const NativeMethod*;

// A class of the native runtime: its name, static object fields, methods and constructors.
// Methods are found by name and exact signature, so overloads are distinct.
class NativeClass {
public:
    explicit NativeClass(std::string name) : name_(std::move(name)) {}
    NativeClass(const NativeClass&) = delete;
    NativeClass& operator=(const NativeClass&) = delete;

    const std::string& Name() const { return name_; }

    // Definition; a malformed signature or a second method with the same name and signature
    // is a programming error (std::invalid_argument).
    NativeClass& Method(std::string name, std::string_view signature, NativeMethod::Body body);
    NativeClass& Constructor(std::string_view signature, NativeConstructor::Body body);
    NativeClass& StaticField(std::string name, std::shared_ptr<NativeObject> value);

    const NativeMethod* FindMethod(std::string_view name, std::string_view signature) const;
    // Every signature defined under that name (for error messages).
    std::vector<std::string> SignaturesOf(std::string_view name) const;
    const NativeConstructor* FindConstructor(std::string_view signature) const;
    // Nullopt when there is no such field; a present field may hold null.
    std::optional<std::shared_ptr<NativeObject>> StaticFieldValue(std::string_view name) const;

private:
    std::string name_;
    std::vector<std::unique_ptr<NativeMethod>> methods_;  // stable addresses: MethodId points here
    std::vector<NativeConstructor> constructors_;
    std::map<std::string, std::shared_ptr<NativeObject>, std::less<>> staticFields_;
};

}  // namespace engine::native
