/*
 * Converts between Java method descriptors and their parts. Parse splits a text into parameter and
 * result descriptors, and Text joins them back into the same form. The free functions turn class
 * names, result types and argument kinds into single descriptors, with dots in class names
 * becoming slashes, or take the class name back out.
 */
#include "engine/native/Signature.hpp"

#include <algorithm>

namespace engine::native {

namespace {

// Reads one descriptor at pos; empty when malformed.
std::string ReadDescriptor(std::string_view text, std::size_t& pos) {
    // On success pos ends just past the descriptor, which lets Parse call this repeatedly. V is
    // accepted here, so callers that can't take void have to refuse it.
    if (pos >= text.size()) return {};
    const char c = text[pos];
    if (c == 'I' || c == 'J' || c == 'Z' || c == 'F' || c == 'D' || c == 'B' || c == 'C' || c == 'S' || c == 'V') {
        ++pos;
        return std::string(1, c);
    }
    if (c == '[') {
        ++pos;
        // For "[[I" the inner calls return "I" and then "[I", and this one adds the last bracket.
        // An array of V is malformed.
        std::string element = ReadDescriptor(text, pos);
        return element.empty() || element == "V" ? std::string() : "[" + element;
    }
    if (c == 'L') {
        const auto end = text.find(';', pos);
        // Refuses a class descriptor without its semicolon or without a name, as in "L;".
        if (end == std::string_view::npos || end == pos + 1) return {};
        std::string descriptor(text.substr(pos, end - pos + 1));
        pos = end + 1;
        return descriptor;
    }
    return {};
}

}  // namespace

std::optional<Signature> Signature::Parse(std::string_view text) {
    if (text.empty() || text.front() != '(') return std::nullopt;
    Signature signature;
    std::size_t pos = 1;
    while (pos < text.size() && text[pos] != ')') {
        std::string parameter = ReadDescriptor(text, pos);
        if (parameter.empty() || parameter == "V") return std::nullopt;
        signature.parameters.push_back(std::move(parameter));
    }
    if (pos >= text.size()) return std::nullopt;
    ++pos;  // ')'
    signature.result = ReadDescriptor(text, pos);
    // Anything left after the result makes the whole text malformed, so "()VI" is refused.
    if (signature.result.empty() || pos != text.size()) return std::nullopt;
    return signature;
}

std::string Signature::Text() const {
    std::string text = "(";
    for (const auto& parameter : parameters) text += parameter;
    return text + ")" + result;
}

std::string ClassDescriptor(std::string_view className) {
    std::string descriptor = "L";
    descriptor.append(className).append(";");
    std::replace(descriptor.begin(), descriptor.end(), '.', '/');
    return descriptor;
}

std::string ClassNameOfDescriptor(std::string_view descriptor) {
    // Three characters are the least that leave a name between L and the semicolon. Array
    // descriptors give an empty result too.
    if (descriptor.size() < 3 || descriptor.front() != 'L' || descriptor.back() != ';') return {};
    std::string name(descriptor.substr(1, descriptor.size() - 2));
    std::replace(name.begin(), name.end(), '/', '.');
    return name;
}

std::string ResultDescriptor(ResultType type) {
    switch (type) {
        case ResultType::None: return "V";
        case ResultType::Bool: return "Z";
        case ResultType::Int: return "I";
        case ResultType::Float: return "F";
        case ResultType::Text: return ClassDescriptor(kStringClass);
        case ResultType::Object: return ClassDescriptor(kObjectClass);
    }
    return "V";
}

std::string PrimitiveDescriptor(ArgKind kind) {
    switch (kind) {
        case ArgKind::Text: return ClassDescriptor(kStringClass);
        case ArgKind::Int: return "I";
        case ArgKind::Long: return "J";
        case ArgKind::Bool: return "Z";
        case ArgKind::Float: return "F";
        case ArgKind::Object: return ClassDescriptor(kObjectClass);
    }
    return {};
}

}  // namespace engine::native
