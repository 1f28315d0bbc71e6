/*
 * Serves the cloud calls from a local SQLite database and a JSON file. Each operation runs as a
 * job on the AsyncService and shares one Store, whose mutex lets one database job run at a time.
 * Initialize must open the database before SignInAnonymously can succeed, and names and scores are
 * refused until sign-in has set the player id. FetchConfig stands apart: it touches neither the
 * Store nor the sign-in state. Expected refusals come back as a failed Outcome, while SQLite
 * errors travel as exceptions.
 */
#include "engine/cloud/LocalBackend.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <utility>

#include "engine/cloud/WorkerNotices.h"
#include "engine/cloud/wire/CloudText.h"
#include "engine/core/Log.h"
#include "engine/sqlite/BoardSql.h"
#include "engine/sqlite/SqliteFile.h"
#include "engine/sqlite/SqliteStatement.h"

namespace engine::cloud {

namespace {

constexpr std::uintmax_t MAX_CONFIG_FILE_BYTES = 1 << 20;

using sqlite::Connection;
using sqlite::SqliteError;
using sqlite::Statement;

// Run at every open, so each statement has to be harmless on a database that already has it. The
// primary key of scores allows one row per player and board, and the index keeps equal scores in
// order of time, earliest first.
constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS players(id TEXT PRIMARY KEY, name TEXT NOT NULL DEFAULT '');"
    "CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, player_id TEXT NOT NULL,"
    " score REAL NOT NULL, at INTEGER NOT NULL, PRIMARY KEY(board, player_id));"
    "CREATE INDEX IF NOT EXISTS scores_rank ON scores(board, score DESC, at);";

// Four random draws written in hex without leading zeros, so 0x1f followed by 0xa0 adds "1fa0".
// The length of an id therefore varies and nothing may rely on it.
std::string NewGuestId() {
    std::random_device rd;
    std::ostringstream out;
    out << "guest-" << std::hex;
    for (int i = 0; i < 4; ++i) out << rd();
    return out.str();
}

// The match is exact and case-sensitive: "HighScore" is known, "highscore" is not.
bool KnownBoard(const std::string& id) {
    return std::find(std::begin(LocalBackend::BOARD_IDS), std::end(LocalBackend::BOARD_IDS), id) !=
           std::end(LocalBackend::BOARD_IDS);
}

constexpr int BUSY_TIMEOUT_MS = 1000;

// Wall-clock time, so the values stay comparable between runs, but they can step back when the
// system clock is changed.
std::int64_t NowMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// The state the jobs share. Once `db` is set it stays set, and `signedIn` turns true only after
// `db` and `playerId` are in place, so a job that sees it true under the mutex may use both.
struct LocalBackend::Store {
    std::filesystem::path file;  // empty: in memory
    WorkerNotices notices;
    std::mutex mutex;  // guards everything below
    std::unique_ptr<Connection> db;
    std::string playerId;
    // Atomic because IsSignedIn reads it without the mutex, and so never waits for a running job.
    std::atomic<bool> signedIn{false};

    // On failure `code` is SQLite's extended error code, which tells damage from a lock.
    bool TryOpen(std::string& error, int& code) {
        try {
            db = std::make_unique<Connection>(file.empty() ? ":memory:" : file.string());
            // Another program reading the file briefly is waited for, not taken for damage.
            sqlite3_busy_timeout(db->Handle(), BUSY_TIMEOUT_MS);
            // The busy timeout has to be in place by now: changing the journal mode and creating
            // tables need locks, and would otherwise fail at once when another program holds one.
            db->Exec("PRAGMA journal_mode=WAL;");
            db->Exec(SCHEMA);
            // Counting makes SQLite read through the stored scores, so damage there can show up
            // now, while Open can still move the file aside, rather than in a later call.
            Statement(*db, "SELECT count(*) FROM scores").Step();
        } catch (const SqliteError& e) {
            error = e.what();
            code = e.Code();
            // Closes the connection before Open moves the file, and leaves `db` null so that a
            // later Initialize tries again.
            db.reset();
            return false;
        }
        return true;
    }

