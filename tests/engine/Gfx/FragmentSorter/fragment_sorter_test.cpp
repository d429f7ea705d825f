// The fragment sorter: the order of a flush (opaque nearest first, translucent farthest first,
// after every opaque entry) measured along where the camera looks, its fixed capacities, and a
// frame of models reaching the device in that order.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gfx/FragmentSorter/FragmentSorter.h"
#include "engine/Gfx/SceneSupport/scene_models.h"

namespace Ostrel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Vec3 = Matrix<1, 3, float>;

// A camera at (10, 0, 0) looking along +x: depth grows with x.
const View kAlongX = testsupport::CameraView(testsupport::LookingAt({10, 0, 0}, {20, 0, 0}));

// Entries that log their name when drawn.
class SorterTest : public testing::Test {
protected:
    void Add(FragmentSorter::List list, float depth, const std::string& name)
    {
        names.push_back(name);
        void* data = sorter->Add(list, {10 + depth, 0, 0}, &Log, sizeof(Entry));
        *static_cast<Entry*>(data) = {this, names.size() - 1};
    }

    std::vector<std::string> Flush()
    {
        drawn.clear();
        sorter->Flush();
        return drawn;
    }

    Reference<FragmentSorter> sorter = FragmentSorter::Create(8, 8, 1024);
    std::vector<std::string> names;
    std::vector<std::string> drawn;

private:
    struct Entry {
        SorterTest* test;
        std::size_t name;
    };
    static void Log(const View&, void* data)
    {
        const Entry& entry = *static_cast<const Entry*>(data);
        entry.test->drawn.push_back(entry.test->names[entry.name]);
    }
};

TEST_F(SorterTest, FlushDrawsOpaqueNearToFarThenTranslucentFarToNear)
{
    sorter->SetView(kAlongX);
    EXPECT_THAT(Flush(), IsEmpty());

    struct Case {
        FragmentSorter::List list;
        float depth;
        const char* name;
    };
    constexpr auto kOpaque = FragmentSorter::kOpaque, kTranslucent = FragmentSorter::kTranslucent;
    // Added out of order; the ones behind the camera have negative keys.
    const Case frame[] = {{kTranslucent, 1, "glass 1"}, {kOpaque, 3, "solid 3"},       {kTranslucent, 3, "glass 3"},
                          {kOpaque, 1, "solid 1"},      {kOpaque, -2, "solid -2"},     {kTranslucent, -2, "glass -2"},
                          {kOpaque, 40, "solid 40"},    {kTranslucent, 40, "glass 40"}};
    sorter->SetView(kAlongX);
    for (const Case& c : frame)
        Add(c.list, c.depth, c.name);
    EXPECT_EQ(sorter->Count(kOpaque), 4u);
    EXPECT_THAT(Flush(), ElementsAre("solid -2", "solid 1", "solid 3", "solid 40", "glass 40", "glass 3", "glass 1",
                                     "glass -2"));
    EXPECT_EQ(sorter->Count(kOpaque), 0u);
    EXPECT_EQ(sorter->ScratchUsed(), 0u);
    EXPECT_THAT(Flush(), IsEmpty());
}

TEST_F(SorterTest, EqualDepthsAreAllDrawnInEitherOrder)
{
    sorter->SetView(kAlongX);
    Add(FragmentSorter::kTranslucent, 5, "a");
    Add(FragmentSorter::kTranslucent, 5, "b");
    Add(FragmentSorter::kTranslucent, 7, "far");
    const auto drawn = Flush();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0], "far");
    EXPECT_THAT(drawn, testing::UnorderedElementsAre("far", "a", "b"));
}

TEST_F(SorterTest, SetViewStartsAnEmptyFrame)
{
    sorter->SetView(kAlongX);
    Add(FragmentSorter::kOpaque, 1, "dropped");
    sorter->SetView(kAlongX);
    EXPECT_EQ(sorter->Count(FragmentSorter::kOpaque), 0u);
    EXPECT_THAT(Flush(), IsEmpty());
}

