/*
 * Exercises a key-value store kept in an SQLite file: what it holds in memory, what reaches the
 * disk, and how it copes with damaged, foreign, locked or interrupted files. Tests usually set
 * values, call Save and then open another store on the same path, because a fresh store shows what
 * the file really holds. Expected values travel as a Contents map, which Put writes and
 * ExpectContents reads back with their types checked. LogCapture collects error lines so that a
 * test can demand exactly one report, or none. The fixture gives each test its own directory,
 * which table-driven tests reset between cases.
 */
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <thread>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "support/PrefsFiles.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Value = std::variant<int, std::string>;
using Contents = std::map<std::string, Value>;
using testsupport::CorruptCopies;
using testsupport::RawDb;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Takes over the global log sink for its lifetime and puts the old one back at the end. The
// installed lambda holds this object's address, so the object must stay in place while the sink is
// active.
class LogCapture {
public:
    LogCapture()
        : previous(Log::SetSink([this](LogLevel level, std::string_view line) {
              if (level == LogLevel::Error) errors.emplace_back(line);
          })) {}
    ~LogCapture() { Log::SetSink(std::move(previous)); }

    // Must stay declared before previous: initialising previous installs the sink, which may
    // append here from that moment on.
    std::vector<std::string> errors;

private:
    Log::Sink previous;
};

std::string RandomBytes(size_t count) {
    // The fixed seed yields the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(1234);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
    return bytes;
}

// Checks that exactly `expected` is stored, with each value's type kept.
void ExpectContents(const PrefsStore& store, const Contents& expected,
                    const std::vector<std::string>& absent = {}) {
    for (const auto& [key, value] : expected) {
        SCOPED_TRACE("key " + key);
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(store.HasKey(key));
        if (const int* number = std::get_if<int>(&value)) {
            // Flipping the lowest bit gives a fallback that differs from the expected number, so a
            // missing value cannot pass: 7 is read with fallback 6, 0 with 1. Unlike adding one,
            // this cannot overflow at INT_MAX.
            EXPECT_EQ(store.GetInt(key, *number ^ 1), *number);
            // Reading a number as text must give the fallback, not a converted "7".
            EXPECT_EQ(store.GetString(key, "fallback"), "fallback");
        } else {
            EXPECT_EQ(store.GetString(key, "fallback"), std::get<std::string>(value));
            // Applies to the text "42" as well: it must not be parsed into a number.
            EXPECT_EQ(store.GetInt(key, -7), -7);
        }
    }
    for (const std::string& key : absent) {
        EXPECT_FALSE(store.HasKey(key)) << key;
        EXPECT_EQ(store.GetInt(key, 99), 99) << key;
    }
}

// Changes the store in memory only; the caller still has to call Save.
void Put(PrefsStore& store, const Contents& contents) {
    for (const auto& [key, value] : contents) {
        if (const int* number = std::get_if<int>(&value)) {
            store.SetInt(key, *number);
        } else {
            store.SetString(key, std::get<std::string>(value));
        }
    }
}

// Tests that meet a held lock wait only briefly for it.
const PrefsStore::Options SHORT_WAIT{50};

