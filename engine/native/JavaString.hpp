/*
 * Holds an owned text as a native object; the text is given at construction and read back by const
 * reference.
 */
#pragma once

#include "engine/native/NativeObject.hpp"

#include <string>

namespace engine::native {

// A "java.lang.String" object.
class JavaString : public NativeObject {
public:
    JavaString(const NativeClass& nativeClass, std::string text) : NativeObject(nativeClass), text_(std::move(text)) {}
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

}  // namespace engine::native
