#include "CloudBoard.h"

#include <sqlite3.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <stdexcept>

#include "server/Sha256.h"
#include "server/SqliteStorage.h"

namespace cloudbench {

namespace {

namespace fs = std::filesystem;

// The score seeded player i holds: spread over the range, unrelated to i.
long SeededScore(long i) {
    return static_cast<long>((static_cast<unsigned long long>(i) * 2654435761ULL) % 10000000ULL);
}

class Db {
public:
    explicit Db(const fs::path& file) {
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) Fail(file.string());
    }
    ~Db() { sqlite3_close(db); }
    Db(const Db&) = delete;

    void Exec(const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sql);
    }
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) Fail(sql);
        return stmt;
    }
    void Step(sqlite3_stmt* stmt) {
        if (sqlite3_step(stmt) != SQLITE_DONE) Fail(sqlite3_sql(stmt));
        sqlite3_reset(stmt);
    }
    [[noreturn]] void Fail(const std::string& what) {
        throw std::runtime_error("seeding a board: " + what + ": " + sqlite3_errmsg(db));
    }

    sqlite3* db = nullptr;
};

// The storage's tables and indexes as it creates them, so a cached file is only reused while
// they are unchanged.
std::string SchemaKey(Db& db) {
    sqlite3_stmt* stmt = db.Prepare(
        "SELECT group_concat(coalesce(sql, name), ';') FROM"
        " (SELECT sql, name FROM sqlite_master ORDER BY name)");
    std::string schema;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        schema = text ? text : "";
    }
    sqlite3_finalize(stmt);
    return cloudserver::Sha256Hex(schema).substr(0, 12);
}

// Rows by SQL in one transaction: a million CreatePlayer and SubmitScore calls would take far
// longer than the benchmarks. Other columns keep their defaults.
void Fill(Db& db, long players) {
    db.Exec(
        "PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF; PRAGMA cache_size=-262144;"
        " BEGIN");
    // Seen now, so that no seeded token has expired.
    sqlite3_stmt* player = db.Prepare(
        "INSERT INTO players(id, token_hash, name, last_seen) VALUES(?, ?, ?, unixepoch())");
    sqlite3_stmt* score =
        db.Prepare("INSERT INTO scores(board, player_id, score, at) VALUES(?, ?, ?, ?)");
    for (long i = 0; i < players; ++i) {
        const std::string hash = cloudserver::Sha256Hex(PlayerToken(i));
        std::string name = "P";  // not "P" + to_string: g++ 12 warns falsely on that
        name += std::to_string(i);
        sqlite3_bind_int64(player, 1, i + 1);
        sqlite3_bind_text(player, 2, hash.data(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(player, 3, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        db.Step(player);
        sqlite3_bind_text(score, 1, BOARD, -1, SQLITE_STATIC);
        sqlite3_bind_int64(score, 2, i + 1);
        sqlite3_bind_double(score, 3, static_cast<double>(SeededScore(i)));
        sqlite3_bind_int64(score, 4, i + 1);
        db.Step(score);
    }
    sqlite3_finalize(player);
    sqlite3_finalize(score);
    db.Exec("COMMIT");
}

}  // namespace

std::string PlayerToken(long index) {
    return cloudserver::Sha256Hex("parkour-bench-player-" + std::to_string(index));
}

fs::path SeededBoard(long players) {
    static std::mutex mutex;
    static std::map<long, fs::path> made;
    std::lock_guard lock(mutex);
    if (auto it = made.find(players); it != made.end()) return it->second;

    const fs::path temp = fs::temp_directory_path();
    const fs::path fresh = temp / ("parkour-bench-board-" + std::to_string(getpid()) + ".db");
    fs::remove(fresh);
    { cloudserver::SqliteStorage schema(fresh.string()); }
    fs::path cached;
    {
        Db db(fresh);
        cached =
            temp / ("parkour-bench-board-" + std::to_string(players) + "-" + SchemaKey(db) + ".db");
        if (!fs::exists(cached)) Fill(db, players);
    }
    if (fs::exists(cached)) {
        fs::remove(fresh);
    } else {
        fs::rename(fresh, cached);  // whole or not at all, should a run be cut short
    }
    for (const char* extra : {"-wal", "-shm", "-journal"}) fs::remove(fresh.string() + extra);
    made[players] = cached;
    return cached;
}

}  // namespace cloudbench
