#include "server/SqliteStorage.h"

#include <sqlite3.h>

#include <chrono>
#include <stdexcept>

namespace cloudserver {

namespace {

struct Stmt {
    Stmt(sqlite3* db, const char* sql) : db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db));
        }
    }
    ~Stmt() { sqlite3_finalize(s); }
    Stmt(const Stmt&) = delete;
    Stmt& Text(int i, const std::string& v) {
        sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& Real(int i, double v) {
        sqlite3_bind_double(s, i, v);
        return *this;
    }
    Stmt& Int(int i, long long v) {
        sqlite3_bind_int64(s, i, v);
        return *this;
    }
    bool Step() {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw std::runtime_error(sqlite3_errmsg(db));
    }
    std::string ColText(int c) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s, c))) : "";
    }
    sqlite3* db;
    sqlite3_stmt* s = nullptr;
};

void Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "sqlite error";
        sqlite3_free(message);
        throw std::runtime_error(text);
    }
}

// BEGIN IMMEDIATE ... COMMIT, rolled back when the body throws.
template <class Fn>
auto InTransaction(sqlite3* db, Fn&& body) {
    Exec(db, "BEGIN IMMEDIATE");
    try {
        auto result = body();
        Exec(db, "COMMIT");
        return result;
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS players(id INTEGER PRIMARY KEY, token_hash TEXT NOT NULL UNIQUE,"
    " name TEXT NOT NULL DEFAULT '');"
    "CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, player_id INTEGER NOT NULL,"
    " score REAL NOT NULL, at INTEGER NOT NULL, PRIMARY KEY(board, player_id));"
    "CREATE INDEX IF NOT EXISTS scores_rank ON scores(board, score DESC, at);";

}  // namespace

SqliteStorage::SqliteStorage(const std::string& file) {
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        throw std::runtime_error(file + ": " + message);
    }
    try {
        Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA busy_timeout=5000;");
        Exec(db, SCHEMA);
        Stmt last(db, "SELECT coalesce(max(at), 0) FROM scores");
        if (last.Step()) clock = sqlite3_column_int64(last.s, 0);
    } catch (const std::exception& e) {
        sqlite3_close(db);
        throw std::runtime_error(file + ": " + e.what());
    }
}

SqliteStorage::~SqliteStorage() {
    sqlite3_close(db);
}

std::string SqliteStorage::CreatePlayer(const std::string& tokenHash) {
    std::lock_guard lock(mutex);
    return InTransaction(db, [&] {
        Stmt(db, "INSERT INTO players(token_hash) VALUES(?)").Text(1, tokenHash).Step();
        return std::to_string(sqlite3_last_insert_rowid(db));
    });
}

bool SqliteStorage::HasPlayer(const std::string& tokenHash) {
    std::lock_guard lock(mutex);
    Stmt find(db, "SELECT 1 FROM players WHERE token_hash=?");
    return find.Text(1, tokenHash).Step();
}

std::optional<std::string> SqliteStorage::SetName(const std::string& tokenHash,
                                                  const std::string& name) {
    std::lock_guard lock(mutex);
    return InTransaction(db, [&]() -> std::optional<std::string> {
        Stmt(db, "UPDATE players SET name=? WHERE token_hash=?")
            .Text(1, name)
            .Text(2, tokenHash)
            .Step();
        if (sqlite3_changes(db) == 0) return std::nullopt;
        return name;
    });
}

std::optional<engine::cloud::ScoreEntry> SqliteStorage::SubmitScore(const std::string& tokenHash,
                                                                    const std::string& board,
                                                                    double score) {
    std::lock_guard lock(mutex);
    const long long at = ++clock;
    return InTransaction(db, [&]() -> std::optional<engine::cloud::ScoreEntry> {
        Stmt player(db, "SELECT id, name FROM players WHERE token_hash=?");
        if (!player.Text(1, tokenHash).Step()) return std::nullopt;
        const long long id = sqlite3_column_int64(player.s, 0);
        engine::cloud::ScoreEntry entry;
        entry.playerId = std::to_string(id);
        entry.name = player.ColText(1);
        Stmt(db,
             "INSERT INTO scores(board, player_id, score, at) VALUES(?1, ?2, ?3, ?4)"
             " ON CONFLICT(board, player_id) DO UPDATE SET score=?3, at=?4 WHERE ?3 > scores.score")
            .Text(1, board)
            .Int(2, id)
            .Real(3, score)
            .Int(4, at)
            .Step();
        Stmt mine(db,
                  "SELECT s.score, (SELECT count(*) FROM scores o WHERE o.board=s.board AND"
                  " (o.score > s.score OR (o.score = s.score AND o.at < s.at))) + 1"
                  " FROM scores s WHERE s.board=? AND s.player_id=?");
        if (mine.Text(1, board).Int(2, id).Step()) {
            entry.score = sqlite3_column_double(mine.s, 0);
            entry.rank = static_cast<int>(sqlite3_column_int64(mine.s, 1));
        }
        return entry;
    });
}

std::vector<engine::cloud::ScoreEntry> SqliteStorage::TopScores(const std::string& board,
                                                                int limit) {
    std::lock_guard lock(mutex);
    Stmt top(db,
             "SELECT s.player_id, p.name, s.score FROM scores s JOIN players p ON p.id=s.player_id"
             " WHERE s.board=? ORDER BY s.score DESC, s.at ASC LIMIT ?");
    top.Text(1, board).Int(2, limit);
    std::vector<engine::cloud::ScoreEntry> out;
    while (top.Step()) {
        out.push_back({static_cast<int>(out.size()) + 1, top.ColText(0), top.ColText(1),
                       sqlite3_column_double(top.s, 2)});
    }
    return out;
}

}  // namespace cloudserver