class PrefsStoreTest : public testing::Test {
protected:
    void SetUp() override {
        // Process id plus a random number keeps test processes running at the same time out of
        // each other's directories.
        dir = fs::temp_directory_path() / ("prefs-test-" + std::to_string(getpid()) + "-" +
                                           std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path File() const { return dir / "prefs.db"; }

    fs::path dir;
};

TEST_F(PrefsStoreTest, ValuesSurviveReopenOnlyAfterSave) {
    const Contents values = {
        {"volume", 7},
        {"offset", -42},
        {"max", INT_MAX},
        {"min", INT_MIN},
        {"zero", 0},
        {"name", std::string("player one")},
        {"digits", std::string("42")},  // text that looks like a number stays text
        {"empty", std::string()},
        {"greeting", std::string("你好，世界")},
        {"a'; DROP TABLE prefs;--", std::string("still here")},
        {"quote\"d;key", 3},
        {"", 5},
    };
    {
        PrefsStore store(File());
        Put(store, values);
        ExpectContents(store, values);  // reads see writes before any save
        ASSERT_TRUE(store.Save());
        // Made after the save and dropped with the store: the reopened file must still say 7,
        // which shows that closing a store does not save it.
        store.SetInt("volume", 8);
        store.SetString("unsaved", "lost");
    }
    PrefsStore reopened(File());
    ExpectContents(reopened, values, {"unsaved"});
}

// Every case starts from a saved a=1 and b="two", applies one change, and checks the result twice:
// in memory before the save, and from the file after it.
TEST_F(PrefsStoreTest, LaterChangesAndDeletesPersist) {
    struct Case {
        const char* name;
        std::function<void(PrefsStore&)> change;
        Contents expected;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"int becomes text",
         [](PrefsStore& s) { s.SetString("a", "one"); },
         {{"a", std::string("one")}, {"b", std::string("two")}},
         {}},
        {"text becomes int", [](PrefsStore& s) { s.SetInt("b", 2); }, {{"a", 1}, {"b", 2}}, {}},
        {"delete saved key",
         [](PrefsStore& s) { s.DeleteKey("a"); },
         {{"b", std::string("two")}},
         {"a"}},
        {"delete then set again",
         [](PrefsStore& s) {
             // The later set must win over the pending delete, both in memory and in the saved
             // file.
             s.DeleteKey("a");
             s.SetInt("a", 3);
         },
         {{"a", 3}, {"b", std::string("two")}},
         {}},
        {"set then delete unsaved key",
         [](PrefsStore& s) {
             // The key was not in the file yet, so the save has to cope with deleting something
             // that has no row.
             s.SetInt("c", 1);
             s.DeleteKey("c");
         },
         {{"a", 1}, {"b", std::string("two")}},
         {"c"}},
        {"delete missing key",
         [](PrefsStore& s) { s.DeleteKey("nope"); },
         {{"a", 1}, {"b", std::string("two")}},
         {"nope"}},
        {"delete all then set",
         [](PrefsStore& s) {
             // Wipes the saved a and b but must not swallow the c that is set afterwards.
             s.DeleteAll();
             s.SetInt("c", 9);
         },
         {{"c", 9}},
         {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Returns false rather than throwing when there is no file, as in the first case.
        fs::remove(File());
        {
            PrefsStore store(File());
            Put(store, {{"a", 1}, {"b", std::string("two")}});
            ASSERT_TRUE(store.Save());
            c.change(store);
            ExpectContents(store, c.expected, c.absent);
            ASSERT_TRUE(store.Save());
        }
        ExpectContents(PrefsStore(File()), c.expected, c.absent);
    }
}

TEST_F(PrefsStoreTest, SaveWritesOnlyChangedKeys) {
    {
        PrefsStore seed(File());
        Put(seed, {{"a", 1}, {"b", 1}});
        ASSERT_TRUE(seed.Save());
    }
    // Both loaded a=1, b=1; a store that rewrote everything would undo the other's change.
    PrefsStore first(File());
    // Must be opened before first saves; otherwise it would load a=2 and the test would prove
    // nothing about stale values.
    PrefsStore second(File());
    first.SetInt("a", 2);
    second.SetInt("b", 2);
    ASSERT_TRUE(first.Save());
    ASSERT_TRUE(second.Save());
    ExpectContents(PrefsStore(File()), {{"a", 2}, {"b", 2}});
}

// Each case builds a file the store cannot use. Opening it must rename the file, log one error
// naming both paths, and leave a working store under the original name.
TEST_F(PrefsStoreTest, UnreadableFileIsMovedAsideAndReplaced) {
    struct Case {
        const char* name;
        bool strayWal;  // a WAL left next to it must go with it, not into the fresh file
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"random bytes", true, [](const fs::path& f) { WriteBytes(f, RandomBytes(8192)); }},
        {"text", false, [](const fs::path& f) { WriteBytes(f, "volume=7\nname=player\n"); }},
        {"zeroed page", false, [](const fs::path& f) { WriteBytes(f, std::string(4096, '\0')); }},
        {"foreign prefs table", false,
         [](const fs::path& f) { RawDb(f).Exec("CREATE TABLE prefs(id INTEGER, data BLOB)"); }},
        {"prefs table without unique key", false,
         [](const fs::path& f) { RawDb(f).Exec("CREATE TABLE prefs(key TEXT, value)"); }},
        {"truncated store", true,
         [](const fs::path& f) {
             {
                 // The inner scope closes the store before the file is cut. Its 300 values of 200
                 // characters come to about 60000 bytes, so halving the file loses real data and
                 // not just slack.
                 PrefsStore store(f);
                 for (int i = 0; i < 300; ++i) {
                     store.SetString("key" + std::to_string(i), std::string(200, 'x'));
                 }
                 ASSERT_TRUE(store.Save());
             }
             fs::resize_file(f, fs::file_size(f) / 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the copies moved aside by the previous case, so that the count of one below
        // belongs to this case alone.
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(File());
        // Read before the store opens the file, to compare with the moved copy later.
        const std::string original = ReadBytes(File());
        const std::string wal = RandomBytes(100);
        if (c.strayWal) WriteBytes(dir / "prefs.db-wal", wal);

        // Starts after the file is made, so only errors from opening and using the store are
        // counted.
        LogCapture log;
        {
            PrefsStore store(File());
            const std::vector<fs::path> moved = CorruptCopies(dir);
            ASSERT_EQ(moved.size(), 1u);
            const fs::path aside = moved[0];
            ASSERT_EQ(log.errors.size(), 1u);
            EXPECT_NE(log.errors[0].find(File().string()), std::string::npos) << log.errors[0];
            EXPECT_NE(log.errors[0].find(aside.string()), std::string::npos) << log.errors[0];
            EXPECT_EQ(ReadBytes(aside), original) << "moved file must be untouched";
            if (c.strayWal) {
                // Appends to the file name itself, without a separator, because SQLite finds a WAL
                // by the database's name plus "-wal".
                EXPECT_EQ(ReadBytes(fs::path(aside) += "-wal"), wal);
            }

            // What is still readable in the damaged file is carried over, exactly as it was.
            if (std::string_view(c.name) == "truncated store") {
                // Only key0, the first key in text order, is required; which later keys survive
                // depends on where the cut falls.
                ExpectContents(store, {{"key0", std::string(200, 'x')}}, {"volume"});
            } else {
                ExpectContents(store, {}, {"key0", "volume"});
            }
            store.SetInt("volume", 3);
            ASSERT_TRUE(store.Save());
        }
        ExpectContents(PrefsStore(File()), {{"volume", 3}});
        // Still the one error from the first opening: the replacement file must load without
        // complaint.
        EXPECT_EQ(log.errors.size(), 1u);
    }
}

// Files that are odd but readable must be used in place, with no error logged and no copy moved
// aside.
TEST_F(PrefsStoreTest, UsableFilesAreKept) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        Contents expected;
        std::vector<std::string> unreadable;
    };
    const Case cases[] = {
        {"empty file", [](const fs::path& f) { WriteBytes(f, ""); }, {}, {}},
        {"values of other types",
         [](const fs::path& f) {
             RawDb db(f);
             // The value column has no declared type, so SQLite keeps each value as inserted
             // instead of converting it.
             db.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID");
             // Of these rows only 4 and 'fine' are an int or text the store can return.
             // 1099511627776 is 2 to the power 40, too big for a 32-bit int, and must read as
             // absent rather than be cut down.
             db.Exec(
                 "INSERT INTO prefs VALUES('real', 1.5), ('blob', x'00ff'), ('null', NULL),"
                 "('huge', 1099511627776), ('ok', 4), ('text', 'fine')");
         },
         {{"ok", 4}, {"text", std::string("fine")}},
         {"real", "blob", "null", "huge"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(File());
        LogCapture log;
        {
            PrefsStore store(File());
            ExpectContents(store, c.expected, c.unreadable);
            store.SetInt("added", 1);
            ASSERT_TRUE(store.Save());
        }
        Contents after = c.expected;
        after["added"] = 1;
        ExpectContents(PrefsStore(File()), after);
        // The streamed front() is evaluated only when the check fails, which means the list is not
        // empty.
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
        EXPECT_TRUE(CorruptCopies(dir).empty());
    }
}

// A save that fails must leave the file as it was and keep the pending changes, so that a later
// Save succeeds without setting them again.
TEST_F(PrefsStoreTest, FailedSaveKeepsChangesForRetry) {
    struct Case {
        const char* name;
        const char* breakSql;
        const char* repairSql;
    };
    const Case cases[] = {
        {"write lock held elsewhere", "BEGIN IMMEDIATE", "ROLLBACK"},
        // Fails on the second row, after the first was written: the save must roll back whole.
        {"row rejected mid-save",
         "CREATE TRIGGER reject BEFORE INSERT ON prefs WHEN NEW.key = 'b' "
         "BEGIN SELECT RAISE(ABORT, 'rejected'); END",
         "DROP TRIGGER reject"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        PrefsStore store(File());
        store.SetInt("a", 1);
        ASSERT_TRUE(store.Save());

        RawDb other(File());
        // A second connection to the same file, which sets up the obstacle and later removes it.
        other.Exec(c.breakSql);
        store.SetInt("a", 2);
        store.SetString("b", "new");
        LogCapture log;
        EXPECT_FALSE(store.Save());
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find(File().string()), std::string::npos) << log.errors[0];
        // The store still serves the new values although none of them reached the disk.
        ExpectContents(store, {{"a", 2}, {"b", std::string("new")}});
        // Finds a=1 and no b. In the trigger case a=2 had already been written inside the
        // transaction, so this also proves the rollback.
        ExpectContents(PrefsStore(File()), {{"a", 1}}, {"b"});

        other.Exec(c.repairSql);
        EXPECT_TRUE(store.Save());
        ExpectContents(PrefsStore(File()), {{"a", 2}, {"b", std::string("new")}});
        EXPECT_EQ(log.errors.size(), 1u);
    }
}

TEST_F(PrefsStoreTest, LockedFileIsNotMovedAside) {
    {
        PrefsStore seed(File());
        seed.SetInt("kept", 1);
        ASSERT_TRUE(seed.Save());
    }
    LogCapture log;
    // Held by pointer so that the lock can be released in mid-test by destroying the connection.
    auto other = std::make_unique<RawDb>(File());
    // In WAL mode BEGIN EXCLUSIVE alone still lets readers in; the exclusive locking mode shuts
    // them out too, so the store cannot even load.
    other->Exec("PRAGMA locking_mode=EXCLUSIVE");
    other->Exec("BEGIN EXCLUSIVE");
    PrefsStore store(File(), SHORT_WAIT);
    ASSERT_EQ(log.errors.size(), 1u) << "said once";
    EXPECT_NE(log.errors[0].find("will not be saved"), std::string::npos) << log.errors[0];
    EXPECT_TRUE(CorruptCopies(dir).empty());
    EXPECT_FALSE(store.CanSave());
    store.SetInt("added", 2);
    EXPECT_FALSE(store.Save());

    // Still no save once the lock is gone: the game has been playing with values it never
    // read, and writing them would overwrite the player's real ones.
    other.reset();
    store.SetInt("kept", 2);
    EXPECT_FALSE(store.Save());
    // Both refused saves count as failed, the one during the lock and the one after it, yet
    // neither adds a log line.
    EXPECT_EQ(store.Saves().written, 0);
    EXPECT_EQ(store.Saves().failed, 2);
    EXPECT_EQ(log.errors.size(), 1u);
    ExpectContents(PrefsStore(File()), {{"kept", 1}}, {"added"});
}

TEST_F(PrefsStoreTest, MemoryOnlyStoreTouchesNoFile) {
    // An empty path selects a store without a file, whose Save still reports success.
    PrefsStore store({});
    store.SetInt("a", 1);
    EXPECT_TRUE(store.Save());
    ExpectContents(store, {{"a", 1}});
    EXPECT_TRUE(store.File().empty());
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(PrefsStoreTest, CreatesMissingParentDirectories) {
    const fs::path nested = dir / "saves" / "profile 1" / "prefs.db";
    {
        PrefsStore store(nested);
        EXPECT_EQ(store.File(), nested);
        store.SetInt("a", 1);
        ASSERT_TRUE(store.Save());
    }
    ExpectContents(PrefsStore(nested), {{"a", 1}});
}

// Keeps saving three keys that always hold the same number; never returns.
[[noreturn]] void WriteCountersForever(const fs::path& file, int readyFd) {
    PrefsStore store(file);
    bool announced = false;
    // Continues from the number the killed writer of the round before left behind, so the counter
    // grows across rounds.
    for (int next = store.GetInt("counter") + 1;; ++next) {
        store.SetInt("counter", next);
        store.SetInt("mirror", next);
        store.SetString("text", std::to_string(next));
        // A forked child leaves through _exit, which skips the exit handlers and stdio buffers it
        // inherited from the test process.
        if (!store.Save()) _exit(1);
        if (!announced) {
            const char byte = 1;
            if (write(readyFd, &byte, 1) != 1) _exit(2);
            announced = true;
        }
    }
}

// Kills a writer process at a random moment, five times over on the same file, and checks that
// what remains is one complete save.
TEST_F(PrefsStoreTest, KilledWriterLeavesWholeSaves) {
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delayMs(20, 150);
    int last = 0;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            WriteCountersForever(File(), ready[1]);
        }
        // With the parent's copy of the write end closed, a child that dies early ends the pipe:
        // poll wakes, read returns 0 and started is false, without waiting out the 5 seconds.
        close(ready[1]);
        // Wait for the first save, so every round must move the counter on.
        pollfd waitReady{ready[0], POLLIN, 0};
        char byte = 0;
        const bool started = poll(&waitReady, 1, 5000) == 1 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        if (started) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        // Killed and reaped before the assertions, so that a failing one leaves no writer running.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(started) << "writer failed before its first save, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, status " << status;

        PrefsStore store(File());
        const int counter = store.GetInt("counter", -1);
        // All three keys must come from the same save: 41, 41 and "41" is fine, while 42 with a
        // mirror of 41 would be a torn one.
        EXPECT_EQ(store.GetInt("mirror", -1), counter);
        EXPECT_EQ(store.GetString("text"), std::to_string(counter));
        // Holds because the writer starts above the last counter and announces itself only after a
        // completed save.
        EXPECT_GT(counter, last);
        last = counter;
    }
    // Reopening after a kill must count as normal recovery, not as corruption.
    EXPECT_TRUE(CorruptCopies(dir).empty());
}

}  // namespace
}  // namespace engine
