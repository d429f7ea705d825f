// Resource blocks: what opening checks, and the registry's sharing of Resources by data file
// and header offset, their release, and lookups racing the last release.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Gfx/Resource/Resource.h"
#include "Gfx/Resource/ResourceFile.h"
#include "Win/DataFile/Manager.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"

namespace Ostrel {
namespace {

namespace fs = std::filesystem;

// Gives the message of the standard exception the action throws. When nothing is thrown it returns
// a marker text, so a missing error shows up as a readable mismatch in the comparison.
std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no exception)";
}

// One model over a one-triangle mesh in one material, two rigs and three animations.
std::vector<std::uint8_t> SampleBlock()
{
    tools::MeshInput triangle;
    triangle.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    triangle.indices = {0, 1, 2};
    tools::ResourceWriter writer;
    const tools::MeshRecordBytes mesh = tools::WriteMesh(triangle);
    // Material, rig and animation bodies are just filler. Opening a block checks where records
    // lie, not what a rig or animation holds, so this is enough for the tests here.
    writer.AddMaterial(std::vector<std::uint8_t>(40, 0));
    writer.AddRig("Body", std::vector<std::uint8_t>(16, 1));
    writer.AddRig("Tail", std::vector<std::uint8_t>(16, 2));
    writer.AddAnimation("Idle", std::vector<std::uint8_t>(8, 3));
    writer.AddAnimation("Walk", std::vector<std::uint8_t>(8, 4));
    // Differs from animation 0 only in letter case, which lets a lookup show which of two equal
    // names wins.
    writer.AddAnimation("idle", std::vector<std::uint8_t>(8, 5));
    // The model uses rig 1, the mesh index just returned by AddMesh, and material 0 for its single
    // fragment.
    writer.AddModel("Hero", 1, writer.AddMesh(mesh.record), {0});
    return writer.Write();
}

// Copies bytes instead of writing through a cast pointer, so the offset needs no alignment. The
// caller must keep all four bytes inside the vector.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    std::memcpy(&bytes[at], &value, 4);
}

std::uint32_t Get32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    std::uint32_t value;
    std::memcpy(&value, &bytes[at], 4);
    return value;
}

TEST(ResourceFileTest, ReadsTablesAndNamesInPlace)
{
    const std::vector<std::uint8_t> bytes = SampleBlock();
    // A copy to compare with at the end: opening must leave the caller's bytes as they were.
    const std::vector<std::uint8_t> before = bytes;
    const ResourceFile block = ResourceFile::Open(bytes.data(), bytes.size(), 0, "hero.model");
    EXPECT_EQ(block.ModelCount(), 1u);
    EXPECT_STREQ(block.ModelName(0), "Hero");
    EXPECT_EQ(block.Model(0).rig, 1);
    EXPECT_EQ(block.Model(0).mesh, 0u);
    EXPECT_EQ(block.ModelMaterial(0, 0), 0u);
    EXPECT_STREQ(block.RigName(1), "Tail");
    EXPECT_EQ(block.RigRecord(1) % 4, 0u);
    EXPECT_STREQ(block.AnimationName(2), "idle");
    EXPECT_EQ(block.MeshCount(), 1u);
    EXPECT_EQ(block.MaterialCount(), 1u);
    EXPECT_FALSE(block.ResolvedFlag());
    EXPECT_EQ(bytes, before) << "opening rewrote the block";
}

