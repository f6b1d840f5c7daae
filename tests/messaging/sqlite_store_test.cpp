/*
 * Checks a key-value store kept in SQLite from two sides: through the store itself and through a
 * second, read-only connection that shows what reached the file. Values are stored as text, and
 * the type of the default passed to GetValue decides how that text is parsed. The store is a
 * singleton that ends with the fixture's player. Tests that compare the full list of tables need
 * to start from an empty database.
 */
#include "messaging/ParseException.hpp"
#include "messaging/SQLite.hpp"
#include "messaging/SQLiteException.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

using SQLiteExtension::ParseException;
using SQLiteExtension::SQLite;
using SQLiteExtension::SQLiteException;

// Reads the database file behind the store's back, as another program would.
class RawDb {
public:
    // Read-only, so looking at the file can neither create nor change it.
    explicit RawDb(const std::string& path) { sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr); }
    // SQLite wants a handle closed even after a failed open, and closing null does nothing.
    ~RawDb() { sqlite3_close(db_); }
    // A copy would close the same connection twice.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Returns the first column of each row as text. A statement that does not compile gives one
    // entry with SQLite's message in angle brackets, so the failing comparison shows the cause.
    std::vector<std::string> Column(const std::string& sql) const {
        std::vector<std::string> out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return {"<" + std::string(sqlite3_errmsg(db_)) + ">"};
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(st, 0);
            // The text belongs to the statement and lasts only until the next step, so it is
            // copied here. A NULL gets a mark of its own to tell it from empty text.
            out.emplace_back(text ? reinterpret_cast<const char*>(text) : "<null>");
        }
        sqlite3_finalize(st);
        return out;
    }
    // Sorted by name, so that the lists can be compared whole.
    std::vector<std::string> Tables() const { return Column("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"); }

private:
    sqlite3* db_ = nullptr;
};

class KeyValueStoreTest : public hub::test::PlayerFixture {
protected:
    // Fetched while the fixture is built, so the database is open before the test body starts.
    SQLite& store = SQLite::Instance();
    // Returning by value works although copying is deleted, because the object is built directly
    // in the caller's place.
    RawDb Raw() const { return RawDb(SQLite::DatabasePath()); }
};

TEST_F(KeyValueStoreTest, FreshDatabaseCreatesTheTableAndAnswersTheDefault) {
    EXPECT_TRUE(log.Contains("SQLite>>> open db" + (temp / "data").string() + "/data.db"));
    // Reading is enough to create the table: the key is missing, the default comes back, and
    // mainapp exists afterwards.
    EXPECT_EQ(store.GetValue("mainapp", "NextSceneName", ""), std::optional<std::string>(""));
    EXPECT_EQ(Raw().Tables(), std::vector<std::string>{"mainapp"});
    EXPECT_EQ(Raw().Column("SELECT sql FROM sqlite_master"),
              std::vector<std::string>{"CREATE TABLE mainapp (id INTEGER PRIMARY KEY, key TEXT, value TEXT)"});
}

TEST_F(KeyValueStoreTest, BooleansAreOneAndZeroAndOnlyOneReadsTrue) {
    store.SetValue("t", "on", true);
    store.SetValue("t", "off", false);
    store.SetValue("t", "word", "True");
    EXPECT_EQ(store.GetValue("t", "on", ""), std::optional<std::string>("1"));
    EXPECT_EQ(store.GetValue("t", "off", ""), std::optional<std::string>("0"));
    EXPECT_TRUE(store.GetValue("t", "on", false));
    EXPECT_FALSE(store.GetValue("t", "off", true));
    // The key exists, so the default of true is not used, and text other than "1" reads as false.
    EXPECT_FALSE(store.GetValue("t", "word", true));
    EXPECT_TRUE(store.GetValue("t", "missing", true));
}

