// The store under damage, contention and read-only places: nothing stored is lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "engine/prefs/DirectoryLock.h"
#include "engine/prefs/PrefsStore.h"
#include "support/PrefsFiles.h"
#include "support/SceneTestContext.h"
#include "support/Unprivileged.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testsupport::AsUnprivileged;
using testsupport::CorruptCopies;
using testsupport::RawDb;
using testsupport::ReadBytes;

const std::string NOTES(3000, 'n');  // big enough that saving it needs a new page
// For the case where the lock outlasts the wait, so the test does not sit through the default one.
const PrefsStore::Options SHORT_WAIT{50};

// Joins count bytes into a number, highest byte first: 0x10 0x00 gives 16 * 256 + 0 = 4096. The
// cast to unsigned char keeps bytes from 0x80 up from turning negative. The caller keeps count
// within 4 and the range inside bytes.
unsigned ReadBigEndian(const std::string& bytes, size_t at, size_t count) {
    unsigned value = 0;
    for (size_t i = 0; i < count; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

size_t PageSize(const fs::path& file) {
    // The SQLite header keeps the page size in two bytes at offset 16. 65536 does not fit there,
    // so it is stored as 1.
    const unsigned size = ReadBigEndian(ReadBytes(file), 16, 2);
    return size == 1 ? 65536 : size;
}

// Overwrites one page with junk, the way a bad sector or a stray write would.
void Scribble(const fs::path& file, unsigned page) {
    const size_t size = PageSize(file);
    // Opening for reading as well as writing keeps the rest of the file; writing alone would
    // truncate it.
    std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
    // SQLite numbers pages from 1, so page 3 of a file with 4096-byte pages starts at byte 8192.
    // Page 0 is not valid here.
    io.seekp(static_cast<std::streamoff>((page - 1) * size));
    io << std::string(size, '\xa5');
}

// The first page of the free list: where the next save that needs room writes.
unsigned FreeListPage(const fs::path& file) {
    // The header holds this page number at offset 32, and 0 when no page is free. Scribble needs a
    // real page, which is why MakeProgressFile leaves some free.
    return ReadBigEndian(ReadBytes(file), 32, 4);
}

class PrefsDamageTest : public testing::Test {
protected:
    fs::path File() const { return dir.Path() / "prefs.sqlite3"; }

    // The player's progress, saved and closed; filler rows saved and deleted again, so their
    // pages wait on the free list.
    void MakeProgressFile() {
        PrefsStore store(File());
        store.SetInt("StoneCount", 5000);
        store.SetInt("HighScore", 77);
        for (int i = 0; i < 200; ++i) store.SetString("filler" + std::to_string(i), NOTES);
        // The filler has to reach the file before it is deleted. Without this save, the deletes
        // would have no stored pages to free.
        ASSERT_TRUE(store.Save());
        for (int i = 0; i < 200; ++i) store.DeleteKey("filler" + std::to_string(i));
        ASSERT_TRUE(store.Save());
    }

    int Count(LogLevel level, const std::string& fragment) const {
        return CountIn(log, level, fragment);
    }
    // Static and given its capture, so that a test can also count in a log of its own.
    static int CountIn(const testsupport::LogCapture& lines, LogLevel level,
                       const std::string& fragment) {
        int n = 0;
        for (const auto& line : lines.Lines()) {
            // The condition adds 1 only when both the level and the text match.
            n += line.level == level && line.text.find(fragment) != std::string::npos;
        }
        return n;
    }

    testsupport::TempDir dir;
    testsupport::LogCapture log;
};

TEST_F(PrefsDamageTest, DamagedFileIsMovedAsideAtOpenWithItsReadableValuesKept) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    };
    // Both kinds of damage leave the two progress values readable, so each case expects 2
    // recovered values.
    const Case cases[] = {
        {"free list overwritten", [](const fs::path& f) { Scribble(f, FreeListPage(f)); }},
        {"cut short at a page boundary",
         [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 8 * PageSize(f)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before leaves a moved copy behind, which would break the count of exactly one
        // below.
        fs::remove_all(dir.Path());
        fs::create_directories(dir.Path());
        MakeProgressFile();
        c.damage(File());
        // Taken before the store opens the file, to compare with the copy it moves aside.
        const std::string damaged = ReadBytes(File());
        testsupport::LogCapture caseLog;
        {
            PrefsStore store(File());
            const std::vector<fs::path> aside = CorruptCopies(dir.Path());
            // Must stop here on failure, since the checks below index aside[0].
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(ReadBytes(aside[0]), damaged) << "the moved file is left as found";
            EXPECT_EQ(CountIn(caseLog, LogLevel::Error, aside[0].string()), 1);
            EXPECT_EQ(CountIn(caseLog, LogLevel::Warning,
                              "recovered 2 value(s) from " + aside[0].string()),
                      1);
            EXPECT_EQ(store.GetInt("StoneCount"), 5000);
            EXPECT_EQ(store.GetInt("HighScore"), 77);
            // Needs a new page, so this save would run into the damage if the store were still
            // using the old file.
            store.SetString("Notes", NOTES);
            store.SetInt("StoneCount", 5002);
            EXPECT_TRUE(store.Save());
        }
        // The first store is closed by now, so these values can come only from disk.
        PrefsStore next(File());
        EXPECT_EQ(next.GetInt("StoneCount"), 5002);
        EXPECT_EQ(next.GetInt("HighScore"), 77);
        EXPECT_EQ(next.GetString("Notes"), NOTES);
        EXPECT_EQ(CorruptCopies(dir.Path()).size(), 1u) << "the fresh file is sound";
    }
}

TEST_F(PrefsDamageTest, DamageMetWhileSavingMovesTheFileAsideAndSavesEverythingHeld) {
    MakeProgressFile();
    PrefsStore store(File());
    ASSERT_EQ(store.GetInt("StoneCount"), 5000);
    // The damage comes after the open, which would otherwise have found it and moved the file
    // aside, as in the test above.
    Scribble(File(), FreeListPage(File()));
    RawDb(File()).Exec("PRAGMA user_version = 1");  // another writer: the store reads afresh

    store.SetInt("StoneCount", 5100);
    // The value that needs a page from the free list, and so makes the save meet the junk.
    store.SetString("Notes", NOTES);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(CorruptCopies(dir.Path()).size(), 1u);
    // The save still reports success, because everything held in memory went into a new file.
    EXPECT_EQ(Count(LogLevel::Error, "saving the current values into a fresh store"), 1);
    store.SetInt("HighScore", 80);
    EXPECT_TRUE(store.Save()) << "later saves go to the fresh file";

    PrefsStore next(File());
    EXPECT_EQ(next.GetInt("StoneCount"), 5100);
    EXPECT_EQ(next.GetInt("HighScore"), 80);
    EXPECT_EQ(next.GetString("Notes"), NOTES);
    EXPECT_EQ(CorruptCopies(dir.Path()).size(), 1u);
}

// Another program holds the file with an exclusive lock until `release` is set.
std::thread HoldLock(const fs::path& file, std::promise<void>& held, std::future<void> release) {
    // The future is moved in because it cannot be copied. The promise is held by reference, so it
    // must outlive the thread; callers join before it goes out of scope.
    return std::thread([file, &held, release = std::move(release)]() mutable {
        RawDb other(file);
        other.Exec("PRAGMA locking_mode=EXCLUSIVE");
        // Takes the lock at once; a plain BEGIN would wait for the first read or write.
        other.Exec("BEGIN EXCLUSIVE");
        // Signals only once the lock is held. Callers wait for this, so the store they open is
        // sure to meet it.
        held.set_value();
        release.wait();
    });
}

TEST_F(PrefsDamageTest, LockAtStartIsWaitedForAndNeverLeadsToOverwrites) {
    MakeProgressFile();
    {
        SCOPED_TRACE("released within the wait");
        std::promise<void> held, release;
        std::thread holder = HoldLock(File(), held, release.get_future());
        held.get_future().wait();
        // A second thread has to let go, because this one is blocked in the store's constructor.
        // The default wait must be longer than these 100 ms.
        std::thread releaser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            release.set_value();
        });
        PrefsStore store(File());
        releaser.join();
        holder.join();
        EXPECT_TRUE(store.CanSave());
        EXPECT_EQ(store.GetInt("StoneCount"), 5000);
    }
    {
        SCOPED_TRACE("held past the wait");
        std::promise<void> held, release;
        std::thread holder = HoldLock(File(), held, release.get_future());
        held.get_future().wait();
        PrefsStore store(File(), SHORT_WAIT);
        // The lock is gone before the saves below, so they are refused because the stored values
        // were never read, not because the file is busy.
        release.set_value();
        holder.join();
        // The run banks two coins on top of what it could not read.
        store.SetInt("StoneCount", store.GetInt("StoneCount") + 2);
        EXPECT_FALSE(store.Save());
        EXPECT_FALSE(store.Save());
        // Two refused saves, one message.
        EXPECT_EQ(Count(LogLevel::Error, "will not be saved"), 1);
    }
    // Had either save gone through, the count made without the stored 5000 would have replaced it.
    EXPECT_EQ(PrefsStore(File()).GetInt("StoneCount"), 5000);
}

