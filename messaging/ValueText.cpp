/*
 * Converts numbers and bools to the text the store keeps and back again. Numbers use to_chars and
 * from_chars, which ignore the locale, so a file reads the same under any regional setting.
 */
#include "messaging/ValueText.hpp"

#include "messaging/ParseException.hpp"

#include <charconv>
#include <system_error>

namespace SQLiteExtension {

namespace {

// For float and double this is the shortest text that reads back to the same value: 0.1f gives
// "0.1".
template <class T>
std::string Shortest(T value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)error;  // 64 characters hold every number of these types
    // to_chars writes no terminator, so the end pointer sets the length.
    return std::string(buffer, end);
}

const std::string& Present(const std::optional<std::string>& text, std::string_view type) {
    if (!text) throw ParseException("SQLite>>> a NULL value does not read as " + std::string(type));
    return *text;
}

template <class T>
T Parse(const std::optional<std::string>& text, std::string_view type) {
    const std::string& s = Present(text, type);
    T value{};
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole text must be used up: for int, "12" gives 12, "2.5" stops at the point, and
    // "3000000000" is out of range; the last two throw.
    if (error != std::errc() || end != s.data() + s.size() || s.empty()) {
        throw ParseException("SQLite>>> \"" + s + "\" does not read as " + std::string(type));
    }
    return value;
}

}  // namespace

std::string ValueText::Of(int value) { return Shortest(value); }
std::string ValueText::Of(bool value) { return value ? "1" : "0"; }
std::string ValueText::Of(float value) { return Shortest(value); }
std::string ValueText::Of(double value) { return Shortest(value); }
std::string ValueText::Of(std::int64_t value) { return Shortest(value); }

int ValueText::ToInt(const std::optional<std::string>& text) { return Parse<int>(text, "int"); }
float ValueText::ToFloat(const std::optional<std::string>& text) { return Parse<float>(text, "float"); }
double ValueText::ToDouble(const std::optional<std::string>& text) { return Parse<double>(text, "double"); }
std::int64_t ValueText::ToLong(const std::optional<std::string>& text) { return Parse<std::int64_t>(text, "long"); }
// Any other present text, "true" included, reads as false.
bool ValueText::ToBool(const std::optional<std::string>& text) { return Present(text, "bool") == "1"; }

}  // namespace SQLiteExtension
