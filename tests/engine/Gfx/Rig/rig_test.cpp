// Rigs read in place (bones, parents, bind values, lookup through the name buckets), their
// sharing through the registry, what a rig record must hold, and poses built from bind values.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Gfx/Rig/Pose.h"
#include "Gfx/Rig/Rig.h"
#include "Win/DataFile/Manager.h"
#include "model/ResourceWriter.h"
#include "model/RigWriter.h"
#include "support/data_folder.h"
#include "support/error_text.h"

namespace Ostrel {
namespace {

using testsupport::ErrorOf;

// Four bones, listed with parents before children: Hips is the root, Spine and Tail hang from
// Hips, and Head hangs from Spine. Only Spine has a rotation, a quarter turn about z, which Head
// inherits and Tail does not.
tools::RigInput Chain()
{
    tools::RigInput rig;
    rig.bones = {{"Hips", tools::RigBone::kRoot, {0, 1, 0}},
                 {"Spine", 0, {0, 0.5f, 0}, {0, 0, 0.70710678f, 0.70710678f}},
                 {"Head", 1, {0, 0.25f, 0}},
                 {"Tail", 0, {0, 0, -0.5f}}};
    return rig;
}

// Packs the rigs into one block in the given order, so the position in the vector is the index to
// pass to Rig::Get.
std::vector<std::uint8_t> Block(const std::vector<tools::RigInput>& rigs)
{
    tools::ResourceWriter writer;
    for (std::size_t i = 0; i < rigs.size(); ++i)
        writer.AddRig("rig" + std::to_string(i), tools::WriteRig(rigs[i]));
    return writer.Write();
}

// Writes the first width bytes of the value, which are its low bytes on a little-endian machine.
// This serves both the 2-byte and the 4-byte fields; width must not exceed 4.
void Put(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, std::size_t width)
{
    std::memcpy(&bytes[at], &value, width);
}

std::uint32_t Get32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    std::uint32_t value;
    std::memcpy(&value, &bytes[at], 4);
    return value;
}

// Compares with a tolerance because the rotations come from 0.70710678, a rounded value, and do
// not give exact zeros and ones.
void ExpectNear(const Xfm<3, float>& xfm, const float (&basis)[3][3], const float (&t)[3])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(xfm.basis.m[r][c], basis[r][c], 1e-5f) << "basis " << r << ", " << c;
    EXPECT_NEAR(xfm.t.x, t[0], 1e-5f);
    EXPECT_NEAR(xfm.t.y, t[1], 1e-5f);
    EXPECT_NEAR(xfm.t.z, t[2], 1e-5f);
}

// TearDown runs after the test's own references are gone, so a rig, pose or resource that leaked
// keeps the registry alive and is reported.
class RigTest : public testing::Test {
protected:
    void TearDown() override
    {
        EXPECT_FALSE(ResourceRegistry::TryGet()) << "a resource object was left alive";
        EXPECT_FALSE(DataFile::Manager::TryGet()) << "a data file was left open";
    }

    testsupport::DataFolder m_data{"rig_test"};
};

TEST_F(RigTest, BonesAreReadInPlaceAndFoundByNameInAnyCase)
{
    tools::RigInput crowded = Chain();
    crowded.hashBits = 0;  // one bucket: every lookup walks the whole list
    m_data.Write("hero.model", Block({Chain(), crowded}));
    const Reference<Resource> resource = Resource::GetByName("hero.model");
    // The bucket layout must not change any answer, so both rigs go through the same checks.
    for (int index : {0, 1}) {
        const Reference<Rig> rig = Rig::Get(resource, index);
        ASSERT_EQ(rig->GetBoneCount(), 4u);
        EXPECT_STREQ(rig->GetBoneName(2), "Head");
        EXPECT_EQ(rig->GetRecord().BoneParent(2), 1u);
        EXPECT_EQ(rig->GetRecord().BoneParent(0), RigRecord::kRoot);
        EXPECT_EQ(rig->FindBone("head"), 2);
        EXPECT_EQ(rig->FindBone("TAIL"), 3);
        EXPECT_EQ(rig->FindBone("Hips"), 0);
        EXPECT_EQ(rig->FindBone("Arm"), -1);
        const BoneState spine = rig->GetRecord().BindState(1);
        EXPECT_FLOAT_EQ(spine.position[1], 0.5f);
        EXPECT_FLOAT_EQ(spine.rotation[3], 0.70710678f);
        // Chain gives no scale, so the written bind value has to be 1 on each axis.
        EXPECT_FLOAT_EQ(spine.scale[2], 1.0f);
    }
    // Both temporary references live until the comparison is done, so equal addresses mean one
    // shared rig and not memory used again.
    EXPECT_EQ(Rig::Get(resource, 0).Get(), Rig::Get(resource, 0).Get());
    EXPECT_NE(Rig::Get(resource, 0).Get(), Rig::Get(resource, 1).Get());
}

TEST_F(RigTest, ARigWithoutBonesFindsNothing)
{
    m_data.Write("empty.model", Block({tools::RigInput{}}));
    // The resource reference is a temporary that ends here; the rig has to keep the data it reads
    // alive by itself.
    const Reference<Rig> rig = Rig::Get(Resource::GetByName("empty.model"), 0);
    EXPECT_EQ(rig->GetBoneCount(), 0u);
    EXPECT_EQ(rig->FindBone("Hips"), -1);
    EXPECT_EQ(Pose::Create(rig)->GetBoneCount(), 0u);
}

