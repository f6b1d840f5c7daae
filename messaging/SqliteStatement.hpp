#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace SQLiteExtension {

// One prepared statement, finalized when it goes. Used again after a reset, which gives the
// same results as preparing it anew.
class SqliteStatement {
public:
    using Parameter = std::optional<std::string_view>;  // nullopt binds NULL

    // Throws SQLiteException with the database's message when the text does not prepare.
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Binds the parameters as text in order, steps once and reads the first column of the row
    // (if one came back); the statement is reset afterwards, whatever happened.
    struct Result {
        bool hasRow = false;
        std::optional<std::string> firstColumn;  // nullopt for NULL
        long long firstColumnInteger = 0;
    };
    Result Run(std::span<const Parameter> parameters);

private:
    void Fail(std::string_view what) const;

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
    std::string sql_;
};

}  // namespace SQLiteExtension
