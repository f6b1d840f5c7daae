/*
 * Wraps one prepared statement through its whole life: the constructor prepares it, Run binds,
 * steps once and copies out the first column, and the destructor finalizes it. A guard object
 * resets it on return and on throw alike, which is what makes repeated Run calls possible.
 * Failures go through Fail, which adds the connection's last message and the SQL text.
 */
#include "messaging/SqliteStatement.hpp"

#include "messaging/SQLiteException.hpp"

#include <sqlite3.h>

namespace SQLiteExtension {

namespace {

// Resets the statement however Run leaves, so the next use starts clean.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
    ~ResetOnExit() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* statement_;
};

}  // namespace

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : db_(db), sql_(sql) {
    if (sqlite3_prepare_v2(db_, sql_.c_str(), static_cast<int>(sql_.size()), &statement_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        Fail("prepare");
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

void SqliteStatement::Fail(std::string_view what) const {
    // The message belongs to the connection and later calls can overwrite it. It is copied here
    // before unwinding lets the guard reset the statement.
    throw SQLiteException("SQLite>>> " + std::string(what) + " failed: " + sqlite3_errmsg(db_) + " (" + sql_ + ")");
}

SqliteStatement::Result SqliteStatement::Run(std::span<const Parameter> parameters) {
    ResetOnExit reset(statement_);
    // SQLite numbers its placeholders from 1.
    int index = 1;
    for (const Parameter& parameter : parameters) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's view need not outlive the
        // call.
        const int rc = parameter ? sqlite3_bind_text(statement_, index, parameter->data(), static_cast<int>(parameter->size()),
                                                     SQLITE_TRANSIENT)
                                 : sqlite3_bind_null(statement_, index);
        if (rc != SQLITE_OK) Fail("bind");
        ++index;
    }
    const int rc = sqlite3_step(statement_);
    // Statements without a row, such as INSERT or DELETE, finish here with hasRow false.
    if (rc == SQLITE_DONE) return {};
    if (rc != SQLITE_ROW) Fail("step");
    Result result;
    result.hasRow = true;
    if (sqlite3_column_count(statement_) > 0) {
        result.firstColumnInteger = sqlite3_column_int64(statement_, 0);
        if (sqlite3_column_type(statement_, 0) != SQLITE_NULL) {
            // Text is fetched before its byte count, so the count is that of the UTF-8 form. Both
            // are copied out because the reset ends the pointer's life.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, 0));
            result.firstColumn = std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, 0)));
        }
    }
    return result;
}

}  // namespace SQLiteExtension
