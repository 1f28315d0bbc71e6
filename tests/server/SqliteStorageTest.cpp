// The server's store on disk: tokens that expire, files that vanish or refuse writes, and
// reads on many threads beside the writer.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "server/SqliteStorage.h"
#include "support/PrefsFiles.h"
#include "support/SceneTestContext.h"
#include "support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;
using cloudserver::SqliteStorage;
using cloudserver::StorageError;
using testsupport::RawDb;

constexpr std::int64_t DAY = 24 * 60 * 60;
constexpr std::int64_t START = 1'800'000'000;

// Reads through its own connection, so it sees what is committed and not what the store holds in
// memory. Gives the first column of the first row, or -1 when the query fails or finds no row. The
// statement is finalized before the close, which SQLite refuses while one is open.
std::int64_t QueryInt(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.string().c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    std::int64_t value = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        value = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

class SqliteStorageTest : public ::testing::Test {
protected:
    std::unique_ptr<SqliteStorage> Open(int tokenDays = 90) {
        cloudserver::SqliteStorageOptions options;
        options.tokenIdleDays = tokenDays;
        // This clock points back into the fixture, so a store must be gone before the fixture is;
        // the tests hold theirs in locals.
        options.now = [this] { return now.load(); };
        return std::make_unique<SqliteStorage>(File().string(), options);
    }
    fs::path File() const { return dir.Path() / "cloud.db"; }
    std::int64_t LastSeen(const std::string& tokenHash) const {
        return QueryInt(File(),
                        "SELECT last_seen FROM players WHERE token_hash='" + tokenHash + "'");
    }
    // Runs `call`, which must throw StorageError; returns what it said.
    template <class Fn>
    static std::string Refusal(Fn&& call) {
        try {
            call();
        } catch (const StorageError& e) {
            return e.what();
        }
        ADD_FAILURE() << "no StorageError";
        return "";
    }

    testsupport::TempDir dir;
    // Moves only when a test changes it, so months pass without waiting. Atomic because several
    // threads may use the store, and so the clock, at once.
    std::atomic<std::int64_t> now{START};
};

TEST_F(SqliteStorageTest, TokensExpireAfterALongIdleTimeAndUseKeepsThemLive) {
    auto storage = Open();
    const std::string id = storage->CreatePlayer("hash-a");
    EXPECT_EQ(storage->PlayerOf("hash-a"), id);
    EXPECT_EQ(storage->PlayerOf("hash-unknown"), std::nullopt);

    now += 3600;
    EXPECT_EQ(storage->PlayerOf("hash-a"), id);
    EXPECT_EQ(LastSeen("hash-a"), START) << "a use within a day writes nothing";

    now = START + 89 * DAY;
    EXPECT_EQ(storage->PlayerOf("hash-a"), id);
    EXPECT_EQ(LastSeen("hash-a"), START + 89 * DAY) << "a use after a day is recorded";
    now += 89 * DAY;
    ASSERT_TRUE(storage->SubmitScore("hash-a", "HighScore", 40));
    now += 2 * DAY;
    // This is day 180. PlayerOf recorded its use on day 89, 91 days ago, so SetName can only
    // succeed because the submission on day 178 moved last_seen.
    EXPECT_TRUE(storage->SetName("hash-a", "Mei")) << "the submission counted as a use";

    // Day 270: even a use recorded on day 180 is 90 days old, and 90 idle days are already too
    // many.
    now += 90 * DAY;
    EXPECT_EQ(storage->PlayerOf("hash-a"), std::nullopt);
    EXPECT_EQ(storage->SetName("hash-a", "Bo"), std::nullopt);
    EXPECT_EQ(storage->SubmitScore("hash-a", "HighScore", 99), std::nullopt);
    const auto top = storage->TopScores("HighScore", 10);
    ASSERT_EQ(top.size(), 1u) << "the expired player's best stays on the board";
    EXPECT_EQ(top[0].name, "Mei");
    EXPECT_EQ(top[0].score, 40);

    // The first store closes before the second opens the same file. Under a limit of 1000 days the
    // token works again, so expiring had not removed the player.
    storage.reset();
    storage = Open(1000);
    EXPECT_EQ(storage->PlayerOf("hash-a"), id) << "the idle time is a setting";
}

TEST_F(SqliteStorageTest, FilesFromBeforeTokensExpiredKeepTheirPlayers) {
    {
        // Closed at the end of the block, before the store opens the file. These tables have no
        // last_seen column, so the store has to bring the file up to date itself.
        RawDb old(File());
        old.Exec(
            "CREATE TABLE players(id INTEGER PRIMARY KEY, token_hash TEXT NOT NULL UNIQUE,"
            " name TEXT NOT NULL DEFAULT '');"
            "CREATE TABLE scores(board TEXT NOT NULL, player_id INTEGER NOT NULL,"
            " score REAL NOT NULL, at INTEGER NOT NULL, PRIMARY KEY(board, player_id));"
            "CREATE INDEX scores_rank ON scores(board, score DESC, at);"
            "INSERT INTO players VALUES(7, 'hash-old', 'Old');"
            "INSERT INTO scores VALUES('HighScore', 7, 120, 3);");
    }
    auto storage = Open();
    EXPECT_EQ(storage->PlayerOf("hash-old"), "7");
    const std::string fresh = storage->CreatePlayer("hash-new");
    // The same 120 as the old row, whose "at" of 3 is the earlier, so the tie goes to Old.
    ASSERT_TRUE(storage->SubmitScore("hash-new", "HighScore", 120));
    const auto top = storage->TopScores("HighScore", 10);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].name, "Old") << "equal scores keep the order they were reached in";
    EXPECT_EQ(top[1].playerId, fresh);
    now += 91 * DAY;
    EXPECT_EQ(storage->PlayerOf("hash-old"), std::nullopt) << "its idle time runs from now";
}