// Each case damages one field of a valid block and expects the complete message, including the
// numbers in it.
TEST(ResourceFileTest, BadBlocksAreRefusedNamingFileAndFault)
{
    const std::vector<std::uint8_t> good = SampleBlock();
    const std::uint32_t size = std::uint32_t(good.size());
    struct Case {
        std::function<void(std::vector<std::uint8_t>&)> spoil;
        std::string error;
    };
    const std::string file = "Resource file \"bad.model\" ";
    // The header fields used below are the string pool offset at 12, the model count at 16 and
    // model table at 20, the rig table at 32 and rig names at 36, the animation names at 48 and
    // the mesh table at 56. A model entry starts with its rig and mesh indices and keeps the
    // offset of its material indices at 12. Name offsets count from the string pool, so an offset
    // of size minus pool start points exactly at the end of the block.
    const Case cases[] = {
        {[](auto& b) { b.resize(60); },
         "Resource file \"bad.model\" has no room for a 68-byte header at 0 in its 60 bytes"},
        {[](auto& b) { Put32(b, 16, 1000000); }, file + "has a model table of 1000000 entries at " +
                                                     std::to_string(Get32(good, 20)) + " outside its " +
                                                     std::to_string(size) + " bytes"},
        {[](auto& b) { Put32(b, 20, 0); }, file + "has 1 model entries but no table for them"},
        {[](auto& b) { Put32(b, 32, 12); },
         file + "has a rig table of 2 entries at 12 outside its " + std::to_string(size) + " bytes"},
        {[&](auto& b) { Put32(b, Get32(good, 32) + 4, size); },
         file + "has rig record 1 at " + std::to_string(size) + " outside its " + std::to_string(size) + " bytes"},
        {[&](auto& b) { Put32(b, Get32(good, 56), size - 50); }, file + "has mesh record 0 at " +
                                                                     std::to_string(size - 50) + " outside its " +
                                                                     std::to_string(size) + " bytes"},
        {[&](auto& b) { Put32(b, Get32(good, 48) + 8, size - Get32(good, 12)); },
         file + "has a animation name (2) that does not end within its " + std::to_string(size) + " bytes"},
        {[&](auto& b) {
             // The last byte loses its zero and the name is made to start on it: pool start +
             // (size - 1 - pool start) = size - 1. The name begins inside the block but finds no
             // terminator there.
             b.back() = 'x';
             Put32(b, Get32(good, 36), size - 1 - Get32(good, 12));
         },
         file + "has a rig name (0) that does not end within its " + std::to_string(size) + " bytes"},
        {[](auto& b) { Put32(b, 12, 0); },
         file + "has model names but its string pool at 0 is outside its " + std::to_string(size) + " bytes"},
        {[&](auto& b) { Put32(b, Get32(good, 20), 2); }, file + "has model 0 with rig 2 of 2"},
        {[&](auto& b) { Put32(b, Get32(good, 20) + 4, 1); }, file + "has model 0 with mesh 1 of 1"},
        {[&](auto& b) { Put32(b, Get32(good, 20) + 12, size - 2); },
         file + "has model 0 whose 1 material indices at " + std::to_string(size - 2) + " lie outside its " +
             std::to_string(size) + " bytes"},
        {[&](auto& b) { Put32(b, Get32(b, Get32(good, 20) + 12), 1); },
         file + "has model 0 whose fragment 0 names material 1 of 1"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that damage from one does not hide the error of the next.
        std::vector<std::uint8_t> bytes = good;
        c.spoil(bytes);
        EXPECT_EQ(ErrorOf([&] { ResourceFile::Open(bytes.data(), bytes.size(), 0, "bad.model"); }), c.error);
    }
    // Starting at size - 67 leaves 67 bytes, one too few for the header. This shows that the room
    // is measured from the header offset and not from the start of the data.
    EXPECT_EQ(ErrorOf([&] { ResourceFile::Open(good.data(), good.size(), size - 67, "bad.model"); }),
              "Resource file \"bad.model\" has no room for a 68-byte header at " + std::to_string(size - 67) +
                  " in its " + std::to_string(size) + " bytes");
}

// Gives each test a data folder of its own and points the resource path at it. The registry and
// the data file manager are shared by the whole process, so TearDown checks that both are gone
// before the next test starts.
class ResourceTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        m_data = fs::temp_directory_path() / ("resource_test_" + std::to_string(::getpid()));
        fs::create_directories(m_data);
        ::setenv("OSTREL_RESOURCE_PATH", m_data.c_str(), 1);
    }
    void TearDown() override
    {
        // The test body has returned by now and its local references are released, so anything
        // still counted here was leaked.
        EXPECT_EQ(ResourceRegistry::LiveCount(CacheKind::Resource), 0u);
        EXPECT_FALSE(ResourceRegistry::TryGet()) << "the registry outlived its last object";
        EXPECT_FALSE(DataFile::Manager::TryGet()) << "a data file was left open";
        ::unsetenv("OSTREL_RESOURCE_PATH");
        fs::remove_all(m_data);
    }

    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        // The stream is a temporary that closes at the end of the statement, so the bytes are in
        // the file before a test opens it.
        std::ofstream(m_data / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path m_data;
};

TEST_F(ResourceTest, OneResourcePerFileAcrossLetterCase)
{
    Write("Hero.model", SampleBlock());
    Reference<Resource> first = Resource::GetByName("Hero.model");
    Reference<Resource> second = Resource::GetByName("HERO.MODEL");
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(first->referenceCount, 2);
    // Dropping one of the two references must leave the shared object usable through the other.
    first.Reset();
    EXPECT_STREQ(second->GetBlock().ModelName(0), "Hero");
    EXPECT_EQ(ResourceRegistry::LiveCount(CacheKind::Resource), 1u);
}

