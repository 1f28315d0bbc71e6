/*
 * Keeps the guest player, display name and best scores in SQLite and reads the remote
 * configuration from a JSON file, doing the work in jobs run through AsyncService. Each database
 * job holds a shared reference to the Store and locks its mutex for the whole job, so jobs take
 * turns on one connection. Initialize has to open the database before a sign-in, and a sign-in has
 * to set the player id before names and scores are accepted; fetching the configuration needs
 * neither. Refused input comes back as a failed Outcome, while SQLite errors leave the job as a
 * thrown SqlError.
 */
#include "engine/cloud/LocalBackend.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <mutex>
#include <random>
#include <sstream>

#include "engine/cloud/wire/CloudText.h"
#include "engine/core/Log.h"
#include "engine/sqlite/SqliteFile.h"

namespace engine::cloud {

namespace {

// 1,048,576 bytes. FetchConfig refuses larger files, so one of exactly this size still loads.
constexpr std::uintmax_t MAX_CONFIG_FILE_BYTES = 1 << 20;

// Copies the message on construction, so the text stays valid after SQLite reuses its error buffer
// or the connection closes.
class SqlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Owns one prepared statement for a scope. It has to be gone before the connection is closed,
// since sqlite3_close refuses while statements remain. Bind returns the object, so a temporary can
// be bound and stepped in one expression and is finalized at its end.
struct Statement {
    Statement(sqlite3* db, const char* sql) : db(db) {
        // A throw here skips the destructor, but nothing leaks: SQLite leaves stmt null when
        // preparing fails.
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            throw SqlError(sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& Bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the string may die before Step.
        // Parameter numbers start at 1, while the column numbers of Text and Real start at 0.
        sqlite3_bind_text(stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int i, double v) {
        sqlite3_bind_double(stmt, i, v);
        return *this;
    }
    Statement& Bind(int i, sqlite3_int64 v) {
        sqlite3_bind_int64(stmt, i, v);
        return *this;
    }
    /// True while rows come.
    bool Step() {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw SqlError(sqlite3_errmsg(db));
    }
    std::string Text(int col) const {
        // Fetch the text before its byte count: the first call may convert the value to UTF-8, and
        // the count then describes the converted form. SQL NULL reads as an empty string.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt, col))) : "";
    }
    double Real(int col) const { return sqlite3_column_double(stmt, col); }
    sqlite3* db;
    sqlite3_stmt* stmt = nullptr;
};

void Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    // SQLite allocates the message, so it is copied and freed before the throw.
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "sqlite error";
        sqlite3_free(message);
        throw SqlError(text);
    }
}

// Run at each open, hence IF NOT EXISTS. The primary key of scores allows one row per player and
// board, which the ON CONFLICT clause in AddScore depends on; the index follows the sort order of
// GetScores.
constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS players(id TEXT PRIMARY KEY, name TEXT NOT NULL DEFAULT '');"
    "CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, player_id TEXT NOT NULL,"
    " score REAL NOT NULL, at INTEGER NOT NULL, PRIMARY KEY(board, player_id));"
    "CREATE INDEX IF NOT EXISTS scores_rank ON scores(board, score DESC, at);";

std::string NewGuestId() {
    std::random_device rd;
    std::ostringstream out;
    out << "guest-" << std::hex;
    // The draws are not zero-padded, so ids differ in length: a draw of 26 adds just "1a".
    for (int i = 0; i < 4; ++i) out << rd();
    return out.str();
}

bool KnownBoard(const std::string& id) {
    return std::find(std::begin(LocalBackend::BOARD_IDS), std::end(LocalBackend::BOARD_IDS), id) !=
           std::end(LocalBackend::BOARD_IDS);
}

constexpr int BUSY_TIMEOUT_MS = 1000;

sqlite3_int64 NowMicros() {
    using namespace std::chrono;
    // Wall-clock time, because the value is stored and compared with rows written in earlier
    // launches; a steady clock would not be comparable across them.
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// The state shared by the backend and its jobs. The mutex guards db and playerId; signedIn is
// atomic because IsSignedIn reads it without the lock.
struct LocalBackend::Store {
    std::filesystem::path file;  // empty: in memory
    std::mutex mutex;
    // Null until Open succeeds, which SignInAnonymously takes as "not initialized".
    sqlite3* db = nullptr;
    std::string playerId;
    std::atomic<bool> signedIn{false};
    std::string notice;  // read on the main thread once Initialize has finished

    ~Store() {
        if (db) sqlite3_close(db);
    }

    // On failure `code` is SQLite's extended error code, which tells damage from a lock.
    bool TryOpen(std::string& error, int& code) {
        const std::string path = file.empty() ? ":memory:" : file.string();
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
            // The message and code belong to the handle, so both are read before it is closed.
            // SQLite usually returns a handle even when opening fails, and that one must be closed
            // too.
            error = db ? sqlite3_errmsg(db) : "cannot open";
            code = db ? sqlite3_extended_errcode(db) : SQLITE_CANTOPEN;
            sqlite3_close(db);
            db = nullptr;
            return false;
        }
        // Another program reading the file briefly is waited for, not taken for damage.
        sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
        // sqlite3_open barely touches the file, so damage tends to show up first in these
        // statements. The count makes SQLite walk the scores table or its index.
        try {
            Exec(db, "PRAGMA journal_mode=WAL;");
            Exec(db, SCHEMA);
            Statement check(db, "SELECT count(*) FROM scores");
            check.Step();
        } catch (const SqlError& e) {
            error = e.what();
            // The check statement is already destroyed here, so the close can go through.
            // Resetting db to null lets Open try again.
            code = sqlite3_extended_errcode(db);
            sqlite3_close(db);
            db = nullptr;
            return false;
        }
        return true;
    }

    // A damaged file is moved aside whole, its journal included, never deleted: the
    // player's data may still be saved from it. A file that is held by another program,
    // cannot be written or cannot be moved stays exactly as it is, and the services fail
    // to start rather than start afresh over it.
    void Open() {
        if (db) return;
        std::string error;
        int code = SQLITE_OK;
        if (TryOpen(error, code)) return;
        // A database in memory has no file to move, and an error other than damage must leave the
        // file alone.
        if (file.empty() || !sqlitefile::IsDamage(code)) throw SqlError(error);
        std::string moveError;
        const std::filesystem::path aside = sqlitefile::MoveAside(file, moveError);
        if (aside.empty()) {
            throw SqlError(error + "; left in place, since it could not be moved aside (" +
                           moveError + ")");
        }
        // Built before the second TryOpen, which may overwrite the error text with its own.
        notice = "Cloud: " + file.string() + " could not be read (" + error + "); moved to " +
                 aside.string() + " and started afresh";
        if (!TryOpen(error, code)) throw SqlError(error);
    }
};

LocalBackend::LocalBackend(AsyncService& async, std::filesystem::path dataDir,
                           std::filesystem::path configFile)
    : async(async), store(std::make_shared<Store>()), configFile(std::move(configFile)) {
    // Without a data folder the path stays empty, which TryOpen turns into ":memory:"; scores then
    // last as long as the connection.
    if (!dataDir.empty()) store->file = dataDir / FILE_NAME;
}

LocalBackend::~LocalBackend() = default;

std::filesystem::path LocalBackend::DefaultConfigFile() {
    return std::filesystem::path(PARKOUR_ASSET_DIR) / "cloud" / "remote-config.json";
}

Task<void> LocalBackend::Initialize() {
    Task<void> task = async.Run<void>([s = store]() -> Outcome<void> {
        std::lock_guard lock(s->mutex);
        if (!s->file.empty()) std::filesystem::create_directories(s->file.parent_path());
        s->Open();
        return Outcome<void>::Ok();
    });
    task.Watch([s = store](const Task<void>&) {
        // Taking the notice out leaves it empty, so a repeated Initialize does not log it again.
        if (!s->notice.empty()) Log::Warning(std::exchange(s->notice, {}));
    });
    return task;
}

bool LocalBackend::IsSignedIn() const {
    // Takes no lock, so the caller does not wait for a running database job.
    return store->signedIn;
}

Task<void> LocalBackend::SignInAnonymously() {
    return async.Run<void>([s = store]() -> Outcome<void> {
        std::lock_guard lock(s->mutex);
        if (!s->db)
            return Outcome<void>::Fail("ServicesNotInitializedError", "call Initialize first");
        // Takes the write lock before the lookup. Two processes starting on the same new file
        // therefore cannot both find no id and each create a guest.
        Exec(s->db, "BEGIN IMMEDIATE");
        try {
            Statement get(s->db, "SELECT value FROM meta WHERE key='guest_player_id'");
            std::string id = get.Step() ? get.Text(0) : "";
            if (id.empty()) {
                id = NewGuestId();
                Statement(s->db, "INSERT INTO meta(key, value) VALUES('guest_player_id', ?)")
                    .Bind(1, id)
                    .Step();
            }
            // Keeps the row, and so the name, of a returning player. A new player gets an empty
            // name, but the row must exist because the score queries join on players.
            Statement(s->db, "INSERT OR IGNORE INTO players(id) VALUES(?)").Bind(1, id).Step();
            Exec(s->db, "COMMIT");
            // Set after the commit, so a failed first sign-in leaves no player id that the
            // database does not hold.
            s->playerId = id;
        } catch (...) {
            // Calls SQLite directly instead of Exec: a throw from a failing rollback would replace
            // the original error.
            sqlite3_exec(s->db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        s->signedIn = true;
        return Outcome<void>::Ok();
    });
}

Task<std::string> LocalBackend::UpdatePlayerName(const std::string& name) {
    return async.Run<std::string>([s = store, name]() -> Outcome<std::string> {
        std::lock_guard lock(s->mutex);
        if (!s->signedIn) return Outcome<std::string>::Fail("NotSignedInError", "sign in first");
        std::string clean, error;
        if (!ValidateDisplayName(name, clean, error)) {
            return Outcome<std::string>::Fail("InvalidNameError", error);
        }
        // Stores and returns the validated form, which can differ from the name passed in. The row
        // exists because signedIn is set after SignInAnonymously has committed it.
        Statement(s->db, "UPDATE players SET name=? WHERE id=?")
            .Bind(1, clean)
            .Bind(2, s->playerId)
            .Step();
        return Outcome<std::string>::Ok(clean);
    });
}

Task<ScoreEntry> LocalBackend::AddScore(const std::string& boardId, double score) {
    return async.Run<ScoreEntry>([s = store, boardId, score]() -> Outcome<ScoreEntry> {
        using O = Outcome<ScoreEntry>;
        std::lock_guard lock(s->mutex);
        if (!s->signedIn) return O::Fail("NotSignedInError", "sign in first");
        if (!KnownBoard(boardId)) return O::Fail("LeaderboardNotFoundError", "no board " + boardId);
        // NaN has to be caught by isfinite, since both range comparisons are false for it.
        // Fractions pass, and so do the two bounds themselves.
        if (!std::isfinite(score) || score < std::numeric_limits<std::int32_t>::min() ||
            score > std::numeric_limits<std::int32_t>::max()) {
            return O::Fail("InvalidScoreError", "score must be finite and within 32 bits");
        }
        Exec(s->db, "BEGIN IMMEDIATE");
        try {
            // Keeps the best score. With 500 stored, sending 400 or 500 changes nothing, and the
            // older time stays, so repeating a score does not cost the player their place in a
            // tie.
            Statement(s->db,
                      "INSERT INTO scores(board, player_id, score, at) VALUES(?1, ?2, ?3, ?4)"
                      " ON CONFLICT(board, player_id) DO UPDATE SET score=?3, at=?4"
                      " WHERE ?3 > scores.score")
                .Bind(1, boardId)
                .Bind(2, s->playerId)
                .Bind(3, score)
                .Bind(4, NowMicros())
                .Step();
            // The rank is one more than the number of rows ahead: higher scores, or equal scores
            // set earlier. With 900, 700 at time 10 and 700 at time 20, the last has two rows
            // ahead and ranks 3. The score returned is the stored best, not necessarily the one
            // just sent.
            Statement mine(
                s->db,
                "SELECT s.score, p.name, (SELECT count(*) FROM scores o WHERE o.board=s.board"
                " AND (o.score > s.score OR (o.score = s.score AND o.at < s.at))) + 1"
                " FROM scores s JOIN players p ON p.id = s.player_id"
                " WHERE s.board=? AND s.player_id=?");
            mine.Bind(1, boardId).Bind(2, s->playerId);
            ScoreEntry entry;
            if (mine.Step()) {
                entry.score = mine.Real(0);
                entry.name = mine.Text(1);
                entry.rank = static_cast<int>(sqlite3_column_int64(mine.stmt, 2));
            }
            entry.playerId = s->playerId;
            Exec(s->db, "COMMIT");
            return O::Ok(entry);
        } catch (...) {
            sqlite3_exec(s->db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    });
}

Task<ScoresPage> LocalBackend::GetScores(const std::string& boardId, int limit) {
    return async.Run<ScoresPage>([s = store, boardId, limit]() -> Outcome<ScoresPage> {
        using O = Outcome<ScoresPage>;
        std::lock_guard lock(s->mutex);
        if (!s->signedIn) return O::Fail("NotSignedInError", "sign in first");
        if (!KnownBoard(boardId)) return O::Fail("LeaderboardNotFoundError", "no board " + boardId);
        if (limit < MIN_LIMIT || limit > MAX_LIMIT) {
            return O::Fail("InvalidLimitError", "limit must be from 1 to 100");
        }
        // Sorts by the same rule AddScore ranks by: higher score first, then the earlier time.
        Statement top(s->db,
                      "SELECT s.player_id, p.name, s.score FROM scores s"
                      " JOIN players p ON p.id = s.player_id WHERE s.board=?"
                      " ORDER BY s.score DESC, s.at ASC LIMIT ?");
        // The cast picks the integer overload; a plain int converts equally well to double, and
        // the call would be ambiguous.
        top.Bind(1, boardId).Bind(2, static_cast<sqlite3_int64>(limit));
        ScoresPage page;
        while (top.Step()) {
            // The rank is taken from the size before the row is added, so the first row gets 0 + 1
            // = 1.
            page.results.push_back(
                {static_cast<int>(page.results.size()) + 1, top.Text(0), top.Text(1), top.Real(2)});
        }
        return O::Ok(std::move(page));
    });
}

Task<ConfigValues> LocalBackend::FetchConfig(const ConfigRequest&) {
    // Copies the path and uses neither the Store nor its lock, so it works before Initialize and
    // does not hold up database jobs. The request's attributes are ignored.
    return async.Run<ConfigValues>([file = configFile]() -> Outcome<ConfigValues> {
        using O = Outcome<ConfigValues>;
        std::error_code ec;
        // The error_code form reports a missing file as a failure instead of throwing, and the
        // size is checked before anything is read into memory.
        const auto size = std::filesystem::file_size(file, ec);
        if (ec) return O::Fail("ConfigUnavailableError", "cannot read " + file.string());
        if (size > MAX_CONFIG_FILE_BYTES) {
            return O::Fail("ConfigUnavailableError", file.string() + " is too large");
        }
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ConfigValues values;
        std::string error;
        if (!ParseRemoteConfigFile(text, values, error)) {
            return O::Fail("ConfigFormatError", file.string() + ": " + error);
        }
        return O::Ok(std::move(values));
    });
}

}  // namespace engine::cloud