TEST_F(RigTest, BadRigsAreRefusedNamingRigAndFault)
{
    const std::vector<std::uint8_t> good = Block({Chain()});
    // The header field at 32 leads to the rig table, whose first entry is the offset of rig 0. The
    // bone table and bucket list offsets are stored relative to that record, so its position is
    // added to both.
    const std::uint32_t record = Get32(good, Get32(good, 32));
    const std::uint32_t bones = record + Get32(good, record + 12);
    const std::uint32_t list = record + Get32(good, record + 20);
    const std::string rig = "Rig 0 of \"bad.model\" ";
    struct Case {
        std::function<void(std::vector<std::uint8_t>&)> spoil;
        std::string error;
    };
    // A bone takes 72 bytes, with its name offset first and its 2-byte parent at 8. In the rig
    // record, byte 9 is the number of hash bits, so 31 asks for 2 to the power 31 or 2147483648
    // buckets, and the bone count is at 10. A parent must have a lower index than its child, which
    // rules out cycles: bone 2 may not name itself, nor bone 1 the later bone 3.
    const Case cases[] = {
        {[&](auto& b) { Put(b, bones + 72 * 2 + 8, 2, 2); }, rig + "has bone 2 whose parent 2 does not come before it"},
        {[&](auto& b) { Put(b, bones + 72 * 1 + 8, 3, 2); }, rig + "has bone 1 whose parent 3 does not come before it"},
        {[&](auto& b) { Put(b, record + 10, 0x4000, 2); }, rig + "has its table of 16384 bones outside the block"},
        {[&](auto& b) { Put(b, record + 12, 0, 4); }, rig + "has its table of 4 bones outside the block"},
        {[&](auto& b) { b[record + 9] = 31; }, rig + "has its 2147483648 bucket starts outside the block"},
        {[&](auto& b) { Put(b, list + 2, 4, 2); }, rig + "lists bone 4 of 4 in its buckets"},
        {[&](auto& b) { Put(b, bones + 72 * 3, 0x100000, 4); },
         rig + "has bone 3 whose name does not end within the block"},
        {[&](auto& b) { Put(b, Get32(good, 32), std::uint32_t(good.size()) - 8, 4); },
         rig + "does not fit in the block"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        c.spoil(bytes);
        // Opening the block must still succeed, as it stands outside ErrorOf. These faults lie
        // inside the rig record and are found only when that record is opened.
        const ResourceFile block = ResourceFile::Open(bytes.data(), bytes.size(), 0, "bad.model");
        EXPECT_EQ(ErrorOf([&] { RigRecord::Open(block, 0); }), c.error);
    }
    // The undamaged block is used here, so the index is the only thing wrong: 1 where the file has
    // just rig 0.
    m_data.Write("bad.model", good);
    EXPECT_EQ(ErrorOf([&] { Rig::Get(Resource::GetByName("bad.model"), 1); }),
              "Rig 1 of \"bad.model\" does not exist: the file has 1 rigs");
}

TEST_F(RigTest, PoseComposesBindValuesThroughTheParents)
{
    m_data.Write("hero.model", Block({Chain()}));
    const Reference<Pose> pose = Pose::Create(Rig::Get(Resource::GetByName("hero.model"), 0));
    ASSERT_EQ(pose->GetBoneCount(), 4u);
    // Hips has no parent, so its bind values are the result. Spine adds 0.5 to its y of 1, and
    // Head's 0.25 along y becomes -0.25 along x under Spine's turn.
    ExpectNear(*pose->GetBoneTransform(0), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 0});
    // The spine turns a quarter about z: x goes to y, y to -x.
    ExpectNear(*pose->GetBoneTransform(1), {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}, {0, 1.5f, 0});
    // The head's offset along y is turned with its parent.
    ExpectNear(*pose->GetBoneTransform(2), {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}, {-0.25f, 1.5f, 0});
    // Hangs from Hips and not from Spine, so its offset is added without a turn: (0, 1, 0) + (0,
    // 0, -0.5).
    ExpectNear(*pose->GetBoneTransform(3), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, -0.5f});
}

TEST(BoneLocalTransformTest, ScalesWithinTheToleranceCountAsUniform)
{
    struct Case {
        float scale[3];
        float orientation[4];
        float basis[3][3];
    };
    const float turn = 0.70710678f;  // a quarter turn about z as the scale orientation
    // Differences of up to 0.0009 from the x scale count as uniform and the x scale is used for
    // all axes: 2, 2.0009 and 1.9995 all become 2. A difference of 0.002 is kept.
    const Case cases[] = {
        {{1, 1.0005f, 1}, {0, 0, 0, 1}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {{1, 1.002f, 1}, {0, 0, 0, 1}, {{1, 0, 0}, {0, 1.002f, 0}, {0, 0, 1}}},
        {{2, 2.0009f, 1.9995f}, {0, 0, 0, 1}, {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}},
        // The scale is applied along the orientation's axes: its x scale lands on y.
        {{3, 1, 1}, {0, 0, turn, turn}, {{1, 0, 0}, {0, 3, 0}, {0, 0, 1}}},
    };
    for (const Case& c : cases) {
        // Position zero and the identity rotation leave the scale and its orientation as the only
        // influence on the basis.
        BoneState state = {{0, 0, 0}, {0, 0, 0, 1}, {}, {}};
        std::memcpy(state.scale, c.scale, sizeof c.scale);
        std::memcpy(state.scaleOrientation, c.orientation, sizeof c.orientation);
        ExpectNear(BoneLocalTransform(state), c.basis, {0, 0, 0});
    }
}

}  // namespace
}  // namespace Ostrel
