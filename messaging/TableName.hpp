#pragma once

#include <string_view>

namespace SQLiteExtension {

// Table names go into the statement text itself, so only plain identifiers are accepted.
class TableName {
public:
    // Letters, digits and underscores, not starting with a digit.
    static bool IsPlain(std::string_view name);
    // Throws SQLiteException naming the table when it is not plain.
    static void Check(std::string_view name);
};

}  // namespace SQLiteExtension