TEST_F(KeyValueStoreTest, TypedValuesReadBackAsStored) {
    store.SetValue("n", "i", std::numeric_limits<int>::min());
    // 0.1f has no exact decimal form; it reads back equal only if enough digits were written to
    // rebuild the same float.
    store.SetValue("n", "f", 0.1f);
    store.SetValue("n", "d", 1e300);
    // The magnitude of this value is one more than the largest positive one, so parsing the digits
    // first and negating them later would overflow.
    store.SetValue("n", "l", std::numeric_limits<std::int64_t>::min());
    store.SetValue("n", "fneg", -3.25f);
    EXPECT_EQ(store.GetValue("n", "i", 0), std::numeric_limits<int>::min());
    EXPECT_EQ(store.GetValue("n", "f", 0.0f), 0.1f);
    EXPECT_EQ(store.GetValue("n", "d", 0.0), 1e300);
    EXPECT_EQ(store.GetValue("n", "l", std::int64_t{0}), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(store.GetValue("n", "fneg", 0.0f), -3.25f);
    EXPECT_EQ(store.GetValue("n", "i", ""), std::optional<std::string>("-2147483648"));
    // A missing key gives the default of each type.
    EXPECT_EQ(store.GetValue("n", "none", 42), 42);
    EXPECT_EQ(store.GetValue("n", "none", 2.5f), 2.5f);
    // 1 << 40 does not fit in an int, so this also shows that the default is not narrowed on the
    // way.
    EXPECT_EQ(store.GetValue("n", "none", std::int64_t{1} << 40), std::int64_t{1} << 40);
}

TEST_F(KeyValueStoreTest, TextThatIsNoNumberOfTheTypeIsAParseError) {
    struct Case {
        const char* stored;
    };
    // In turn: no digits, characters after the number, nothing at all, too large for an int, and a
    // fraction. The text has to be an int as a whole, and the default of 0 does not step in.
    for (const Case c : {Case{"abc"}, Case{"12x"}, Case{""}, Case{"99999999999"}, Case{"1.5"}}) {
        SCOPED_TRACE(c.stored);
        store.SetValue("p", "k", c.stored);
        EXPECT_THROW((void)store.GetValue("p", "k", 0), ParseException);
    }
    // Too large for a float: an error, not infinity.
    store.SetValue("p", "k", "1e999");
    EXPECT_THROW((void)store.GetValue("p", "k", 0.0f), ParseException);
    // One more than the largest 64-bit value.
    store.SetValue("p", "k", "9223372036854775808");
    EXPECT_THROW((void)store.GetValue("p", "k", std::int64_t{0}), ParseException);
}

TEST_F(KeyValueStoreTest, SettingAKeyTwiceLeavesOneRowAndDeleteRemovesIt) {
    store.SetValue("t", "k", "first");
    // The table has no UNIQUE constraint on key, so SQLite itself would accept a second row; the
    // store has to replace the first.
    store.SetValue("t", "k", "second");
    EXPECT_EQ(Raw().Column("SELECT value FROM t WHERE key = 'k'"), std::vector<std::string>{"second"});
    EXPECT_TRUE(store.ContainKey("t", "k"));
    store.Delete("t", "k");
    EXPECT_FALSE(store.ContainKey("t", "k"));
    EXPECT_EQ(store.GetValue("t", "k", "gone"), std::optional<std::string>("gone"));
}

TEST_F(KeyValueStoreTest, DeleteTableEmptiesButKeepsTheTable) {
    store.SetValue("t", "a", 1);
    store.SetValue("t", "b", 2);
    store.DeleteTable("t");
    EXPECT_EQ(Raw().Tables(), std::vector<std::string>{"t"});
    // The rows are gone, but the table can still be queried.
    EXPECT_EQ(Raw().Column("SELECT COUNT(*) FROM t"), std::vector<std::string>{"0"});
    store.SetValue("t", "a", 3);
    EXPECT_EQ(store.GetValue("t", "a", 0), 3);
}

TEST_F(KeyValueStoreTest, ANullStringReadsAsNullWithAnErrorLineAndFailsTheTypedForms) {
    // The cast selects the overload for C strings; the null pointer is stored as SQL NULL, not as
    // empty text.
    store.SetValue("t", "k", static_cast<const char*>(nullptr));
    EXPECT_EQ(Raw().Column("SELECT value FROM t"), std::vector<std::string>{"<null>"});
    // The row exists, so the default is not used: nullopt tells a stored NULL from a missing key
    // and from empty text.
    EXPECT_EQ(store.GetValue("t", "k", "default"), std::nullopt);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "SQLITE>>t   Key:k   是Null数据"));
    EXPECT_THROW((void)store.GetValue("t", "k", 0), ParseException);
}