TEST_F(SqliteStorageTest, ASubmissionKeepsTheBestAndReturnsItWithoutARank) {
    auto storage = Open();
    storage->CreatePlayer("hash-a");
    storage->SetName("hash-a", "Ann");
    const auto first = storage->SubmitScore("hash-a", "HighScore", 300);
    // 120.5 is below the stored 300, so what comes back must be the kept best and not the score
    // just sent.
    const auto lower = storage->SubmitScore("hash-a", "HighScore", 120.5);
    ASSERT_TRUE(first && lower);
    EXPECT_EQ(lower->score, 300);
    EXPECT_EQ(lower->name, "Ann");
    EXPECT_EQ(lower->rank, 0) << "not worked out";
    EXPECT_EQ(storage->TopScores("HighScore", 10).at(0).rank, 1);
}

TEST_F(SqliteStorageTest, ADeletedFileIsAFaultAndNothingIsAcceptedInto) {
    auto storage = Open();
    storage->CreatePlayer("hash-a");
    ASSERT_EQ(storage->Fault(), std::nullopt);
    // On POSIX systems a file removed while open goes on working without a name, so SQLite alone
    // could accept writes that vanish on close. The store has to notice the missing path itself.
    fs::remove(File());

    const std::string said = Refusal([&] { storage->SubmitScore("hash-a", "HighScore", 5); });
    EXPECT_NE(said.find("deleted"), std::string::npos) << said;
    EXPECT_EQ(said.find("hash-a"), std::string::npos) << "never a token";
    EXPECT_NE(Refusal([&] { storage->CreatePlayer("hash-b"); }), "");
    const auto fault = storage->Fault();
    ASSERT_TRUE(fault);
    EXPECT_NE(fault->find("deleted"), std::string::npos) << *fault;
    EXPECT_NE(Refusal([&] { storage->TopScores("HighScore", 10); }), "");
    EXPECT_NE(Refusal([&] { storage->PlayerOf("hash-a"); }), "");
    EXPECT_FALSE(fs::exists(File())) << "not made again, empty";
}

TEST_F(SqliteStorageTest, AReplacedFileIsAFault) {
    auto storage = Open();
    storage->CreatePlayer("hash-a");
    const fs::path other = dir.Path() / "other.db";
    // The temporary RawDb closes at the end of this statement, so the rename moves a finished
    // database. File() then exists but is not the file the store opened, so a check for existence
    // alone would not find the swap.
    RawDb(other).Exec("CREATE TABLE t(x)");
    fs::rename(other, File());

    const std::string said = Refusal([&] { storage->SetName("hash-a", "Ann"); });
    EXPECT_NE(said.find("replaced"), std::string::npos) << said;
    ASSERT_TRUE(storage->Fault());
    EXPECT_NE(storage->Fault()->find("replaced"), std::string::npos);
}

TEST_F(SqliteStorageTest, AFailedWriteIsTheFaultUntilAWriteSucceeds) {
    auto storage = Open();
    storage->CreatePlayer("hash-a");
    RawDb other(File());
    // Makes every insert into scores fail with a text the test can look for, while reads and
    // writes to other tables work as before.
    other.Exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON scores BEGIN SELECT RAISE(ABORT, 'disk on "
        "fire'); END");

    const std::string said = Refusal([&] { storage->SubmitScore("hash-a", "HighScore", 5); });
    EXPECT_NE(said.find("disk on fire"), std::string::npos) << said;
    EXPECT_EQ(said.find("hash-a"), std::string::npos) << "never a token";
    EXPECT_EQ(storage->Fault(), said);
    EXPECT_TRUE(storage->TopScores("HighScore", 10).empty()) << "reads go on";
    EXPECT_EQ(storage->Fault(), said) << "a read does not clear it";

    other.Exec("DROP TRIGGER refuse");
    ASSERT_TRUE(storage->SubmitScore("hash-a", "HighScore", 5));
    EXPECT_EQ(storage->Fault(), std::nullopt);
}

