#include "server/SqliteStorage.h"

#include <sqlite3.h>

#include <chrono>
#include <stdexcept>

namespace cloudserver {

namespace {

// A cached statement, reset for the next use when done.
struct Stmt {
    Stmt(SqliteStorage::Connection& c, const char* sql) : db(c.db), s(c.Prepared(sql)) {}
    ~Stmt() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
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
    sqlite3_stmt* s;
};

void Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "sqlite error";
        sqlite3_free(message);
        throw std::runtime_error(text);
    }
}

constexpr const char* BEGIN = "BEGIN IMMEDIATE";
constexpr const char* COMMIT = "COMMIT";

// BEGIN IMMEDIATE ... COMMIT, rolled back when the body throws.
template <class Fn>
auto InTransaction(SqliteStorage::Connection& c, Fn&& body) {
    Stmt(c, BEGIN).Step();
    try {
        auto result = body();
        Stmt(c, COMMIT).Step();
        return result;
    } catch (...) {
        sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

sqlite3* Open(const std::string& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        throw std::runtime_error(file + ": " + message);
    }
    return db;
}

constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS players(id INTEGER PRIMARY KEY, token_hash TEXT NOT NULL UNIQUE,"
    " name TEXT NOT NULL DEFAULT '');"
    "CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, player_id INTEGER NOT NULL,"
    " score REAL NOT NULL, at INTEGER NOT NULL, PRIMARY KEY(board, player_id));"
    "CREATE INDEX IF NOT EXISTS scores_rank ON scores(board, score DESC, at);";

}  // namespace

SqliteStorage::Connection::~Connection() {
    for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
    sqlite3_close(db);
}

sqlite3_stmt* SqliteStorage::Connection::Prepared(const char* sql) {
    auto it = statements.find(sql);
    if (it != statements.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errmsg(db));
    }
    statements.emplace(sql, stmt);
    return stmt;
}

SqliteStorage::SqliteStorage(const std::string& file) : writer(std::make_unique<Connection>()) {
    writer->db = Open(file);
    try {
        Exec(writer->db,
             "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA busy_timeout=5000;");
        Exec(writer->db, SCHEMA);
        Stmt last(*writer, "SELECT coalesce(max(at), 0) FROM scores");
        if (last.Step()) clock = sqlite3_column_int64(last.s, 0);
    } catch (const std::exception& e) {
        throw std::runtime_error(file + ": " + e.what());
    }
    reader = writer.get();
    if (file != ":memory:") {
        ownReader = std::make_unique<Connection>();
        ownReader->db = Open(file);
        Exec(ownReader->db, "PRAGMA busy_timeout=5000;");
        reader = ownReader.get();
    }
}

SqliteStorage::~SqliteStorage() = default;

std::string SqliteStorage::CreatePlayer(const std::string& tokenHash) {
    std::lock_guard lock(writer->mutex);
    return InTransaction(*writer, [&] {
        Stmt(*writer, "INSERT INTO players(token_hash) VALUES(?)").Text(1, tokenHash).Step();
        return std::to_string(sqlite3_last_insert_rowid(writer->db));
    });
}

std::optional<std::string> SqliteStorage::PlayerOf(const std::string& tokenHash) {
    std::lock_guard lock(reader->mutex);
    Stmt player(*reader, "SELECT id FROM players WHERE token_hash=?");
    if (!player.Text(1, tokenHash).Step()) return std::nullopt;
    return player.ColText(0);
}

std::optional<std::string> SqliteStorage::Fault() {
    return std::nullopt;
}

std::optional<std::string> SqliteStorage::SetName(const std::string& tokenHash,
                                                  const std::string& name) {
    std::lock_guard lock(writer->mutex);
    return InTransaction(*writer, [&]() -> std::optional<std::string> {
        Stmt(*writer, "UPDATE players SET name=? WHERE token_hash=?")
            .Text(1, name)
            .Text(2, tokenHash)
            .Step();
        if (sqlite3_changes(writer->db) == 0) return std::nullopt;
        return name;
    });
}

std::optional<engine::cloud::ScoreEntry> SqliteStorage::SubmitScore(const std::string& tokenHash,
                                                                    const std::string& board,
                                                                    double score) {
    std::lock_guard lock(writer->mutex);
    const long long at = ++clock;
    return InTransaction(*writer, [&]() -> std::optional<engine::cloud::ScoreEntry> {
        Stmt player(*writer, "SELECT id, name FROM players WHERE token_hash=?");
        if (!player.Text(1, tokenHash).Step()) return std::nullopt;
        const long long id = sqlite3_column_int64(player.s, 0);
        engine::cloud::ScoreEntry entry;
        entry.playerId = std::to_string(id);
        entry.name = player.ColText(1);
        Stmt(*writer,
             "INSERT INTO scores(board, player_id, score, at) VALUES(?1, ?2, ?3, ?4)"
             " ON CONFLICT(board, player_id) DO UPDATE SET score=?3, at=?4 WHERE ?3 > scores.score")
            .Text(1, board)
            .Int(2, id)
            .Real(3, score)
            .Int(4, at)
            .Step();
        Stmt mine(*writer,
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
    std::lock_guard lock(reader->mutex);
    Stmt top(*reader,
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