TEST_F(KeyValueStoreTest, KeysAndValuesAreBoundNeverPartOfTheStatement) {
    // Pasted into a statement, the quote would end the literal and the rest would run as SQL; as a
    // bound value it is stored and read back whole.
    const std::string tricky = "it's \"quoted\"; DROP TABLE t; --";
    store.SetValue("t", tricky, tricky);
    EXPECT_EQ(store.GetValue("t", tricky, ""), std::optional<std::string>(tricky));
    EXPECT_EQ(Raw().Tables(), std::vector<std::string>{"t"});
}

// SQLite can bind values but not table names, so a name has to become part of the statement text
// and is checked first.
TEST_F(KeyValueStoreTest, TableNamesThatAreNoPlainIdentifierAreRefusedBeforeAnyStatement) {
    store.SetValue("victim", "k", "v");
    // Refused are quotes, spaces, a leading digit, an empty name, semicolons, letters outside
    // ASCII and hyphens.
    for (const char* name : {"a'b", "a b", "1abc", "", "victim; DROP TABLE victim", "t\"", "名字", "a-b"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(store.CreateTable(name), SQLiteException);
        EXPECT_THROW(store.SetValue(name, "k", 1), SQLiteException);
        EXPECT_THROW((void)store.GetValue(name, "k", ""), SQLiteException);
        EXPECT_THROW((void)store.ContainKey(name, "k"), SQLiteException);
        EXPECT_THROW(store.Delete(name, "k"), SQLiteException);
        EXPECT_THROW(store.DeleteTable(name), SQLiteException);
    }
    // No refused call left a table behind or touched the existing one.
    EXPECT_EQ(Raw().Tables(), std::vector<std::string>{"victim"});
    EXPECT_EQ(store.GetValue("victim", "k", ""), std::optional<std::string>("v"));
    // An underscore may lead, and digits may follow the first character.
    for (const char* name : {"_", "mainapp", "T_2", "_9"}) EXPECT_NO_THROW(store.CreateTable(name)) << name;
}

TEST_F(KeyValueStoreTest, AClosedStoreFailsUntilOpenedAgainAndValuesPersist) {
    store.SetValue("t", "k", 7);
    store.CloseDB();
    // A closed store does not reopen by itself on the next access.
    EXPECT_THROW((void)store.GetValue("t", "k", 0), SQLiteException);
    store.Open();
    EXPECT_EQ(store.GetValue("t", "k", 0), 7);
    // A second store on the same file sees the value, so it was written to disk and not only held
    // by the first.
    SQLite other(SQLite::DatabasePath());
    EXPECT_EQ(other.GetValue("t", "k", 0), 7);
}

TEST_F(KeyValueStoreTest, TheStoreGoesWithThePlayer) {
    store.SetValue("t", "k", 1);
    ASSERT_TRUE(SQLite::IsInited());
    player.reset();
    EXPECT_FALSE(SQLite::IsInited());
}

// Builds on the player fixture directly, because KeyValueStoreTest would open the database before
// the test could spoil its file.
class UnopenableDatabaseTest : public hub::test::PlayerFixture {};

TEST_F(UnopenableDatabaseTest, ADatabaseThatCannotBeOpenedFailsTheFirstAccess) {
    struct Case {
        const char* what;
        void (*make)(const std::filesystem::path&);
    };
    const Case cases[] = {
        {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directories(p); }},
        {"not a database", [](const std::filesystem::path& p) { hub::test::WriteFile(p, std::string(4096, 'x')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = std::filesystem::path(SQLite::DatabasePath());
        // Whatever the previous case left at the path has to go before the next one is put there.
        std::filesystem::remove_all(path);
        c.make(path);
        // SQLite reads a file's header only when a statement first needs it, so opening the file
        // of x characters succeeds at first; the error here shows that Instance gets past that
        // point before it returns.
        EXPECT_THROW(SQLite::Instance(), SQLiteException);
        // The failed attempt leaves no half-made store, so the next access starts anew.
        EXPECT_FALSE(SQLite::IsInited());
    }
    std::filesystem::remove_all(SQLite::DatabasePath());
    // The earlier failures are not remembered: with the path free again, the same call opens a new
    // database.
    EXPECT_NO_THROW(SQLite::Instance().SetValue("t", "k", 1));
}

}  // namespace
