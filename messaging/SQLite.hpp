#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace SQLiteExtension {

class SqliteConnection;

// The persistent key-value store: named tables of text keys and text values in "data.db" of
// the persistent data folder; typed values are kept as text. Every operation that names a
// table creates it first. Table names must be plain identifiers (SQLiteException otherwise,
// before any statement runs); database failures are raised as SQLiteException, values that do
// not read as the asked type as ParseException. Main thread only.
class SQLite {
public:
    using Text = std::optional<std::string>;  // nullopt is a NULL value

    // The store, opened on first use (SQLiteException when the file cannot be opened; the
    // next access tries again). It goes with the player's process-wide stores.
    static SQLite& Instance();
    static bool IsInited();

    // Opens the database file at `path` (the store's own file when empty).
    explicit SQLite(std::string path = {});
    ~SQLite();
    SQLite(const SQLite&) = delete;
    SQLite& operator=(const SQLite&) = delete;

    static std::string DatabasePath();

    void Open();
    void CloseDB();

    void CreateTable(std::string_view tableName);
    void DeleteTable(std::string_view tableName);
    bool ContainKey(std::string_view tableName, std::string_view key);
    void Delete(std::string_view tableName, std::string_view key);

    void SetValue(std::string_view tableName, std::string_view key, std::optional<std::string_view> value);
    void SetValue(std::string_view tableName, std::string_view key, const char* value);  // null stores NULL
    void SetValue(std::string_view tableName, std::string_view key, const std::string& value);
    void SetValue(std::string_view tableName, std::string_view key, int value);
    void SetValue(std::string_view tableName, std::string_view key, bool value);
    void SetValue(std::string_view tableName, std::string_view key, float value);
    void SetValue(std::string_view tableName, std::string_view key, double value);
    void SetValue(std::string_view tableName, std::string_view key, std::int64_t value);

    // A missing key gives the default; a stored NULL gives nullopt (and an error line) to the
    // string form, and ParseException to the typed forms.
    Text GetValue(std::string_view tableName, std::string_view key, std::optional<std::string_view> defaultValue);
    Text GetValue(std::string_view tableName, std::string_view key, const char* defaultValue);
    Text GetValue(std::string_view tableName, std::string_view key, const std::string& defaultValue);
    int GetValue(std::string_view tableName, std::string_view key, int defaultValue);
    bool GetValue(std::string_view tableName, std::string_view key, bool defaultValue);
    float GetValue(std::string_view tableName, std::string_view key, float defaultValue);
    double GetValue(std::string_view tableName, std::string_view key, double defaultValue);
    std::int64_t GetValue(std::string_view tableName, std::string_view key, std::int64_t defaultValue);

private:
    SqliteConnection& Connection();
    bool CountKey(const std::string& table, std::string_view key);

    std::string path_;
    std::unique_ptr<SqliteConnection> connection_;
};

}  // namespace SQLiteExtension
