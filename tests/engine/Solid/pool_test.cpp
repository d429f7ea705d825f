/*
 * Checks the order in which a fixed-size pool hands out and takes back nodes, and what a repeated
 * Init and a Destroy leave behind.
 */
#include <gtest/gtest.h>

#include "Ostrel/core/Pool.h"

namespace {

struct Node {
    int value;
};

TEST(Pool, TakesFromTheHeadAndReturnsToTheTail)
{
    Ostrel::Pool<Node> pool;
    pool.Init(3);
    EXPECT_EQ(pool.Count(), 3u);
    Node* a = pool.Take();
    Node* b = pool.Take();
    EXPECT_EQ(pool.IndexOf(a), 0u);
    EXPECT_EQ(pool.IndexOf(b), 1u);
    EXPECT_EQ(pool.FreeCount(), 1u);
    // Node 2 is still free, so a queues behind it: the next takes give 2, then 0, then null.
    pool.Free(a);
    Node* c = pool.Take();
    EXPECT_EQ(pool.IndexOf(c), 2u) << "a freed node waits behind the ones never taken";
    EXPECT_EQ(pool.Take(), a);
    EXPECT_EQ(pool.Take(), nullptr) << "the pool never grows";
    EXPECT_TRUE(pool.Owns(b));
    Node outside;
    EXPECT_FALSE(pool.Owns(&outside));

    // All three nodes are out at this point; Init makes them free again.
    pool.Init(3);
    EXPECT_EQ(pool.FreeCount(), 3u);
    EXPECT_TRUE(pool.Owns(b)) << "the same count keeps the array";
    pool.Destroy();
    EXPECT_EQ(pool.Count(), 0u);
    EXPECT_EQ(pool.Take(), nullptr);
}

}  // namespace
