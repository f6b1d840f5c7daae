/*
 * Holds what a native class offers: methods, constructors and static fields, added through chained
 * calls and later looked up by name and signature. Definition errors throw std::invalid_argument
 * at once, while failed lookups return null or an empty optional for the caller to handle.
 * Signatures are parsed before they are stored, and duplicates are judged on the parsed text.
 */
#include "engine/native/NativeClass.hpp"

#include <stdexcept>

namespace engine::native {

namespace {

Signature ParseOrThrow(std::string_view owner, std::string_view name, std::string_view text) {
    auto signature = Signature::Parse(text);
    if (!signature) {
        throw std::invalid_argument("malformed signature \"" + std::string(text) + "\" for " + std::string(owner) + "." +
                                    std::string(name));
    }
    return *signature;
}

}  // namespace

NativeClass& NativeClass::Method(std::string name, std::string_view signature, NativeMethod::Body body) {
    Signature parsed = ParseOrThrow(name_, name, signature);
    // Overloads may share a name if their signatures differ, such as "(I)V" and "(J)V". The check
    // has to precede the moves below, which empty name and parsed.
    if (FindMethod(name, parsed.Text())) {
        throw std::invalid_argument("method " + name_ + "." + name + std::string(signature) + " is defined twice");
    }
    // Allocated separately, so pointers returned by FindMethod survive later additions.
    auto method = std::make_unique<NativeMethod>();
    // A raw back pointer, so this class object must stay at its address as long as its methods are
    // used.
    method->owner = this;
    method->name = std::move(name);
    method->signature = std::move(parsed);
    method->body = std::move(body);
    methods_.push_back(std::move(method));
    return *this;
}

NativeClass& NativeClass::Constructor(std::string_view signature, NativeConstructor::Body body) {
    Signature parsed = ParseOrThrow(name_, "<init>", signature);
    if (parsed.result != "V") throw std::invalid_argument("a constructor of " + name_ + " must return V");
    if (FindConstructor(parsed.Text())) throw std::invalid_argument("constructor " + name_ + std::string(signature) + " is defined twice");
    // Stored by value, so FindConstructor returns a pointer into the container itself.
    constructors_.push_back(NativeConstructor{std::move(parsed), std::move(body)});
    return *this;
}

NativeClass& NativeClass::StaticField(std::string name, std::shared_ptr<NativeObject> value) {
    // Unlike a method, a field may be set again, and the later value wins.
    staticFields_[std::move(name)] = std::move(value);
    return *this;
}

const NativeMethod* NativeClass::FindMethod(std::string_view name, std::string_view signature) const {
    for (const auto& method : methods_) {
        // The match is exact, with no widening: a search for "(I)V" does not find "(J)V".
        if (method->name == name && method->signature.Text() == signature) return method.get();
    }
    return nullptr;
}

// Lists the overloads in definition order, or nothing for an unknown name.
std::vector<std::string> NativeClass::SignaturesOf(std::string_view name) const {
    std::vector<std::string> signatures;
    for (const auto& method : methods_) {
        if (method->name == name) signatures.push_back(method->signature.Text());
    }
    return signatures;
}

const NativeConstructor* NativeClass::FindConstructor(std::string_view signature) const {
    for (const auto& constructor : constructors_) {
        if (constructor.signature.Text() == signature) return &constructor;
    }
    return nullptr;
}

std::optional<std::shared_ptr<NativeObject>> NativeClass::StaticFieldValue(std::string_view name) const {
    auto it = staticFields_.find(name);
    // An empty optional means there is no such field; a field that exists but is null comes back
    // as an optional holding a null pointer.
    if (it == staticFields_.end()) return std::nullopt;
    return it->second;
}

}  // namespace engine::native
