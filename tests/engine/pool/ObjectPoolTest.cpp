/*
 * Checks which items an object pool hands out and which actions it runs on them. `PoolRecord`
 * supplies those actions for a pool of ints, numbering new items and logging calls, so tests can
 * compare returned numbers, idle counts and the journal. Together they cover reuse order, the idle
 * limit, unusable items and double release.
 */
#include "engine/pool/ObjectPool.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

/// Items are numbers handed out by `create` in order; every action is written to a journal.
struct PoolRecord {
    int made = 0;
    // Items listed here fail `isUsable`, which lets a test make one go bad while it is idle.
    std::set<int> dead;
    std::vector<std::string> journal;

    // The lambdas hold `this`, so the record must outlive the pool. The tests declare it first,
    // which destroys it last.
    engine::ObjectPool<int>::Actions Actions() {
        engine::ObjectPool<int>::Actions a;
        // Creation writes no journal line, so a new item shows up only by its "get".
        a.create = [this] { return ++made; };
        a.onGet = [this](int& i) { journal.push_back("get " + std::to_string(i)); };
        a.onRelease = [this](int& i) { journal.push_back("release " + std::to_string(i)); };
        a.onDestroy = [this](int& i) { journal.push_back("destroy " + std::to_string(i)); };
        a.isUsable = [this](const int& i) { return !dead.contains(i); };
        return a;
    }
};

using Lines = std::vector<std::string>;

TEST(ObjectPoolTest, ReusesTheLastReleasedItemAndCreatesOnlyWhenEmpty) {
    PoolRecord r;
    engine::ObjectPool<int> pool(r.Actions(), 5);
    const int a = pool.Get(), b = pool.Get(), c = pool.Get();
    EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{1, 2, 3}));
    // Released as 1 then 3, they return as 3 then 1. The pool is then empty and creates 4.
    pool.Release(a);
    pool.Release(c);
    EXPECT_EQ(pool.Get(), c);
    EXPECT_EQ(pool.Get(), a);
    EXPECT_EQ(pool.Get(), 4);
    EXPECT_EQ(r.made, 4);
}

TEST(ObjectPoolTest, DestroysReleasesPastTheIdleLimitWithoutReleasingThem) {
    struct Case {
        int maxIdle;
        int released;
        int idleAfter;
        Lines tail;  // the journal after the gets
    };
    // With a limit of 2, the third release gets "destroy 3" and no "release 3". A negative limit
    // acts like 0.
    const Case cases[] = {
        {2, 3, 2, {"release 1", "release 2", "destroy 3"}},
        {0, 2, 0, {"destroy 1", "destroy 2"}},
        {-4, 1, 0, {"destroy 1"}},
    };
    for (const Case& c : cases) {
        PoolRecord r;
        engine::ObjectPool<int> pool(r.Actions(), c.maxIdle);
        std::vector<int> items;
        for (int i = 0; i < c.released; ++i) items.push_back(pool.Get());
        r.journal.clear();
        for (int item : items) pool.Release(item);
        EXPECT_EQ(pool.IdleCount(), c.idleAfter) << "limit " << c.maxIdle;
        EXPECT_EQ(r.journal, c.tail) << "limit " << c.maxIdle;
    }
}

TEST(ObjectPoolTest, SkipsIdleItemsThatAreNoLongerUsable) {
    PoolRecord r;
    engine::ObjectPool<int> pool(r.Actions(), 5);
    const int a = pool.Get(), b = pool.Get();
    pool.Release(a);
    pool.Release(b);
    r.dead.insert(b);
    r.journal.clear();
    // Item 2 is on top but dead, so it is dropped without a "destroy" line and item 1 comes next.
    EXPECT_EQ(pool.Get(), a);
    r.dead.insert(a);
    pool.Release(a);
    EXPECT_EQ(pool.Get(), 3);  // the dead item is dropped, never handed out
    EXPECT_EQ(r.journal, (Lines{"get 1", "release 1", "get 3"}));
    EXPECT_EQ(pool.IdleCount(), 0);
}

TEST(ObjectPoolTest, ReleasingAnIdleItemAgainChangesNothing) {
    PoolRecord r;
    engine::ObjectPool<int> pool(r.Actions(), 5);
    const int a = pool.Get();
    pool.Release(a);
    pool.Release(a);
    // The limit of 5 leaves room, so the second release is ignored because the item is already
    // idle.
    EXPECT_EQ(pool.IdleCount(), 1);
    EXPECT_TRUE(pool.IsIdle(a));
    EXPECT_EQ(pool.Get(), a);
    EXPECT_EQ(pool.Get(), 2);  // not `a` a second time: two users would share one item
}

}  // namespace
