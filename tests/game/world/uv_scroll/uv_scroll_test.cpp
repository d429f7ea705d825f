// Scroll tags found in material names, block speeds and offsets, how bound materials receive
// their channel's transform for as long as their owner lives, and material fades of visible
// models. Materials come from a kit-made model over the recording backend.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <memory>
#include <string>
#include <vector>

#include "Gfx/Model/Model.h"
#include "Gx/Context/ThreadContext.h"
#include "d3d11/recording.h"
#include "model/MaterialWriter.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"
#include "support/data_folder.h"
#include "world/uv_scroll/uv_scroll.h"

namespace {

using tal::uv_scroll;
using translation = Ostrel::Matrix<1, 3, float>;

// Model 0 has one fragment per name, each with its own material of that name and a layer 0.
std::vector<std::uint8_t> model_file(const std::vector<std::string>& material_names)
{
    // Fragment i is a triangle spanning x from i to i + 1, built from three vertices of its own.
    // For i = 2 these are vertices 6, 7 and 8, so the index list must grow in step with the
    // positions.
    tools::ResourceWriter writer;
    tools::MeshInput mesh;
    std::vector<std::uint32_t> materials;
    for (std::uint32_t i = 0; i < material_names.size(); ++i) {
        const float x = float(i);
        mesh.positions.insert(mesh.positions.end(), {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}});
        mesh.indices.insert(mesh.indices.end(), {3 * i, 3 * i + 1, 3 * i + 2});
        // Triangle i goes into group i, which pairs it with materials[i]. That keeps fragment
        // number, material and position in material_names the same, and the tests index by it.
        mesh.triangleGroups.push_back(i);
        tools::MaterialInput material;
        material.name = material_names[i];
        material.definitions = {tools::MaterialLayerDefinition{}};
        // Layer 0 uses the one definition above. Without it layer_transform would have no layer to
        // read.
        material.slots[tools::MaterialInput::kLayer0] = 0;
        materials.push_back(writer.AddMaterial(tools::WriteMaterial(material)));
    }
    const std::uint32_t meshIndex = writer.AddMesh(tools::WriteMesh(mesh).record);
    writer.AddModel("belt", -1, meshIndex, materials);
    return writer.Write();
}

class UvScroll : public testing::Test {
protected:
    void SetUp() override
    {
        // The backend goes in before the context is made, and TearDown undoes the two in reverse,
        // so the context is released while the recorder is still installed.
        platform::d3d11::InstallBackend(recorder);
        context = Ostrel::Gx::ThreadContext::MakeRef();
    }
    void TearDown() override
    {
        context.reset();
        platform::d3d11::InstallBackend(nullptr);
    }

    // A model of its own (a clone) held by a test-made owner, as an entity would hold it.
    struct owned_model {
        Ostrel::Reference<Ostrel::Model> model;
        // The aliasing constructor shares the count of holder but points at the model. Resetting
        // holder therefore expires weak pointers made from the result, while the separate
        // Reference keeps the model itself alive.
        boost::shared_ptr<Ostrel::Model> held() { return {holder, model.Get()}; }
        boost::shared_ptr<int> holder = boost::make_shared<int>();
    };
    owned_model load(const std::vector<std::string>& material_names)
    {
        data.Write("belt.model", model_file(material_names));
        return owned_model{Ostrel::Model::Clone(Ostrel::Model::GetByName("belt.model", 0))};
    }
    static const Ostrel::Xfm<3, float>& layer_transform(const Ostrel::Model& model, int fragment)
    {
        // This is a reference into the material, not a copy, so reading it again after an update
        // shows what that update wrote.
        return (*model.GetMaterial(fragment))->GetLayer(0)->transform;
    }

    testsupport::DataFolder data{"uv_scroll_test"};
    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Ostrel::Gx::ThreadContext> context;
};

