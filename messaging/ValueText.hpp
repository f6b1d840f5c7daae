#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace SQLiteExtension {

// The text forms the store keeps typed values in, and their parsing back.
class ValueText {
public:
    static std::string Of(int value);
    static std::string Of(bool value);
    static std::string Of(float value);
    static std::string Of(double value);
    static std::string Of(std::int64_t value);

    // Each throws ParseException when the text is missing or is not wholly a number of the type.
    static int ToInt(const std::optional<std::string>& text);
    static float ToFloat(const std::optional<std::string>& text);
    static double ToDouble(const std::optional<std::string>& text);
    static std::int64_t ToLong(const std::optional<std::string>& text);
    // True exactly for "1"; a missing text throws ParseException.
    static bool ToBool(const std::optional<std::string>& text);
};

}  // namespace SQLiteExtension