TEST_F(SqliteStorageTest, AFileThatCannotBeWrittenIsRefusedAtStartWithTheReason) {
    using P = fs::perms;
    // A folder without write permission can be entered and read, but no file can be created in it,
    // and SQLite keeps its log beside the database.
    const P rx = P::owner_read | P::owner_exec | P::group_read | P::group_exec | P::others_read |
                 P::others_exec;
    struct Case {
        const char* name;
        P dirPerms, filePerms;
        std::string bytes;  // empty: a sound store
        const char* reason;
    } cases[] = {
        {"read-only file", P::all, P::owner_read | P::group_read | P::others_read, "", "read-only"},
        {"read-only folder", rx, P::all, "", "cannot be written"},
        {"damaged file", P::all, P::all, std::string(8192, 'x'), "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::permissions(dir.Path(), P::all);
        for (const auto& entry : fs::directory_iterator(dir.Path())) fs::remove(entry.path());
        if (c.bytes.empty()) {
            // The store is a temporary, so it is closed again before the bytes are read and the
            // permissions set.
            Open()->CreatePlayer("hash-a");
        } else {
            std::ofstream(File(), std::ios::binary) << c.bytes;
        }
        const std::string before = testsupport::ReadBytes(File());
        fs::permissions(File(), c.filePerms);
        fs::permissions(dir.Path(), c.dirPerms);
        // Root is not held back by permission bits, so the opening runs through AsUnprivileged.
        // The outcome comes back as a string, empty when the store refused with the expected
        // reason, and is checked outside.
        const std::string problems = testsupport::AsUnprivileged([&]() -> std::string {
            try {
                Open();
            } catch (const StorageError& e) {
                const std::string said = e.what();
                if (said.find(c.reason) == std::string::npos) return "said: " + said;
                return "";
            }
            return "opened";
        });
        // Opened up again so that the folder can be emptied for the next case.
        fs::permissions(dir.Path(), P::all);
        EXPECT_EQ(problems, "");
        EXPECT_EQ(testsupport::ReadBytes(File()), before) << "left as it was";
    }
}

TEST_F(SqliteStorageTest, ReadsOnManyThreadsBesideWritesAllAnswer) {
    auto storage = Open();
    for (int i = 0; i < 20; ++i) {
        const std::string token = "hash-" + std::to_string(i);
        storage->CreatePlayer(token);
        storage->SubmitScore(token, "HighScore", i);
    }
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 8; ++t) {
        readers.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i) {
                const auto top = storage->TopScores("HighScore", 10);
                // A full top 10 starting at rank 1 is due whatever the writer has done so far: 20
                // players have scores from the start, and it only raises one of them.
                if (top.size() != 10 || top[0].rank != 1) ++wrong;
                if (!storage->PlayerOf("hash-" + std::to_string(t))) ++wrong;
            }
        });
    }
    // Runs on the test's own thread while the readers read. Each score beats the last, from 100 to
    // 299, so the best at the end is 299.
    for (int i = 0; i < 200; ++i) storage->SubmitScore("hash-0", "HighScore", 100 + i);
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(storage->TopScores("HighScore", 1).at(0).score, 299);
}

// Writes never copy the log into the file themselves; the store does it beside them, so the
// file alone, without its log, soon holds what was written.
TEST_F(SqliteStorageTest, WritesReachTheFileItselfWhileTheStoreRuns) {
    auto storage = Open();
    for (int i = 0; i < 50; ++i) {
        const std::string token = "hash-" + std::to_string(i);
        storage->CreatePlayer(token);
        storage->SubmitScore(token, "HighScore", i);
    }
    const fs::path copy = dir.Path() / "without-log.db";
    std::int64_t rows = 0;
    for (int tries = 0; tries < 200 && rows != 50; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Only the main file is copied, so rows still in the log do not count. A copy that cannot
        // be queried gives -1 and just means another try; 200 waits of 50 ms make about 10 s.
        fs::copy_file(File(), copy, fs::copy_options::overwrite_existing);
        rows = QueryInt(copy, "SELECT count(*) FROM scores");
    }
    EXPECT_EQ(rows, 50);
    EXPECT_FALSE(storage->Fault());
}

}  // namespace