TEST_F(UvScroll, TagsChooseBlockAndChannel)
{
    struct tag_case {
        std::string name;
        int block;  // -1: not bound
        uv_scroll::channel channel;
    };
    // A tag may stand anywhere in the name, but it must match in letter case and carry its sign
    // and a digit from 1 to 3. The digit less one is the block, so "+Scroll_V3" gives block 2. For
    // unbound names the channel is not looked at.
    const tag_case cases[] = {
        {"+Scroll_U1", 0, uv_scroll::plus_u},
        {"+Scroll_V1", 0, uv_scroll::plus_v},
        {"-Scroll_U1", 0, uv_scroll::minus_u},
        {"-Scroll_V1", 0, uv_scroll::minus_v},
        {"+Scroll_U2", 1, uv_scroll::plus_u},
        {"+Scroll_V2", 1, uv_scroll::plus_v},
        {"-Scroll_U2", 1, uv_scroll::minus_u},
        {"-Scroll_V2", 1, uv_scroll::minus_v},
        {"+Scroll_U3", 2, uv_scroll::plus_u},
        {"+Scroll_V3", 2, uv_scroll::plus_v},
        {"-Scroll_U3", 2, uv_scroll::minus_u},
        {"-Scroll_V3", 2, uv_scroll::minus_v},
        {"Lava_-Scroll_V2_glow", 1, uv_scroll::minus_v},
        {"water+Scroll_V2+Scroll_U1", 0, uv_scroll::plus_u},  // digit 1 is tried first
        {"-Scroll_V1+Scroll_U1", 0, uv_scroll::plus_u},       // then the channels in order
        {"Stone", -1, uv_scroll::plus_u},
        {"", -1, uv_scroll::plus_u},
        {"+Scroll_U4", -1, uv_scroll::plus_u},
        {"Scroll_U1", -1, uv_scroll::plus_u},
        {"+scroll_u1", -1, uv_scroll::plus_u},
        {"+Scroll_U", -1, uv_scroll::plus_u},
    };
    std::vector<std::string> names;
    for (const tag_case& c : cases)
        names.push_back(c.name);
    // All the names go into one model, so case i is also fragment i in the loop below.
    owned_model belt = load(names);
    const uv_scroll scroll;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Ostrel::Xfm<3, float>* bound = scroll.bind_material(**belt.model->GetMaterial(int(i)));
        // The address is compared rather than the value: before any update the blocks stand at the
        // same offset, so equal transforms would not tell which channel was chosen.
        if (cases[i].block < 0)
            EXPECT_EQ(bound, nullptr);
        else
            EXPECT_EQ(bound, &scroll.scroll_block(cases[i].block).channels[cases[i].channel]);
    }
}

TEST_F(UvScroll, BlocksAdvanceByTheirSpeedEachFrame)
{
    uv_scroll scroll;
    struct speed_case {
        int block;
        float speed;
        float per_frame;
    };
    // Speeds are per second at 60 frames a second, so 1.5 moves the offset by 1.5 / 60 = 0.025
    // each update.
    const speed_case defaults[] = {{0, 1.0f, 1.0f / 60}, {1, 1.5f, 0.025f}, {2, 0.05f, 0.05f / 60}};
    scroll.update();
    for (const speed_case& c : defaults) {
        SCOPED_TRACE(c.block);
        const uv_scroll::block& b = scroll.scroll_block(c.block);
        EXPECT_FLOAT_EQ(b.speed, c.speed);
        EXPECT_FLOAT_EQ(b.offset, c.per_frame);
        // The channels are compared with the block's own offset, so they must match it exactly,
        // with the sign and axis of each channel; only the offset itself is allowed rounding.
        const float o = b.offset;
        EXPECT_EQ(b.channels[uv_scroll::plus_u].t, (translation{o, 0, 0}));
        EXPECT_EQ(b.channels[uv_scroll::plus_v].t, (translation{0, o, 0}));
        EXPECT_EQ(b.channels[uv_scroll::minus_u].t, (translation{-o, 0, 0}));
        EXPECT_EQ(b.channels[uv_scroll::minus_v].t, (translation{0, -o, 0}));
        for (const Ostrel::Xfm<3, float>& channel : b.channels)
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                    EXPECT_EQ(channel.basis.m[row][column], row == column ? 1.0f : 0.0f);
    }
    // Block 2 at 1.5 wraps at 1.0 after 40 frames.
    for (int frame = 2; frame <= 39; ++frame)
        scroll.update();
    // With the update at the top this makes 39, and 39 * 0.025 = 0.975, the last offset before the
    // wrap.
    EXPECT_NEAR(scroll.scroll_block(1).offset, 0.975f, 1e-5f);
    // The 40th update lands at about 1.0, where rounding decides on which side of the wrap the sum
    // falls. The check waits for the 41st, which is 0.025 either way within the tolerance.
    scroll.update();
    scroll.update();
    EXPECT_NEAR(scroll.scroll_block(1).offset, 0.025f, 1e-5f);
}