TEST_F(SorterTest, FullListsAndScratchAreRefusedAndTheFrameGoesOn)
{
    sorter = FragmentSorter::Create(2, 1, 64);
    sorter->SetView(kAlongX);
    Add(FragmentSorter::kOpaque, 1, "one");
    Add(FragmentSorter::kOpaque, 2, "two");
    EXPECT_THROW(
        {
            try {
                Add(FragmentSorter::kOpaque, 3, "three");
            } catch (const Exception& error) {
                EXPECT_STREQ(error.what(), "FragmentSorter: the opaque list is full (2 entries)");
                throw;
            }
        },
        Exception);
    // Two 16-byte entries are in 64 bytes of scratch; 40 more do not fit.
    EXPECT_THROW(
        {
            try {
                sorter->Add(FragmentSorter::kTranslucent, {12, 0, 0}, nullptr, 40);
            } catch (const Exception& error) {
                EXPECT_STREQ(error.what(),
                             "FragmentSorter: 40 bytes of entry data do not fit in the scratch buffer (32 of 64 bytes "
                             "used)");
                throw;
            }
        },
        Exception);
    EXPECT_EQ(sorter->Count(FragmentSorter::kTranslucent), 0u);
    EXPECT_THAT(Flush(), ElementsAre("one", "two"));
}

TEST(FragmentSorterBudget, TheGameSorterHoldsBothListsFullOfSkinnedEntries)
{
    const Reference<FragmentSorter> sorter = FragmentSorter::Create(2048, 2048, 0x20000);
    sorter->SetView(kAlongX);
    for (const auto list : {FragmentSorter::kOpaque, FragmentSorter::kTranslucent})
        for (int i = 0; i < 2048; ++i)
            sorter->Add(list, {float(i), 0, 0}, nullptr, sizeof(FragmentSorter::SkinnedData));
    EXPECT_EQ(sorter->ScratchUsed(), sorter->ScratchSize());
}

// Models of one frame reach the display list and the device in the sorter's order: the opaque
// models (one state key, which the display list keeps in submission order) nearest first,
// then the translucent ones farthest first.
TEST(FragmentSorterFrame, MixedModelsReachTheDeviceInDepthOrder)
{
    testsupport::SceneModels scene;
    const Reference<Model> solid = scene.Get(testsupport::SceneModels::kSolid);
    const Reference<Model> glass = scene.Get(testsupport::SceneModels::kGlass);
    const Reference<FragmentSorter> sorter = FragmentSorter::Create(16, 16, 4096);
    sorter->SetView(kAlongX);
    Xfm<3, float> at[6];
    const float x[6] = {14, 30, 18, 13, 25, 11};
    for (int i = 0; i < 6; ++i) {
        at[i].Identity();
        at[i].t = {x[i], 0, 0};
        sorter->AddModel(i % 2 == 0 ? *solid : *glass, nullptr, at[i]);
    }
    sorter->Flush();
    std::vector<float> order;
    for (const Vec3& draw : scene.Frame())
        order.push_back(draw.x);
    EXPECT_THAT(order, ElementsAre(14, 18, 25, 30, 13, 11));
}

// A mixed model's fragments go to their own lists; a pose draws a skinned model skinned and a
// model without a skin rigid.
TEST(FragmentSorterFrame, ModelsSplitByFragmentAndPoseOnlyWhereThereIsASkin)
{
    testsupport::SceneModels scene;
    const Reference<FragmentSorter> sorter = FragmentSorter::Create(16, 16, 4096);
    sorter->SetView(kAlongX);
    Xfm<3, float> place;
    place.Identity();
    place.t = {20, 0, 0};
    const Reference<Model> mixed = scene.Get(testsupport::SceneModels::kMixed);
    sorter->AddModel(*mixed, nullptr, place);
    EXPECT_EQ(sorter->Count(FragmentSorter::kOpaque), 1u);
    EXPECT_EQ(sorter->Count(FragmentSorter::kTranslucent), 1u);
    sorter->Flush();
    EXPECT_EQ(scene.Frame().size(), 2u);

    const Reference<Model> skinned = scene.Get(testsupport::SceneModels::kSkinned);
    const Reference<Pose> pose = Pose::Create(*skinned->GetRig());
    const Reference<Model> unrigged = scene.Get(testsupport::SceneModels::kUnrigged);
    sorter->SetView(kAlongX);
    sorter->AddModel(*skinned, pose.Get(), place);
    sorter->AddModel(*unrigged, pose.Get(), place);
    // The skinned model's entry carries its skin and pose; the unrigged one's is rigid.
    EXPECT_EQ(sorter->ScratchUsed(), sizeof(FragmentSorter::SkinnedData) + sizeof(FragmentSorter::RigidData));
    sorter->Flush();
    EXPECT_EQ(scene.Frame().size(), 2u);
}

}  // namespace
}  // namespace Ostrel
