#pragma once

#include "messaging/SqliteStatement.hpp"

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;

namespace SQLiteExtension {

// An open database file with its prepared statements, each prepared once on first use and
// kept until the connection closes.
class SqliteConnection {
public:
    // Throws SQLiteException when the file cannot be opened or read as a database.
    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    SqliteStatement::Result Run(const std::string& sql, std::span<const SqliteStatement::Parameter> parameters);

private:
    sqlite3* db_ = nullptr;
    // Declared after the handle: the statements are finalized before it closes.
    std::map<std::string, std::unique_ptr<SqliteStatement>, std::less<>> statements_;
};

}  // namespace SQLiteExtension
