/*
 * Checks tagged allocation, the raw memory helpers and the search for the file name in a source
 * path. Objects that count themselves show that construction and destruction balance, a throwing
 * constructor tests that its block is returned, and oversized requests must throw. The sanitizer
 * options come first because those requests have to fail inside the allocator without ending the
 * run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "Win/Os/Memory.h"

// Out-of-memory tests need the sanitizer's heap to report failure instead of ending the run.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

extern "C" const char* __tsan_default_options()
{
    return "allocator_may_return_null=1";
}

namespace {

TEST(SourceBaseName, PointsJustAfterTheLastSeparator)
{
    struct Case {
        const char* path;
        std::size_t offset;
    };
    const Case cases[] = {
        {"file.cpp", 0},       {"", 0},           {"a/b/file.cpp", 4},
        {"a\\b\\file.cpp", 4}, {"C:file.cpp", 2}, {"dir\\sub/drive:file.cpp", 14},
        {"dir/", 4},
    };
    // Both sides are const char*, so addresses are compared: the result has to point into the
    // given path, not at a copy.
    for (const Case& c : cases)
        EXPECT_EQ(Ostrel::SourceBaseName(c.path), c.path + c.offset) << c.path;
}

struct Throwing {
    Throwing() { throw 1; }
};

struct Counted {
    static inline int live = 0;
    Counted() { ++live; }
    ~Counted() { --live; }
    std::uint64_t payload[4] = {};
};

TEST(TaggedAllocation, ObjectsArraysAndRawBlocksRoundTrip)
{
    Counted* one = OSTREL_NEW Counted;
    Counted* many = OSTREL_NEW Counted[3];
    EXPECT_EQ(Counted::live, 4);
    delete one;
    delete[] many;
    EXPECT_EQ(Counted::live, 0);

    auto* block = static_cast<unsigned char*>(OSTREL_ALLOC(64));
    // Clearing eight bytes over the fill puts the border between index 7 (0) and index 8 (0xAB).
    Ostrel::FillMemory(block, 0xAB, 64);
    Ostrel::ZeroMemory(block, 8);
    unsigned char copy[64];
    Ostrel::CopyMemory(copy, block, 64);
    EXPECT_EQ(copy[7], 0);
    EXPECT_EQ(copy[8], 0xAB);
    Ostrel::Free(block);
    Ostrel::Free(nullptr);

    // Empty ranges may come with null pointers.
    Ostrel::CopyMemory(nullptr, nullptr, 0);
    Ostrel::ZeroMemory(nullptr, 0);
}

TEST(TaggedAllocation, AConstructorThatThrowsGivesTheBlockBack)
{
    // The sanitizer build reports the block as leaked if the tagged delete is not called.
    EXPECT_THROW(OSTREL_NEW Throwing, int);
}

TEST(TaggedAllocation, ExhaustionThrowsBadAllocInsteadOfReturningNull)
{
    // Reading the size through a volatile keeps the compiler from seeing the constant and judging
    // the request at compile time.
    volatile std::size_t hugeSize = SIZE_MAX / 2;
    const std::size_t huge = hugeSize;
    EXPECT_THROW(Ostrel::TaggedNew(huge, "memory_test.cpp"), std::bad_alloc);
    EXPECT_THROW(OSTREL_NEW char[huge], std::bad_alloc);
}

}  // namespace
