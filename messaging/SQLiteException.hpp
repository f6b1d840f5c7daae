#pragma once

#include <stdexcept>
#include <string>

namespace SQLiteExtension {

// A failure of the database itself (open, prepare, step) or a refused table name; raised to
// the caller of the key-value store.
class SQLiteException : public std::runtime_error {
public:
    explicit SQLiteException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace SQLiteExtension
