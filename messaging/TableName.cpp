/*
 * Decides which table names may be written into SQL text, accepting ASCII identifiers only and
 * throwing for the rest.
 */
#include "messaging/TableName.hpp"

#include "messaging/SQLiteException.hpp"

#include <string>

namespace SQLiteExtension {

namespace {

// Explicit ranges keep the answer independent of the locale.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool TableName::IsPlain(std::string_view name) {
    // "user_1" passes, while "", "1user" and "a-b" are refused.
    if (name.empty() || !IsLetter(name.front())) return false;
    for (char c : name) {
        if (!IsLetter(c) && !IsDigit(c)) return false;
    }
    return true;
}

void TableName::Check(std::string_view name) {
    if (IsPlain(name)) return;
    throw SQLiteException("SQLite>>> refused table name \"" + std::string(name) +
                          "\": use letters, digits and underscores only, not starting with a digit");
}

}  // namespace SQLiteExtension
