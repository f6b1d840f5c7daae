/*
 * Exercises two static pools: CollectionPool, whose list cells come in handles that release them,
 * and ObjectPool, which hands out raw pointers and takes them back through Recycle. The
 * single-threaded tests compare free and tracked counts after each step; the threaded ones let
 * four threads share a pool and count conflicts in atomics, which are read after the join. Pool
 * state belongs to the element type and outlives a test, so the exact counts rely on each test
 * bringing a type of its own.
 */
#include "geometry/CommonTool/CollectionPool.hpp"
#include "geometry/CommonTool/ObjectPool.hpp"
#include "geometry/FaceF.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace Net3dBool::CommonTool {
namespace {

// Each test type has a pool of its own, so the tests do not see each other's objects.
template <int Tag>
struct Item {
    // Comes first in the aggregate, so Item<1>{0, 1} below means no disposals and a value of 1.
    int disposals = 0;
    int value = 0;
    void Dispose() { ++disposals; }
};

// Returns itself to its pool on release, as faces do.
struct SelfReturning {
    int disposals = 0;
    void Dispose() {
        // Counted before the object goes back, because once recycled it may be handed to another
        // user.
        ++disposals;
        ObjectPool<SelfReturning>::Recycle(this);
    }
};

TEST(CollectionPool, CellsAreReusedAndReleasedOnce) {
    using Cell = CollectionPool<Item<0>*>::ListCell;
    // Item<0> is used by this test alone, so Create has to make a new cell and its release adds
    // one to this count; a cell taken from the free list would only bring the count back.
    const auto freeBefore = CollectionPool<Item<0>*>::FreeCount();
    Cell* raw = nullptr;
    {
        auto cell = Cell::Create(3);
        EXPECT_EQ(cell->Count(), 3u);
        // Kept only to compare addresses at the end; it is not dereferenced.
        raw = cell.get();
        cell->Dispose();
        // The handle still points at the cell, which already reads as empty: the body is cleared
        // by the release, not by the next Create.
        EXPECT_EQ(cell->Count(), 0u);
        EXPECT_EQ((CollectionPool<Item<0>*>::FreeCount()), freeBefore + 1);
    }  // the handle releases it again: harmless
    // A second release must not list the cell twice, or two later Create calls would hand the same
    // cell to two users.
    EXPECT_EQ((CollectionPool<Item<0>*>::FreeCount()), freeBefore + 1);
    auto again = Cell::Create();
    EXPECT_EQ(again.get(), raw);
    EXPECT_EQ(again->Count(), 0u);
}

TEST(CollectionPool, ListOperationsActOnTheBody) {
    const int source[] = {4, 5, 6};
    auto cell = CollectionPool<int>::ListCell::Create(source);
    // The list goes from 4, 5, 6 to 3, 4, 5, 6, 7; removing the value 5 and then index 0 leaves 4,
    // 6, 7.
    cell->Insert(0, 3);
    cell->Add(7);
    EXPECT_TRUE(cell->Remove(5));
    EXPECT_FALSE(cell->Remove(42));
    cell->RemoveAt(0);
    std::vector<int>& body = *cell;
    EXPECT_EQ(body, (std::vector<int>{4, 6, 7}));
    EXPECT_EQ(cell->IndexOf(7), 2);
    EXPECT_EQ(cell->IndexOf(5), -1);
    // -6 is not in the list, but the comparer matches it with 6, whichever of the two arguments is
    // the element.
    EXPECT_TRUE(cell->Contains(-6, [](int a, int b) { return a == -b; }));
    int copy[5] = {};
    // Writes from index 1 of the target on: copy becomes 0, 4, 6, 7, 0, and 4 + 6 + 7 = 17.
    cell->CopyTo(copy, 1);
    EXPECT_EQ(copy[1] + copy[2] + copy[3], 17);
    // Count first, then the fill value: two nines, not a list holding 2 and 9.
    auto filled = CollectionPool<int>::ListCell::Create(2, 9);
    EXPECT_EQ(filled->Body(), (std::vector<int>{9, 9}));
}

TEST(ObjectPool, CreatesRecyclesAndTracks) {
    using Pool = ObjectPool<Item<1>>;
    Item<1>* none = nullptr;
    // GetInstance takes no factory, so with nothing free it reports false instead of making an
    // object.
    EXPECT_FALSE(Pool::GetInstance(none));
    // The first callable initialises a reused object, the second makes a new one. Nothing is free
    // yet, so only the factory runs and value stays 1.
    Item<1>* tracked = Pool::Create([](Item<1>& item) { item.value = 2; },
                                    [] { return std::make_unique<Item<1>>(Item<1>{0, 1}); });
    // Without an initialiser the object is handed out untracked, which keeps TrackedCount at 1
    // below.
    Item<1>* loose = Pool::Create([] { return std::make_unique<Item<1>>(); });
    EXPECT_EQ(tracked->value, 1);
    EXPECT_EQ(Pool::TrackedCount(), 1u);
    Pool::Recycle(tracked);
    Pool::Recycle(tracked);
    EXPECT_EQ(Pool::FreeCount(), 1u);
    EXPECT_EQ(Pool::Create([](Item<1>& item) { item.value = 2; }, [] { return std::make_unique<Item<1>>(); }),
              tracked);
    EXPECT_EQ(tracked->value, 2);  // re-initialised, not made again
    Item<1> foreign;
    Pool::Recycle(&foreign);  // never handed out by the pool
    // The tracked object is in use again and the foreign one was refused; a stack object let in
    // here would dangle after the test.
    EXPECT_EQ(Pool::FreeCount(), 0u);
    // Untracked but still accepted, since it was this pool that handed it out.
    Pool::Recycle(loose);
    EXPECT_EQ(Pool::FreeCount(), 1u);
}

TEST(ObjectPool, RecycleAllFreesEveryTrackedObjectExactlyOnce) {
    using Pool = ObjectPool<SelfReturning>;
    std::vector<SelfReturning*> items;
    for (int k = 0; k < 3; ++k) items.push_back(Pool::Create([](SelfReturning&) {}, [] { return std::make_unique<SelfReturning>(); }));
    items[0]->Dispose();  // already back in the pool
    Pool::RecycleAll();
    EXPECT_EQ(Pool::FreeCount(), 3u);
    std::set<SelfReturning*> handedOut;
    // Draining the pool shows three different free objects; one listed twice would fail the
    // insert.
    SelfReturning* item = nullptr;
    while (Pool::GetInstance(item)) EXPECT_TRUE(handedOut.insert(item).second);
    EXPECT_EQ(handedOut, std::set<SelfReturning*>(items.begin(), items.end()));
    // Once by hand and once by RecycleAll, which disposes tracked objects even when they are
    // already free.
    EXPECT_EQ(items[0]->disposals, 2);
    EXPECT_EQ(items[1]->disposals, 1);

    // Clear releases them too but stops tracking them; being self-returning, they are free.
    Pool::Clear();
    EXPECT_EQ(Pool::TrackedCount(), 0u);
    // The loop above had taken all three out, so they are free again only through their own
    // Dispose during Clear.
    EXPECT_EQ(Pool::FreeCount(), 3u);
    EXPECT_EQ(items[2]->disposals, 2);
}

// Several threads take and return objects as fast as they can; an object held by two users at
// once shows up as a holder flag that is already set.
TEST(PoolsUnderThreads, EveryObjectIsHandedToOneUserAtATime) {
    struct Shared {
        // Atomic, so that the check for a double hand-out is not itself a data race.
        std::atomic<bool> held{false};
        void Dispose() {}
    };
    using Pool = ObjectPool<Shared>;
    using Cell = CollectionPool<int>::ListCell;
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    std::atomic<int> doubleHandOuts{0};
    std::atomic<int> damagedLists{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                Shared* items[3];
                for (auto*& item : items) {
                    item = Pool::Create([](Shared&) {}, [] { return std::make_unique<Shared>(); });
                    // Exchange sets the flag and reads its old value in one step; a separate load
                    // and store could let two holders both see false.
                    if (item->held.exchange(true)) ++doubleHandOuts;
                }
                auto cell = Cell::Create(4, t);
                cell->Add(round);
                // Four copies of the thread number and then the round make five elements; anything
                // else means that two threads wrote to one body.
                if ((*cell)[0] != t || (*cell)[3] != t || (*cell)[4] != round || cell->Count() != 5) ++damagedLists;
                for (auto* item : items) {
                    // Cleared before the object goes back: in the other order the next user could
                    // find the flag still set and count a false conflict.
                    item->held = false;
                    Pool::Recycle(item);
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(doubleHandOuts.load(), 0);
    EXPECT_EQ(damagedLists.load(), 0);
    // Every object made is free again, once.
    EXPECT_EQ(Pool::FreeCount(), Pool::TrackedCount());
    // At most 3 * 4 = 12 objects are out at once, so a thirteenth would mean that Create passed
    // over a free one.
    EXPECT_LE(Pool::TrackedCount(), static_cast<std::size_t>(3 * kThreads));
}

TEST(PoolsUnderThreads, FacesKeepTheirOwnCorners) {
    using engine::Vector3;
    constexpr int kThreads = 4;
    std::atomic<int> wrongCorners{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // The thread number sits in a.x and b.y, so a face shared by two threads, or reused
            // without InitMember, shows a foreign value there.
            const Vector3 a(static_cast<float>(t), 0, 0), b(0, static_cast<float>(t), 1), c(0, 0, 2);
            for (int round = 0; round < 5000; ++round) {
                FaceF* face = ObjectPool<FaceF>::Create([&](FaceF& f) { f.InitMember(a, b, c); },
                                                        [&] { return std::make_unique<FaceF>(a, b, c); });
                const auto& v = face->Vertices();
                if (v.size() != 3 || v[0].x != a.x || v[1].y != b.y || v[2].z != c.z) ++wrongCorners;
                face->Dispose();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrongCorners.load(), 0);
}

}  // namespace
}  // namespace Net3dBool::CommonTool