TEST_F(UvScroll, SpeedSettersReachBlocksOneAndTwo)
{
    uv_scroll scroll;
    // This is -30 / 60 = -0.5 a frame. Three updates give -0.5, then -1.0 which wraps to 0, then
    // -0.5 again.
    scroll.set_speed_1(-30.0f);
    scroll.set_speed_2(0.0f);
    for (int frame = 0; frame < 3; ++frame)
        scroll.update();
    // A negative speed keeps the offset in (-1, 0].
    EXPECT_FLOAT_EQ(scroll.scroll_block(0).offset, -0.5f);
    // minus_u negates the offset, so a negative speed moves it the positive way: -(-0.5) = 0.5.
    EXPECT_EQ(scroll.scroll_block(0).channels[uv_scroll::minus_u].t, (translation{0.5f, 0, 0}));
    EXPECT_EQ(scroll.scroll_block(1).offset, 0.0f);
    // Neither setter touches the third block, which goes on at its default of 0.05: three frames
    // give 0.0025.
    EXPECT_FLOAT_EQ(scroll.scroll_block(2).offset, 3 * 0.05f / 60);
}

TEST_F(UvScroll, BoundMaterialsFollowTheirChannelWhileTheOwnerLives)
{
    owned_model belt = load({"Belt+Scroll_U2", "Frame", "Water-Scroll_V1"});
    const Ostrel::Xfm<3, float> identity = Ostrel::Xfm<3, float>().Identity();
    uv_scroll scroll;
    scroll.bind_model(belt.held());
    scroll.bind_model(belt.held());  // bound twice: two bindings of the same transform
    // Two of the three materials carry a tag and each was bound twice, which makes four; "Frame"
    // adds none.
    EXPECT_EQ(scroll.binding_count(), 4u);
    scroll.update();
    // A binding writes the channel's transform over the old one instead of adding to it. Were it
    // added, the second binding would give 0.05 here.
    EXPECT_EQ(layer_transform(*belt.model, 0).t, (translation{0.025f, 0, 0}));
    EXPECT_EQ(layer_transform(*belt.model, 1).t, identity.t);
    EXPECT_EQ(layer_transform(*belt.model, 2).t, (translation{0, -1.0f / 60, 0}));

    // The model outlives its owner here, so a material left behind would go on scrolling.
    belt.holder.reset();
    scroll.update();
    // The update finds the owner expired and drops its bindings before they write, so the
    // transform below stays at 0.025 and does not move on to 0.05.
    EXPECT_EQ(scroll.binding_count(), 0u);
    EXPECT_EQ(layer_transform(*belt.model, 0).t, (translation{0.025f, 0, 0}));
}

std::vector<float> alphas(const Ostrel::Model& model)
{
    std::vector<float> out;
    for (std::uint32_t f = 0; f < model.GetFragmentCount(); ++f)
        out.push_back((*model.GetMaterial(int(f)))->GetOpacity());
    return out;
}

