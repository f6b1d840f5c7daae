#pragma once

#include <stdexcept>
#include <string>

namespace SQLiteExtension {

// A stored text that does not read as the number type asked for (a NULL included).
class ParseException : public std::runtime_error {
public:
    explicit ParseException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace SQLiteExtension