    // A damaged file is moved aside whole, its journal included, never deleted: the
    // player's data may still be saved from it. A file that is held by another program,
    // cannot be written or cannot be moved stays exactly as it is, and the services fail
    // to start rather than start afresh over it.
    void Open() {
        // A repeated Initialize keeps the open connection, which for an in-memory database also
        // keeps its data.
        if (db) return;
        std::string error;
        int code = SQLITE_OK;
        if (TryOpen(error, code)) return;
        // An in-memory database has no file to move, and errors other than damage, such as a lock,
        // say nothing against the content, so both are passed on.
        if (file.empty() || !sqlitefile::IsDamage(code)) throw SqliteError(error, code);
        std::string moveError;
        const std::filesystem::path aside = sqlitefile::MoveAside(file, moveError);
        if (aside.empty()) {
            throw SqliteError(
                error + "; left in place, since it could not be moved aside (" + moveError + ")",
                code);
        }
        // Noted before the second attempt, so the move is on record even if starting afresh fails.
        notices.Note(LogLevel::Warning, "Cloud: " + file.string() + " could not be read (" + error +
                                            "); moved to " + aside.string() +
                                            " and started afresh");
        if (!TryOpen(error, code)) throw SqliteError(error, code);
    }
};

LocalBackend::LocalBackend(AsyncService& async, std::filesystem::path dataDir,
                           std::filesystem::path configFile)
    : async(async), store(std::make_shared<Store>()), configFile(std::move(configFile)) {
    if (!dataDir.empty()) store->file = dataDir / FILE_NAME;
}

LocalBackend::~LocalBackend() = default;

std::filesystem::path LocalBackend::DefaultConfigFile() {
    return std::filesystem::path(PARKOUR_ASSET_DIR) / "cloud" / "remote-config.json";
}

Task<void> LocalBackend::Initialize() {
    Task<void> task = async.Run<void>([s = store]() -> Outcome<void> {
        std::lock_guard lock(s->mutex);
        // SQLite creates a missing file but not a missing folder. This overload throws on failure,
        // so Open is then never reached.
        if (!s->file.empty()) std::filesystem::create_directories(s->file.parent_path());
        s->Open();
        return Outcome<void>::Ok();
    });
    // The callback holds its own reference to the Store, so the notices outlive the backend if
    // need be.
    task.Watch([s = store](const Task<void>&) { s->notices.Flush(); });
    return task;
}

bool LocalBackend::IsSignedIn() const {
    return store->signedIn;
}

Task<void> LocalBackend::SignInAnonymously() {
    return async.Run<void>([s = store]() -> Outcome<void> {
        std::lock_guard lock(s->mutex);
        if (!s->db)
            return Outcome<void>::Fail("ServicesNotInitializedError", "call Initialize first");
        // Looking up the id, creating it and adding the player row form one transaction, so a new
        // id is not stored without its player. Later sign-ins find the same id in meta and keep
        // the same guest.
        s->playerId = s->db->InTransaction([&] {
            Statement get(*s->db, "SELECT value FROM meta WHERE key='guest_player_id'");
            std::string id = get.Step() ? get.Text(0) : "";
            if (id.empty()) {
                id = NewGuestId();
                Statement(*s->db, "INSERT INTO meta(key, value) VALUES('guest_player_id', ?)")
                    .Bind(1, id)
                    .Step();
            }
            // An existing row is left alone, so signing in again does not reset the player's name.
            Statement(*s->db, "INSERT OR IGNORE INTO players(id) VALUES(?)").Bind(1, id).Step();
            return id;
        });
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
        Statement(*s->db, "UPDATE players SET name=? WHERE id=?")
            .Bind(1, clean)
            .Bind(2, s->playerId)
            .Step();
        // The caller gets the name as stored, which is the validator's output and not necessarily
        // the text passed in.
        return Outcome<std::string>::Ok(clean);
    });
}

Task<ScoreEntry> LocalBackend::AddScore(const std::string& boardId, double score) {
    return async.Run<ScoreEntry>([s = store, boardId, score]() -> Outcome<ScoreEntry> {
        using O = Outcome<ScoreEntry>;
        std::lock_guard lock(s->mutex);
        if (!s->signedIn) return O::Fail("NotSignedInError", "sign in first");
        if (!KnownBoard(boardId)) return O::Fail("LeaderboardNotFoundError", "no board " + boardId);
        std::string error;
        if (!ValidateScore(score, error)) return O::Fail("InvalidScoreError", error);
        ScoreEntry entry = s->db->InTransaction([&] {
            Statement(*s->db, sqlite::board::KEEP_BEST)
                .Bind(1, boardId)
                .Bind(2, s->playerId)
                .Bind(3, score)
                .Bind(4, NowMicros())
                .Step();
            // Reads the row back inside the same transaction, so the entry returned shows the
            // stored score, which need not be the one just submitted. The join finds the player
            // row that sign-in made sure of.
            Statement mine(*s->db,
                           "SELECT s.score, p.name FROM scores s JOIN players p ON p.id ="
                           " s.player_id WHERE s.board=? AND s.player_id=?");
            mine.Bind(1, boardId).Bind(2, s->playerId);
            ScoreEntry best;
            if (mine.Step()) {
                best.score = mine.Real(0);
                best.name = mine.Text(1);
            }
            best.playerId = s->playerId;
            return best;
        });
        return O::Ok(std::move(entry));
    });
}

Task<ScoresPage> LocalBackend::GetScores(const std::string& boardId, int limit) {
    return async.Run<ScoresPage>([s = store, boardId, limit]() -> Outcome<ScoresPage> {
        using O = Outcome<ScoresPage>;
        std::lock_guard lock(s->mutex);
        if (!s->signedIn) return O::Fail("NotSignedInError", "sign in first");
        if (!KnownBoard(boardId)) return O::Fail("LeaderboardNotFoundError", "no board " + boardId);
        // A limit out of range is refused, not clamped.
        if (limit < MIN_LIMIT || limit > MAX_LIMIT) {
            return O::Fail("InvalidLimitError", "limit must be from 1 to 100");
        }
        Statement top(*s->db, sqlite::board::TOP);
        top.Bind(1, boardId).Bind(2, limit);
        ScoresPage page;
        while (top.Step()) {
            // The rank is the row's position in the query's order: the first row sees an empty
            // list and gets 0 + 1 = 1. Equal scores still get different ranks.
            page.results.push_back(
                {static_cast<int>(page.results.size()) + 1, top.Text(0), top.Text(1), top.Real(2)});
        }
        return O::Ok(std::move(page));
    });
}

Task<ConfigValues> LocalBackend::FetchConfig(const ConfigRequest&) {
    // The job captures a copy of the path and nothing of the backend, so it needs neither
    // Initialize nor the mutex.
    return async.Run<ConfigValues>([file = configFile]() -> Outcome<ConfigValues> {
        using O = Outcome<ConfigValues>;
        std::error_code ec;
        const auto size = std::filesystem::file_size(file, ec);
        if (ec) return O::Fail("ConfigUnavailableError", "cannot read " + file.string());
        // Checked before reading, so an oversized file is never loaded into memory; exactly
        // 1048576 bytes is still accepted.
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