TEST_F(UvScroll, FadesTakeSixtyFramesOnPrivateCopies)
{
    struct fade_case {
        bool fading_out;
        int frame;
        float alpha;
    };
    // Opacity moves by 1/60 an update: after n updates it is 1 - n/60 fading out and n/60 fading
    // in. The frames of each direction must ascend, because the loop below only runs forward.
    const fade_case cases[] = {
        {true, 0, 1.0f},  {true, 1, 59.0f / 60}, {true, 30, 0.5f},  {true, 59, 1.0f / 60},   {true, 60, 0.0f},
        {false, 0, 0.0f}, {false, 1, 1.0f / 60}, {false, 30, 0.5f}, {false, 59, 59.0f / 60}, {false, 60, 1.0f},
    };
    owned_model shared = load({"Skin", "Belt+Scroll_U1"});
    const Ostrel::Xfm<3, float> place = Ostrel::Xfm<3, float>().Identity();
    // Both directions start from the same shared model, so the second pass also depends on the
    // first having left its opacities alone.
    for (const bool fading_out : {true, false}) {
        SCOPED_TRACE(fading_out ? "out" : "in");
        const auto visible = boost::make_shared<Ostrel::VisibleModel>(nullptr, shared.model, place, place);
        uv_scroll scroll;
        if (fading_out)
            scroll.fade_out(visible);
        else
            scroll.fade_in(visible);
        // Read the model only after the fade has started: starting it swaps the visible's model
        // for a copy, and before that GetModel would still give the shared one.
        const Ostrel::Model& copy = *visible->GetModel();
        ASSERT_NE(&copy, shared.model.Get());
        // Fades are counted by material, and the model has two.
        EXPECT_EQ(scroll.fade_count(), 2u);
        int frame = 0;
        for (const fade_case& c : cases) {
            if (c.fading_out != fading_out)
                continue;
            SCOPED_TRACE(c.frame);
            // The frame counter carries over between cases, so going from frame 1 to frame 30 runs
            // 29 more updates.
            for (; frame < c.frame; ++frame)
                scroll.update();
            EXPECT_THAT(alphas(copy), testing::Each(testing::FloatNear(c.alpha, 1e-6f)));
        }
        EXPECT_EQ(alphas(*shared.model), std::vector<float>(2, 1.0f)) << "other users of the model do not fade";
        // The steps above allow for rounding, but the end value must be exact: sixty additions of
        // 1/60 need not sum to 1.0f, and a remainder would leave the model slightly visible or
        // slightly transparent.
        EXPECT_EQ(alphas(copy), std::vector<float>(2, fading_out ? 0.0f : 1.0f)) << "exactly, on the 60th update";
        scroll.update();
        EXPECT_EQ(scroll.fade_count(), 0u);
    }
}

TEST_F(UvScroll, FadesOfGoneOrEmptyVisiblesEndQuietly)
{
    owned_model shared = load({"Skin"});
    const Ostrel::Xfm<3, float> place = Ostrel::Xfm<3, float>().Identity();
    uv_scroll scroll;
    auto visible = boost::make_shared<Ostrel::VisibleModel>(nullptr, shared.model, place, place);
    scroll.fade_out(visible);
    scroll.update();
    // This drops the last strong reference with 59 updates of the fade still to go. The fade must
    // not keep the visible alive, and the next update removes its entry.
    visible.reset();
    scroll.update();
    EXPECT_EQ(scroll.fade_count(), 0u);

    // A visible without a model has no materials to fade, and an empty weak pointer has no visible
    // at all. Both add no entry, and the first is not given a model either.
    const auto empty = boost::make_shared<Ostrel::VisibleModel>();
    scroll.fade_in(empty);
    scroll.fade_in(boost::weak_ptr<Ostrel::VisibleModel>());
    EXPECT_EQ(scroll.fade_count(), 0u);
    EXPECT_FALSE(empty->GetModel());
}

}  // namespace
