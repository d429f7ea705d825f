// The cache of baked curve tables: one texture per sample bytes, shared, and cleared on request.

#include <gtest/gtest.h>

#include <vector>

#include "ParticleSystem/BezierTexture/qpBezierTextureCache.h"

namespace {

using namespace Ostrel;

// Each row is 64 samples of two bytes, so 12 rows make 1536 bytes. Values climb by 7 from the seed
// (seed 1 gives 1, 8, 15), and the 24 rows used below stay within 16 bits.
std::vector<std::int16_t> Samples(std::uint32_t rows, std::int16_t seed)
{
    std::vector<std::int16_t> samples(64 * rows);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(seed + i * 7);
    return samples;
}

TEST(BezierTextureCache, OneTexturePerSampleBytes)
{
    qpBezierTextureCache cache;
    const std::vector<std::int16_t> a = Samples(12, 1), sameAsA = Samples(12, 1), b = Samples(24, 5);
    const qpBezierTexture* first = cache.Get(a.data(), a.size() * 2, 64, 12);
    // Equal contents at another address: a hit here means the lookup goes by the bytes, not by the
    // pointer.
    EXPECT_EQ(cache.Get(sameAsA.data(), sameAsA.size() * 2, 64, 12), first);
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_EQ(cache.TotalBytes(), 1536u);
    const qpBezierTexture* second = cache.Get(b.data(), b.size() * 2, 64, 24);
    EXPECT_NE(second, first);
    EXPECT_EQ(cache.Count(), 2u);
    // The second table is 24 × 128 = 3072 bytes, twice the first, so the sum is three times 1536.
    EXPECT_EQ(cache.TotalBytes(), 1536u * 3);
    EXPECT_EQ(second->Width(), 64u);
    EXPECT_EQ(second->Height(), 24u);
    EXPECT_EQ(std::vector<std::int16_t>(second->Samples(), second->Samples() + b.size()), b);
    // The texture keeps its own copy of the samples.
    EXPECT_NE(second->Samples(), b.data());
}

TEST(BezierTextureCache, ClearDropsEveryTexture)
{
    qpBezierTextureCache cache;
    // Clearing a cache that holds nothing has to work too.
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0u);
    const std::vector<std::int16_t> a = Samples(12, 3);
    cache.Get(a.data(), a.size() * 2, 64, 12);
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_EQ(cache.TotalBytes(), 0u);
    // The same bytes must be baked anew after a clear; sample 1 is 3 + 7 = 10.
    const qpBezierTexture* again = cache.Get(a.data(), a.size() * 2, 64, 12);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Samples()[1], a[1]);
    EXPECT_EQ(cache.Count(), 1u);
}

}  // namespace
