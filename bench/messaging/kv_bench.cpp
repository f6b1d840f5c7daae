// kv_bench <folder> [rounds]
// 10,000 SetValue calls of distinct keys, then 10,000 GetValue calls, through SQLiteExtension::SQLite,
// against the same statements in the same order through the SQLite C API (each prepared once), in
// alternating rounds on fresh database files; prints the medians and their ratio.
#include "bench/support/Median.hpp"
#include "engine/core/Log.hpp"
#include "messaging/SQLite.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Times a run of writes followed by a run of reads on a key-value store, once through SQLite store
// calls and once through Direct, which issues statements on the C API itself. Ours and Anchor have
// the same shape: start the clock, open the file, write every key, read every key and check the
// sum. main alternates the two on separate files and compares the medians. Both must keep the same
// keys, values and order, or the ratio stops meaning anything.
constexpr int kKeys = 10000;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::string Key(int i) { return "key" + std::to_string(i); }

double Ours(const fs::path& file) {
    const auto start = std::chrono::steady_clock::now();
    SQLiteExtension::SQLite store(file.string());
    for (int i = 0; i < kKeys; ++i) store.SetValue("bench", Key(i), i);
    long long sum = 0;
    for (int i = 0; i < kKeys; ++i) sum += store.GetValue("bench", Key(i), 0);
    // The values 0 to 9,999 add up to 10,000 * 9,999 / 2 = 49,995,000. The sum also gives the
    // reads a visible use.
    if (sum != static_cast<long long>(kKeys) * (kKeys - 1) / 2) std::fprintf(stderr, "wrong sum %lld\n", sum);
    // The elapsed time is computed before the store is destroyed, so opening the file is counted
    // and closing it is not; Anchor does the same.
    return Seconds(start);
}

// The store's statements, straight on the C API.
class Direct {
public:
    explicit Direct(const fs::path& file) {
        sqlite3_open_v2(file.string().c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_exec(db_, "PRAGMA schema_version;", nullptr, nullptr, nullptr);
        create_ = Prepare("CREATE TABLE IF NOT EXISTS bench (id INTEGER PRIMARY KEY, key TEXT, value TEXT);");
        // The table has to exist before the next four statements are prepared, because SQLite
        // resolves table and column names while preparing.
        Step(create_);
        // There is no index on key, so this lookup scans the table and becomes slower as rows are
        // added.
        count_ = Prepare("SELECT COUNT(id) as c FROM bench WHERE key = ?");
        update_ = Prepare("Update bench SET value = ? where key = ?");
        insert_ = Prepare("INSERT INTO bench (key, value) VALUES (?,?);");
        select_ = Prepare("SELECT value FROM bench WHERE key = ?");
    }
    ~Direct() {
        // Statements are finalized before the connection closes, since sqlite3_close refuses to
        // close while any remain. Finalizing a null statement does nothing.
        for (sqlite3_stmt* s : {create_, count_, update_, insert_, select_}) sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    // A copy would finalize the same statements and close the same connection twice.
    Direct(const Direct&) = delete;
    Direct& operator=(const Direct&) = delete;

    void Set(const std::string& key, const std::string& value) {
        // The table already exists, so both steps change nothing; they are part of the statement
        // sequence being timed, and dropping one would alter the comparison.
        Step(create_);
        Step(create_);
        // The schema does not make key unique, so this check is what keeps a repeated Set from
        // adding a second row.
        if (Contains(key)) {
            // The update takes the value first and the key second, the reverse of the insert
            // below.
            Bind(update_, 1, value);
            Bind(update_, 2, key);
            Step(update_);
        } else {
            Bind(insert_, 1, key);
            Bind(insert_, 2, value);
            Step(insert_);
        }
    }
    std::string Get(const std::string& key, const std::string& fallback) {
        Step(create_);
        Step(create_);
        if (!Contains(key)) return fallback;
        Bind(select_, 1, key);
        std::string value;
        // The column text belongs to the statement and is valid only until the reset, so it is
        // copied into value first.
        if (sqlite3_step(select_) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
        sqlite3_reset(select_);
        sqlite3_clear_bindings(select_);
        return value;
    }

private:
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
        return s;
    }
    static void Bind(sqlite3_stmt* s, int i, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the string may go away before the
        // step. Parameter indexes start at 1.
        sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    static void Step(sqlite3_stmt* s) {
        sqlite3_step(s);
        // The reset makes the statement ready to run again but keeps its bound values, which is
        // why they are cleared separately.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    bool Contains(const std::string& key) {
        Bind(count_, 1, key);
        // The count is read before the reset, while the row is still current.
        const bool found = sqlite3_step(count_) == SQLITE_ROW && sqlite3_column_int64(count_, 0) > 0;
        sqlite3_reset(count_);
        sqlite3_clear_bindings(count_);
        return found;
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt *create_ = nullptr, *count_ = nullptr, *update_ = nullptr, *insert_ = nullptr, *select_ = nullptr;
};

double Anchor(const fs::path& file) {
    const auto start = std::chrono::steady_clock::now();
    Direct direct(file);
    for (int i = 0; i < kKeys; ++i) direct.Set(Key(i), std::to_string(i));
    long long sum = 0;
    for (int i = 0; i < kKeys; ++i) sum += std::stoll(direct.Get(Key(i), "0"));
    if (sum != static_cast<long long>(kKeys) * (kKeys - 1) / 2) std::fprintf(stderr, "wrong sum %lld\n", sum);
    return Seconds(start);
}

using hub::bench::Median;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kv_bench <folder> [rounds]\n");
        return 64;
    }
    engine::Log::SetEcho(false);
    const fs::path folder = argv[1];
    // Text that is not a number becomes 0 through atoi and is raised to 1, so at least one round
    // runs and the medians have a value.
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    fs::create_directories(folder);
    std::vector<double> ours, anchor;
    for (int r = 0; r < rounds; ++r) {
        const fs::path a = folder / ("ours" + std::to_string(r) + ".db");
        const fs::path b = folder / ("direct" + std::to_string(r) + ".db");
        // Alternate which goes first, so neither always meets a warm cache.
        if (r % 2 == 0) {
            ours.push_back(Ours(a));
            anchor.push_back(Anchor(b));
        } else {
            anchor.push_back(Anchor(b));
            ours.push_back(Ours(a));
        }
        fs::remove(a);
        fs::remove(b);
    }
    // A ratio above 1 means the store is slower than the direct calls: 3.0 s against 2.5 s prints
    // 1.20.
    const double o = Median(ours), d = Median(anchor);
    std::printf("key-value store, %d SetValue then %d GetValue (median of %d): ours %.3f s, SQLite C API %.3f s, ratio %.2f\n",
                kKeys, kKeys, rounds, o, d, o / d);
    return 0;
}