TEST_F(ResourceTest, EachHeaderOffsetIsItsOwnResource)
{
    std::vector<std::uint8_t> bytes = SampleBlock();
    // Taken before the second block is appended, since the old size is the offset at which that
    // block's header starts.
    const std::uint32_t second = std::uint32_t(bytes.size());
    const std::vector<std::uint8_t> other = SampleBlock();
    bytes.insert(bytes.end(), other.begin(), other.end());
    Write("two.lvl.scene", bytes);
    const DataFile file = DataFile::Open("two.lvl.scene");
    const Reference<Resource> a = Resource::Get(file, 0);
    const Reference<Resource> b = Resource::Get(file, second);
    EXPECT_NE(a.Get(), b.Get());
    // The offset is part of the key: the same file and offset give the same object, while offset 0
    // gives another one.
    EXPECT_EQ(Resource::Get(file, second).Get(), b.Get());
    // The block is used where it lies in the file's data, without a copy.
    EXPECT_EQ(b->GetBlock().Base(), static_cast<const std::uint8_t*>(file.Data()) + second);
    EXPECT_EQ(ResourceRegistry::LiveCount(CacheKind::Resource), 2u);
}

TEST_F(ResourceTest, LastReleaseDestroysTheRegistryAndAFreshOneFollows)
{
    Write("a.model", SampleBlock());
    Reference<Resource> resource = Resource::GetByName("a.model");
    EXPECT_TRUE(ResourceRegistry::TryGet());
    const Resource* before = resource.Get();
    // This was the only reference, so the resource, the registry and the data file manager all go
    // with it. The next lookup has to build them again.
    resource.Reset();
    EXPECT_FALSE(ResourceRegistry::TryGet());
    EXPECT_FALSE(DataFile::Manager::TryGet());
    resource = Resource::GetByName("a.model");
    EXPECT_EQ(ResourceRegistry::LiveCount(CacheKind::Resource), 1u);
    EXPECT_EQ(resource->referenceCount, 1);
    (void)before;
}

TEST_F(ResourceTest, FindAnimationFoldsCaseAndGivesMinusOneWhenMissing)
{
    Write("a.model", SampleBlock());
    // A block without any entries is still valid to open, and a search in it must end with -1.
    tools::ResourceWriter empty;
    Write("empty.model", empty.Write());
    const Reference<Resource> resource = Resource::GetByName("a.model");
    EXPECT_EQ(resource->FindAnimation("Walk"), 1);
    EXPECT_EQ(resource->FindAnimation("WALK"), 1);
    // "Idle" at 0 and "idle" at 2 are equal once case is ignored, and the lower index is returned.
    EXPECT_EQ(resource->FindAnimation("IDLE"), 0) << "the first of equal names";
    EXPECT_EQ(resource->FindAnimation("Run"), -1);
    EXPECT_EQ(Resource::GetByName("empty.model")->FindAnimation("Idle"), -1);
}

TEST_F(ResourceTest, BadBlockIsNotCachedAndMissingFileThrows)
{
    // Shorter than a header, so opening fails after the file has been found. TearDown then shows
    // that the failed attempt left neither a cached object nor an open file.
    Write("short.model", std::vector<std::uint8_t>(20, 0));
    EXPECT_EQ(ErrorOf([] { Resource::GetByName("short.model"); }),
              "Resource file \"short.model\" has no room for a 68-byte header at 0 in its 20 bytes");
    // Only the name and the separator are compared; the reason that follows is left open.
    EXPECT_THAT(ErrorOf([] { Resource::GetByName("missing.model"); }), testing::HasSubstr("missing.model\" - "));
}

// Threads take and drop the same Resource as fast as they can, so lookups keep meeting the
// release that brings the count to zero. A lookup that revived a dying Resource would hand out
// freed memory, which the sanitizers report.
TEST_F(ResourceTest, LookupsRacingTheLastReleaseNeverRevive)
{
    Write("race.model", SampleBlock());
    std::atomic<bool> go{false};
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            // Waiting for the flag lets the threads begin together, which makes their lookups and
            // releases overlap more.
            while (!go.load()) {
            }
            for (int i = 0; i < 400; ++i) {
                // Both references end with each round, so the count can drop to zero again and
                // again. While a is held the object cannot die, so the lookup for b must find the
                // same one.
                Reference<Resource> a = Resource::GetByName("race.model");
                Reference<Resource> b = Resource::GetByName("RACE.model");
                if (a.Get() != b.Get())
                    ++mismatches;
                if (a->FindAnimation("walk") != 1)
                    ++mismatches;
            }
        });
    }
    go = true;
    // Joining first makes the count final and ensures that no thread still holds a reference when
    // TearDown looks at the registry.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
}  // namespace Ostrel
