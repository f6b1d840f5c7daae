/*
 * Gives Lua a key and value view of the SQLite class. Scripts take the object from the Instance
 * property, open a database, and then read and write values by table and key until CloseDB.
 * SetValue and GetValue are one Lua name each, backed by four typed wrappers that forward to the
 * matching C++ overload.
 */
#include "engine/lua/Binder.hpp"
#include "messaging/SQLite.hpp"
#include "scripthost/ProgramBindings.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace hub {

using namespace engine::lua;

namespace {

using SQLiteExtension::SQLite;
using Text = SQLite::Text;

std::shared_ptr<SQLite> Instance() { return Borrowed(SQLite::Instance()); }

// One overload per kind of Lua value: whole numbers store integers, others doubles, nil NULL.
void SetBool(SQLite& db, std::string_view table, std::string_view key, bool value) { db.SetValue(table, key, value); }
// Whole numbers have their own path because a double holds them exactly only up to 2^53;
// 9007199254740993 would become 9007199254740992 on the way.
void SetInt(SQLite& db, std::string_view table, std::string_view key, std::int64_t value) {
    db.SetValue(table, key, value);
}
void SetDouble(SQLite& db, std::string_view table, std::string_view key, double value) {
    db.SetValue(table, key, value);
}
void SetText(SQLite& db, std::string_view table, std::string_view key, std::optional<std::string_view> value) {
    db.SetValue(table, key, value);
}

// The four readers differ only in the type of the fallback, which therefore also decides the type
// of the result: a fallback of false reads a bool, 0.5 a double.
bool GetBool(SQLite& db, std::string_view table, std::string_view key, bool fallback) {
    return db.GetValue(table, key, fallback);
}
std::int64_t GetInt(SQLite& db, std::string_view table, std::string_view key, std::int64_t fallback) {
    return db.GetValue(table, key, fallback);
}
double GetDouble(SQLite& db, std::string_view table, std::string_view key, double fallback) {
    return db.GetValue(table, key, fallback);
}
// The fallback may be nil here, so a script can ask for text without inventing a default.
Text GetText(SQLite& db, std::string_view table, std::string_view key, std::optional<std::string_view> fallback) {
    return db.GetValue(table, key, fallback);
}

constexpr Member kMembers[] = {
    Method<&SQLite::Open>("Open"),
    Method<&SQLite::CreateTable>("CreateTable"),
    Method<&SQLite::DeleteTable>("DeleteTable"),
    Method<&SetBool, &SetInt, &SetDouble, &SetText>("SetValue"),
    Method<&SQLite::ContainKey>("ContainKey"),
    Method<&SQLite::Delete>("Delete"),
    Method<&GetBool, &GetInt, &GetDouble, &GetText>("GetValue"),
    Method<&SQLite::CloseDB>("CloseDB"),
    StaticProperty<&Instance>("Instance"),
    End(),
};

}  // namespace

void OpenSQLite(LuaState& lua) { RegisterClass<SQLite>(lua, "SQLiteExtension", "SQLite", kMembers); }

}  // namespace hub
