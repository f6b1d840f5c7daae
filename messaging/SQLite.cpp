/*
 * Keeps text values under text keys in tables of an SQLite file, building the statement texts here
 * and running them through the connection. Table names are spliced into the SQL, so public
 * operations on a table begin with CreateTable, which checks the name first; keys and values are
 * bound as parameters instead. The typed overloads convert through ValueText and end in the
 * optional-text forms of SetValue and GetValue. All of this needs connection_, which is empty
 * between CloseDB() and the next Open().
 */
#include "messaging/SQLite.hpp"

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/ProcessStores.hpp"
#include "messaging/SQLiteException.hpp"
#include "messaging/SqliteConnection.hpp"
#include "messaging/TableName.hpp"
#include "messaging/ValueText.hpp"

#include <array>

namespace SQLiteExtension {

namespace {

using Parameter = SqliteStatement::Parameter;

std::unique_ptr<SQLite>& Slot() {
    static std::unique_ptr<SQLite> instance;
    return instance;
}

// The store holds an open file of the persistent folder: it closes with the player, so the
// next player (or test) opens its own folder's database.
void RegisterRelease() {
    // The comma expression makes the registration part of a static's initializer, so it runs once
    // however often Instance() is called.
    static const bool registered =
        (engine::ProcessStores::Register(engine::ProcessStores::Stage::Objects, "key-value store", [] { Slot().reset(); }), true);
    (void)registered;
}

std::string Checked(std::string_view tableName) {
    TableName::Check(tableName);
    return std::string(tableName);
}

}  // namespace

SQLite& SQLite::Instance() {
    // Registered before the store is built, so an open store already has its release hook. If the
    // constructor throws, the slot stays empty.
    RegisterRelease();
    if (!Slot()) Slot() = std::make_unique<SQLite>();
    return *Slot();
}

// Asks without creating the store. It stays true after CloseDB(), which drops the connection but
// not the object.
bool SQLite::IsInited() { return Slot() != nullptr; }

std::string SQLite::DatabasePath() { return engine::Application::Folders().persistentData + "/data.db"; }

SQLite::SQLite(std::string path) : path_(path.empty() ? DatabasePath() : std::move(path)) {
    // Needs path_ already set. It throws on failure, so the line below is logged only for a
    // database that did open.
    Open();
    engine::Log::Info("SQLite>>> open db" + path_);
}

// Defaulted here, where SqliteConnection is a complete type; unique_ptr cannot destroy the forward
// declaration seen in the header.
SQLite::~SQLite() = default;

// The new connection is built before the old one is replaced, so a failed reopen throws and leaves
// the current connection in place.
void SQLite::Open() { connection_ = std::make_unique<SqliteConnection>(path_); }

void SQLite::CloseDB() { connection_.reset(); }

SqliteConnection& SQLite::Connection() {
    if (!connection_) throw SQLiteException("SQLite>>> the database is closed (" + path_ + "); call Open() first");
    return *connection_;
}

void SQLite::CreateTable(std::string_view tableName) {
    // Checked before Connection() is asked for, so a refused name is reported even when the
    // database is closed. The key column has no UNIQUE constraint: one row per key rests on
    // SetValue looking before it inserts.
    const std::string t = Checked(tableName);
    Connection().Run("CREATE TABLE IF NOT EXISTS " + t + " (id INTEGER PRIMARY KEY, key TEXT, value TEXT);", {});
}

// Empties the table but keeps it. Creating it first lets the DELETE succeed on a name not used
// before.
void SQLite::DeleteTable(std::string_view tableName) {
    CreateTable(tableName);
    Connection().Run("DELETE FROM " + std::string(tableName), {});
}

// The table must already be checked and created by the caller. COUNT returns a row even without
// matches, so the number decides, not hasRow.
bool SQLite::CountKey(const std::string& table, std::string_view key) {
    const std::array<Parameter, 1> parameters{key};
    const auto result = Connection().Run("SELECT COUNT(id) as c FROM " + table + " WHERE key = ?", parameters);
    return result.hasRow && result.firstColumnInteger > 0;
}

bool SQLite::ContainKey(std::string_view tableName, std::string_view key) {
    CreateTable(tableName);
    return CountKey(std::string(tableName), key);
}

void SQLite::Delete(std::string_view tableName, std::string_view key) {
    CreateTable(tableName);
    const std::array<Parameter, 1> parameters{key};
    Connection().Run("DELETE FROM " + std::string(tableName) + " WHERE key=?", parameters);
}

// Updates the row when the key exists and inserts otherwise: setting "a" to "1" and then "2" runs
// an INSERT, then an UPDATE. A nullopt value still leaves a row, so ContainKey is true for it
// afterwards.
void SQLite::SetValue(std::string_view tableName, std::string_view key, std::optional<std::string_view> value) {
    CreateTable(tableName);
    const std::string t(tableName);
    if (ContainKey(t, key)) {
        // Parameters follow the order of the placeholders: value first here, key first in the
        // INSERT below.
        const std::array<Parameter, 2> parameters{value, key};
        Connection().Run("Update " + t + " SET value = ? where key = ?", parameters);
    } else {
        const std::array<Parameter, 2> parameters{key, value};
        Connection().Run("INSERT INTO " + t + " (key, value) VALUES (?,?);", parameters);
    }
}

// Without this overload a string literal would choose the bool one, since pointer to bool is a
// standard conversion and beats building a string.
void SQLite::SetValue(std::string_view t, std::string_view k, const char* v) {
    SetValue(t, k, v ? std::optional<std::string_view>(v) : std::nullopt);
}
void SQLite::SetValue(std::string_view t, std::string_view k, const std::string& v) { SetValue(t, k, std::optional<std::string_view>(v)); }
void SQLite::SetValue(std::string_view t, std::string_view k, int v) { SetValue(t, k, ValueText::Of(v)); }
void SQLite::SetValue(std::string_view t, std::string_view k, bool v) { SetValue(t, k, ValueText::Of(v)); }
void SQLite::SetValue(std::string_view t, std::string_view k, float v) { SetValue(t, k, ValueText::Of(v)); }
void SQLite::SetValue(std::string_view t, std::string_view k, double v) { SetValue(t, k, ValueText::Of(v)); }
void SQLite::SetValue(std::string_view t, std::string_view k, std::int64_t v) { SetValue(t, k, ValueText::Of(v)); }

SQLite::Text SQLite::GetValue(std::string_view tableName, std::string_view key, std::optional<std::string_view> defaultValue) {
    CreateTable(tableName);
    const std::string t(tableName);
    // The default stands in only for a key without a row; a row holding NULL goes on to the
    // nullopt branch below.
    if (!ContainKey(t, key)) return defaultValue ? Text(std::string(*defaultValue)) : std::nullopt;
    const std::array<Parameter, 1> parameters{key};
    auto result = Connection().Run("SELECT value FROM " + t + " WHERE key = ?", parameters);
    if (!result.hasRow) return std::nullopt;
    if (!result.firstColumn) {
        engine::Log::Error("SQLITE>>" + t + "   Key:" + std::string(key) + "   是Null数据");
        return std::nullopt;
    }
    // A member of a local is not moved implicitly on return, so std::move saves copying the text.
    return std::move(result.firstColumn);
}

SQLite::Text SQLite::GetValue(std::string_view t, std::string_view k, const char* d) {
    return GetValue(t, k, d ? std::optional<std::string_view>(d) : std::nullopt);
}
SQLite::Text SQLite::GetValue(std::string_view t, std::string_view k, const std::string& d) {
    return GetValue(t, k, std::optional<std::string_view>(d));
}
// The default travels as text too: 7 becomes "7", comes back when the key is missing, and parses
// to 7 again. Stored text that does not parse throws; the default does not replace it.
int SQLite::GetValue(std::string_view t, std::string_view k, int d) { return ValueText::ToInt(GetValue(t, k, ValueText::Of(d))); }
bool SQLite::GetValue(std::string_view t, std::string_view k, bool d) { return ValueText::ToBool(GetValue(t, k, ValueText::Of(d))); }
float SQLite::GetValue(std::string_view t, std::string_view k, float d) { return ValueText::ToFloat(GetValue(t, k, ValueText::Of(d))); }
double SQLite::GetValue(std::string_view t, std::string_view k, double d) {
    return ValueText::ToDouble(GetValue(t, k, ValueText::Of(d)));
}
std::int64_t SQLite::GetValue(std::string_view t, std::string_view k, std::int64_t d) {
    return ValueText::ToLong(GetValue(t, k, ValueText::Of(d)));
}

}  // namespace SQLiteExtension
