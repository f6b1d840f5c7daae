/*
 * Owns an SQLite handle and runs SQL texts on it, keeping one prepared statement per distinct
 * text, so callers that bind their values reuse the same statement for every key.
 */
#include "messaging/SqliteConnection.hpp"

#include "messaging/SQLiteException.hpp"

#include <sqlite3.h>

namespace SQLiteExtension {

SqliteConnection::SqliteConnection(const std::string& path) {
    const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed
        // here because the destructor does not run after a throwing constructor. The message is
        // copied first, as closing frees it.
        const std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw SQLiteException("SQLite>>> cannot open " + path + ": " + reason);
    }
    // Opening is lazy: a file that is no database shows only when it is first read.
    char* error = nullptr;
    if (sqlite3_exec(db_, "PRAGMA schema_version;", nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string reason = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        sqlite3_close(db_);
        db_ = nullptr;
        throw SQLiteException("SQLite>>> cannot open " + path + ": " + reason);
    }
}

SqliteConnection::~SqliteConnection() {
    // sqlite3_close refuses to close while statements are unfinalized, and members are destroyed
    // only after this body.
    statements_.clear();
    sqlite3_close(db_);
}

SqliteStatement::Result SqliteConnection::Run(const std::string& sql, std::span<const SqliteStatement::Parameter> parameters) {
    auto found = statements_.find(sql);
    if (found == statements_.end()) {
        // A text that fails to prepare throws before emplace, so it is not cached.
        found = statements_.emplace(sql, std::make_unique<SqliteStatement>(db_, sql)).first;
    }
    return found->second->Run(parameters);
}

}  // namespace SQLiteExtension