TEST_F(PrefsDamageTest, ValuesOfOtherTypesAreNamedOnceAndKeptUntilChanged) {
    {
        RawDb db(File());
        // The value column has no declared type, so SQLite keeps each value in the type it was
        // inserted with.
        db.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID");
        db.Exec(
            "INSERT INTO prefs VALUES('HighScore', 5000.0), ('StoneCount', '5000'),"
            "('FizzelCount', 4294967298), ('GlacinoCount', 2)");
    }
    {
        PrefsStore store(File());
        for (int read = 0; read < 3; ++read) {
            EXPECT_EQ(store.GetInt("HighScore"), 0);
            EXPECT_EQ(store.GetInt("StoneCount"), 0);
            // 4294967298 is 2^32 + 2. Cut down to 32 bits it would read as 2, so getting the
            // default 1 shows that it was refused.
            EXPECT_EQ(store.GetInt("FizzelCount", 1), 1);
        }
        for (const char* key : {"HighScore", "StoneCount", "FizzelCount"}) {
            // Each key was read three times but is named in one warning.
            EXPECT_EQ(Count(LogLevel::Warning, std::string("\"") + key + "\""), 1) << key;
        }
        // Saving another key must not write the defaults handed out above over the values that
        // could not be read as integers.
        store.SetInt("GlacinoCount", 3);
        ASSERT_TRUE(store.Save());
        PrefsStore reread(File());
        EXPECT_EQ(reread.GetString("StoneCount"), "5000") << "kept while nobody changed it";
        store.SetInt("HighScore", 10);  // the player's own change
        ASSERT_TRUE(store.Save());
    }
    PrefsStore after(File());
    EXPECT_EQ(after.GetInt("HighScore"), 10);
    EXPECT_EQ(after.GetInt("GlacinoCount"), 3);
    EXPECT_EQ(after.GetString("StoneCount"), "5000");
}

