/*
 * Keeps players, token hashes and scores in one SQLite database, through a single writer
 * connection and a pool of readers. Changes go through Write, which holds writerMutex, checks the
 * file and runs its body in a transaction. Standalone queries go through Read, which borrows a
 * reader, or the writer when the database is in memory. Both turn SqliteError into StorageError,
 * and Fault reports what is wrong with the file, the last write or the checkpointer. SetUp has to
 * run first, as it records the file's identity and restores the score counter.
 */
#include "server/SqliteStorage.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "engine/sqlite/BoardSql.h"
#include "engine/sqlite/SqliteFile.h"
#include "engine/sqlite/SqliteStatement.h"

namespace cloudserver {

using engine::sqlite::SqliteError;
using engine::sqlite::Statement;

namespace {

constexpr int BUSY_TIMEOUT_MS = 5000;
constexpr std::int64_t DAY_SECONDS = 24 * 60 * 60;
// A token's last use is written at most this often, so that reads stay reads.
constexpr std::int64_t TOUCH_SECONDS = DAY_SECONDS;
constexpr auto FILE_CHECK_INTERVAL = std::chrono::seconds(1);

// The primary key allows one score row per player and board. The at column holds SubmitScore's
// counter, not a time, and the index puts the lower counter first among equal scores.
constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS players(id INTEGER PRIMARY KEY, token_hash TEXT NOT NULL UNIQUE,"
    " name TEXT NOT NULL DEFAULT '', last_seen INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, player_id INTEGER NOT NULL,"
    " score REAL NOT NULL, at INTEGER NOT NULL, PRIMARY KEY(board, player_id));"
    "CREATE INDEX IF NOT EXISTS scores_rank ON scores(board, score DESC, at);";

// LivePlayer and PlayerOf read these columns by position: 0 is id, 1 is name, 2 is last_seen.
constexpr const char* PLAYER_BY_TOKEN =
    "SELECT id, name, last_seen FROM players WHERE token_hash=?";

// Steady time, so that setting the system clock can neither delay nor hurry the file checks.
std::int64_t SteadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

struct SqliteStorage::Player {
    std::int64_t id = 0;
    std::string name;
};

SqliteStorage::SqliteStorage(const std::string& file, SqliteStorageOptions options)
    : file(file), inMemory(file == ":memory:"), options(std::move(options)) {
    try {
        writer = std::make_unique<Connection>(file);
        SetUp();
    } catch (const SqliteError& e) {
        if (engine::sqlitefile::IsDamage(e.Code())) {
            throw StorageError(file + ": the file is damaged (" + e.what() + ")");
        }
        if (engine::sqlitefile::IsNotWritable(e.Code())) {
            throw StorageError(file + ": the file cannot be written (" + e.what() + ")");
        }
        throw StorageError(file + ": " + e.what());
    }
}

SqliteStorage::~SqliteStorage() = default;

void SqliteStorage::SetUp() {
    sqlite3* db = writer->Handle();
    // SQLite opens a file it may not write read-only, without a word.
    if (!inMemory && sqlite3_db_readonly(db, "main") == 1) {
        throw StorageError(file + ": the file cannot be written (read-only)");
    }
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
    std::string mode;
    {
        Statement journal(*writer, "PRAGMA journal_mode=WAL");
        if (journal.Step()) mode = journal.Text(0);
    }
    // An in-memory database answers "memory" here, so only a file is held to "wal", the mode that
    // lets readers go on while the writer writes.
    if (!inMemory && mode != "wal") {
        throw StorageError(file + ": cannot keep a write-ahead log (journal mode " + mode + ")");
    }
    writer->Exec("PRAGMA synchronous=NORMAL");
    // Checkpoints flush the disk: done in the background, they hold up no write.
    if (!inMemory) writer->Exec("PRAGMA wal_autocheckpoint=0");
    if (!inMemory) {
        const std::string damage = engine::sqlitefile::QuickCheck(db);
        if (!damage.empty()) throw StorageError(file + ": the file is damaged (" + damage + ")");
    }
    try {
        writer->InTransaction([&] {
            writer->Exec(SCHEMA);
            // Files from before tokens expired: their players count as seen now.
            bool hasLastSeen = false;
            {
                // CREATE TABLE IF NOT EXISTS leaves an existing players table as it was, so the
                // column has to be looked for separately.
                Statement column(
                    *writer, "SELECT 1 FROM pragma_table_info('players') WHERE name='last_seen'");
                hasLastSeen = column.Step();
            }
            if (!hasLastSeen) {
                writer->Exec("ALTER TABLE players ADD COLUMN last_seen INTEGER NOT NULL DEFAULT 0");
                // Left at the default 0, the old tokens would seem idle since 1970 and IsLive
                // would turn them all down.
                Statement(*writer, "UPDATE players SET last_seen=?").Bind(1, Now()).Step();
            }
            // Always a write, so a file or folder that refuses writes is found now.
            Statement(*writer, "INSERT OR REPLACE INTO meta(key, value) VALUES('opened_at', ?)")
                .Bind(1, std::to_string(Now()))
                .Step();
        });
    } catch (const SqliteError& e) {
        throw StorageError(file + ": the file cannot be written (" + e.what() + ")");
    }
    {
        Statement last(*writer, "SELECT coalesce(max(at), 0) FROM scores");
        // The counter goes on from the highest stored value, so new scores sort after old ones
        // across restarts. An empty table gives 0, and the first score then gets 1.
        if (last.Step()) clock = last.Int(0);
    }
    if (inMemory) return;
    // The file as the writer has it: it has not moved since it was opened.
    int moved = 0;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved);
    struct stat info {};
    if (moved || stat(file.c_str(), &info) != 0) {
        throw StorageError(file + ": the file moved while it was being opened");
    }
    // Device and inode identify the file behind the path; FileFault compares later lookups with
    // them.
    fileDevice = info.st_dev;
    fileInode = info.st_ino;
    nextFileCheck = SteadyNanos() + std::chrono::nanoseconds(FILE_CHECK_INTERVAL).count();
    // Automatic checkpoints were turned off above, so moving the log back into the file rests on
    // this object. It shares writerMutex with Write.
    checkpointer = std::make_unique<WalCheckpointer>(file, writerMutex);
}

std::int64_t SqliteStorage::Now() const {
    if (options.now) return options.now();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The limit itself is already too old: with tokenIdleDays at 30, a token last seen 2,592,000
// seconds ago is refused and one second less passes. The stored time is refreshed at most daily,
// so it can trail the real last use.
bool SqliteStorage::IsLive(std::int64_t lastSeen, std::int64_t now) const {
    return now - lastSeen < std::int64_t{options.tokenIdleDays} * DAY_SECONDS;
}

// Tells whether the path still leads to the file that was opened. Reads pass false and reuse the
// last result for up to a second, taking faultMutex only if that result was a fault. Writes pass
// true and look each time, which also puts off the next check for reads. Threads that find the
// check due together may each call stat; the last to finish sets the result.
std::optional<std::string> SqliteStorage::FileFault(bool always) {
    if (inMemory) return std::nullopt;
    const std::int64_t now = SteadyNanos();
    if (!always && now < nextFileCheck.load(std::memory_order_relaxed)) {
        if (!fileFaulty.load(std::memory_order_acquire)) return std::nullopt;
        std::lock_guard lock(faultMutex);
        return fileFault;
    }
    nextFileCheck.store(now + std::chrono::nanoseconds(FILE_CHECK_INTERVAL).count(),
                        std::memory_order_relaxed);
    std::optional<std::string> fault;
    struct stat info {};
    if (stat(file.c_str(), &info) != 0) {
        // Saved at once, because building the message may change errno.
        const int error = errno;
        fault = error == ENOENT ? "the database file " + file + " was deleted; writes would be lost"
                                : "the database file " + file + " cannot be looked at (" +
                                      std::strerror(error) + ")";
    } else if (info.st_dev != fileDevice || info.st_ino != fileInode) {
        // The open connections would still be using the old file, so their writes would not reach
        // the one now at this path.
        fault = "the database file " + file + " was replaced by another file";
    }
    std::lock_guard lock(faultMutex);
    fileFault = fault;
    fileFaulty.store(fault.has_value(), std::memory_order_release);
    return fault;
}

// The body must use the writer connection and return a value, since the result is held while
// writeFault is cleared. A SqliteError is kept in writeFault until a later write succeeds, so
// Fault shows the outcome of the latest attempt. Where both are held, writerMutex is taken before
// faultMutex; keep that order to avoid a deadlock.
template <class Fn>
auto SqliteStorage::Write(const char* what, Fn&& body) {
    std::lock_guard lock(writerMutex);
    if (auto fault = FileFault(true)) throw StorageError(*fault);
    try {
        auto result = writer->InTransaction(body);
        std::lock_guard faults(faultMutex);
        writeFault.reset();
        return result;
    } catch (const SqliteError& e) {
        // SQLite's messages name tables and constraints, never the values bound.
        const std::string cause = std::string("cannot ") + what + " in " + file + ": " + e.what();
        std::lock_guard faults(faultMutex);
        writeFault = cause;
        throw StorageError(cause);
    }
}

// Opens a new connection only when none is idle, so the pool grows to the largest number of reads
// that ran at once. The connection is opened outside readersMutex, and a slow open does not hold
// up other readers.
std::unique_ptr<SqliteStorage::Connection> SqliteStorage::TakeReader() {
    {
        std::lock_guard lock(readersMutex);
        if (!idleReaders.empty()) {
            auto reader = std::move(idleReaders.back());
            idleReaders.pop_back();
            return reader;
        }
    }
    // Never created: a file that vanished must not come back empty.
    auto reader = std::make_unique<Connection>(file, SQLITE_OPEN_READWRITE);
    sqlite3_busy_timeout(reader->Handle(), BUSY_TIMEOUT_MS);
    reader->Exec("PRAGMA query_only=1");
    return reader;
}

void SqliteStorage::GiveBack(std::unique_ptr<Connection> reader) {
    std::lock_guard lock(readersMutex);
    idleReaders.push_back(std::move(reader));
}

// The body has returned before the reader goes back, so its local statements are gone and the next
// borrower finds none of them open. Results must therefore be values, not references into a
// statement.
template <class Fn>
auto SqliteStorage::Read(Fn&& body) {
    if (auto fault = FileFault(false)) throw StorageError(*fault);
    try {
        if (inMemory) {
            // One in-memory database has one connection.
            std::lock_guard lock(writerMutex);
            return body(*writer);
        }
        std::unique_ptr<Connection> reader = TakeReader();
        auto result = body(*reader);  // a reader that failed is closed, not kept
        GiveBack(std::move(reader));
        return result;
    } catch (const SqliteError& e) {
        throw StorageError("cannot read " + file + ": " + e.what());
    }
}

// Call this only from a Write body: it uses the writer without locking. Lookup, refresh and the
// caller's own change then share one transaction. An unknown token and an expired one both give
// nullopt.
std::optional<SqliteStorage::Player> SqliteStorage::LivePlayer(const std::string& tokenHash) {
    Statement found(*writer, PLAYER_BY_TOKEN);
    if (!found.Bind(1, tokenHash).Step()) return std::nullopt;
    const std::int64_t now = Now();
    const std::int64_t lastSeen = found.Int(2);
    if (!IsLive(lastSeen, now)) return std::nullopt;
    Player player{found.Int(0), found.Text(1)};
    if (now - lastSeen >= TOUCH_SECONDS) {
        Statement(*writer, "UPDATE players SET last_seen=? WHERE id=?")
            .Bind(1, now)
            .Bind(2, player.id)
            .Step();
    }
    return player;
}

std::string SqliteStorage::CreatePlayer(const std::string& tokenHash) {
    return Write("sign a guest in", [&] {
        Statement(*writer, "INSERT INTO players(token_hash, last_seen) VALUES(?, ?)")
            .Bind(1, tokenHash)
            .Bind(2, Now())
            .Step();
        // The id is a rowid alias, so this is the new player's id. It must be read before
        // writerMutex is released, or another insert could replace it.
        return std::to_string(sqlite3_last_insert_rowid(writer->Handle()));
    });
}

// Looks the token up on a reader and takes the writer only when the last use is at least a day
// old. The read ends before the write starts, as both lock writerMutex for an in-memory database.
std::optional<std::string> SqliteStorage::PlayerOf(const std::string& tokenHash) {
    struct Seen {
        std::int64_t id, lastSeen;
    };
    const std::optional<Seen> seen = Read([&](Connection& c) -> std::optional<Seen> {
        Statement found(c, PLAYER_BY_TOKEN);
        if (!found.Bind(1, tokenHash).Step()) return std::nullopt;
        return Seen{found.Int(0), found.Int(2)};
    });
    const std::int64_t now = Now();
    if (!seen || !IsLive(seen->lastSeen, now)) return std::nullopt;
    if (now - seen->lastSeen >= TOUCH_SECONDS) {
        try {
            Write("record a token's use", [&] {
                // Two requests may both find the time stale; the last_seen condition keeps the
                // slower one from setting it back.
                Statement(*writer, "UPDATE players SET last_seen=?1 WHERE id=?2 AND last_seen<?1")
                    .Bind(1, now)
                    .Bind(2, seen->id)
                    .Step();
                return true;
            });
        } catch (const StorageError&) {
            // The player is known all the same; the failure is the store's fault now.
        }
    }
    return std::to_string(seen->id);
}

// The file comes first, since a moved or deleted file matters more than an old write error. In
// memory there is no checkpointer to ask.
std::optional<std::string> SqliteStorage::Fault() {
    if (auto fault = FileFault(false)) return fault;
    {
        std::lock_guard lock(faultMutex);
        if (writeFault) return writeFault;
    }
    return checkpointer ? checkpointer->Fault() : std::nullopt;
}

std::optional<std::string> SqliteStorage::SetName(const std::string& tokenHash,
                                                  const std::string& name) {
    // Yields nullopt, with no name changed, when the token is unknown or expired.
    return Write("set a name", [&]() -> std::optional<std::string> {
        const std::optional<Player> player = LivePlayer(tokenHash);
        if (!player) return std::nullopt;
        Statement(*writer, "UPDATE players SET name=? WHERE id=?")
            .Bind(1, name)
            .Bind(2, player->id)
            .Step();
        return name;
    });
}

std::optional<engine::cloud::ScoreEntry> SqliteStorage::SubmitScore(const std::string& tokenHash,
                                                                    const std::string& board,
                                                                    double score) {
    namespace sql = engine::sqlite::board;
    return Write("record a score", [&]() -> std::optional<engine::cloud::ScoreEntry> {
        const std::optional<Player> player = LivePlayer(tokenHash);
        if (!player) return std::nullopt;
        // The counter is raised under writerMutex, so no two submissions share a value. A failed
        // write leaves a gap, which does not disturb the order.
        Statement(*writer, sql::KEEP_BEST)
            .Bind(1, board)
            .Bind(2, player->id)
            .Bind(3, score)
            .Bind(4, ++clock)
            .Step();
        engine::cloud::ScoreEntry entry;
        entry.playerId = std::to_string(player->id);
        entry.name = player->name;
        // Reads the stored row back, so the entry carries the score on record, which need not be
        // the one just submitted.
        Statement best(*writer, sql::BEST_OF);
        if (best.Bind(1, board).Bind(2, player->id).Step()) entry.score = best.Real(0);
        return entry;
    });
}

std::vector<engine::cloud::ScoreEntry> SqliteStorage::TopScores(const std::string& board,
                                                                int limit) {
    return Read([&](Connection& c) {
        Statement top(c, engine::sqlite::board::TOP);
        top.Bind(1, board).Bind(2, limit);
        std::vector<engine::cloud::ScoreEntry> out;
        while (top.Step()) {
            // The place is taken from the size before the row is added: the first row gets 1, the
            // second 2. Equal scores still get different places.
            out.push_back(
                {static_cast<int>(out.size()) + 1, top.Text(0), top.Text(1), top.Real(2)});
        }
        return out;
    });
}

}  // namespace cloudserver