TEST_F(PrefsDamageTest, ReadOnlyPlacesAreReadAndNeverWritten) {
    struct Case {
        const char* name;
        fs::perms dirPerms;
        fs::perms filePerms;
    };
    using P = fs::perms;
    // The folder can be listed and entered, but no file can be created in it, which rules out
    // SQLite's journal and sidecar files.
    const P rx = P::owner_read | P::owner_exec | P::group_read | P::group_exec | P::others_read |
                 P::others_exec;
    const P r = P::owner_read | P::group_read | P::others_read;
    const Case cases[] = {
        {"read-only file", P::all, r},
        {"read-only folder", rx, P::all & ~(P::owner_exec | P::group_exec | P::others_exec)},
        {"both", rx, r},
    };
    MakeProgressFile();
    const std::string original = ReadBytes(File());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sidecars an earlier case left would make the folder writable where it matters.
        for (const char* suffix : {"-wal", "-shm"}) fs::remove(fs::path(File()) += suffix);
        fs::permissions(dir.Path(), c.dirPerms);
        fs::permissions(File(), c.filePerms);
        // Each broken expectation adds a phrase to the returned text, so the check outside shows
        // what went wrong for the named case.
        const std::string problems = AsUnprivileged([&] {
            std::string found;
            testsupport::LogCapture childLog;
            PrefsStore store(File());
            if (store.GetInt("StoneCount") != 5000) found += " stones not read;";
            if (store.CanSave()) found += " claims it can save;";
            store.SetInt("StoneCount", 1);
            // The second Save runs only if the first returns false, which is the expected path.
            // Both are then refused, and the count below wants one message for the two.
            if (store.Save() || store.Save()) found += " a save claimed success;";
            int said = 0;
            for (const auto& line : childLog.Lines()) {
                said += line.text.find("will not be saved") != std::string::npos;
            }
            if (said != 1) found += " said " + std::to_string(said) + " times;";
            return found;
        });
        // Write access comes back before the next case, which has to remove sidecars from this
        // folder.
        fs::permissions(dir.Path(), P::all);
        EXPECT_EQ(problems, "");
        EXPECT_EQ(ReadBytes(File()), original);
        EXPECT_TRUE(CorruptCopies(dir.Path()).empty());
    }
}

TEST_F(PrefsDamageTest, OneGameAtATimeHoldsTheDataFolder) {
    const fs::path folder = dir.Path() / "profile";
    {
        DirectoryLock first(folder);
        ASSERT_EQ(first.GetState(), DirectoryLock::State::Held) << first.Error();
        // Even inside one process, a second lock on the same folder is refused.
        DirectoryLock second(folder);
        EXPECT_EQ(second.GetState(), DirectoryLock::State::InUse);
    }
    // The temporary lock is destroyed at the end of this statement, so the folder is free again
    // for the child below.
    EXPECT_EQ(DirectoryLock(folder).GetState(), DirectoryLock::State::Held) << "released";

    // A game killed while it holds the folder leaves no stale lock behind.
    int ready[2];
    // The child reports through this pipe once it has tried for the lock. Without it, the parent
    // could look at the folder too early.
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        DirectoryLock held(folder);
        const char byte = held.GetState() == DirectoryLock::State::Held ? 1 : 0;
        if (write(ready[1], &byte, 1) != 1) _exit(2);
        // Keeps the lock until the signal arrives. Using _exit means the child never returns into
        // the test run it was forked from.
        pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, 1);
    EXPECT_EQ(DirectoryLock(folder).GetState(), DirectoryLock::State::InUse);
    // SIGKILL cannot be caught, so the child's lock object gets no chance to clean up. Waiting for
    // the child makes sure it is gone before the folder is tried again.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(DirectoryLock(folder).GetState(), DirectoryLock::State::Held);
}

}  // namespace
}  // namespace engine
