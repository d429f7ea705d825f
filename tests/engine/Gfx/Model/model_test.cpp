// Bound fragments, bound skins and models over the recording backend: the input layout's
// default inputs, the state key from the material's faces, translucency and mirroring, rebinding
// on material changes, skinned bone palettes, the skin's refusals, and model sharing, clones,
// materials and rigs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Gfx/Model/Model.h"
#include "Gx/Context/ThreadContext.h"
#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/Lighting/State.h"
#include "Win/Hash/Hash.h"
#include "d3d11/objects.h"
#include "d3d11/recording.h"
#include "model/MaterialWriter.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"
#include "model/RigWriter.h"
#include "support/data_folder.h"

namespace Ostrel {
namespace {

using testing::ElementsAre;

// Model files are built in memory, written to a data folder and loaded through the engine's model
// calls, while a recording backend stands in for the graphics device. Drawing queues work on the
// thread context, and the fixture's Submit ends the frame, returns its deferred calls as text and
// begins the next one. The tests compare those calls, or the constants in a buffer at the moment
// of a draw, with what the material, the placement and the pose should produce. Others compare
// object identities to see what models and clones share. Block's numbering of models and materials
// is relied on throughout.
tools::MeshInput Triangle()
{
    tools::MeshInput mesh;
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.indices = {0, 1, 2};
    return mesh;
}

// The value is a pair of bits, 1 for front faces and 2 for back faces, so 3 draws both and 0
// neither. The single layer slot set here points at definition 0, the only one in the list.
tools::MaterialInput Faces(std::uint8_t faces)
{
    tools::MaterialInput material;
    material.faces = faces;
    material.definitions = {tools::MaterialLayerDefinition{}};
    material.slots[tools::MaterialInput::kLayer0] = 0;
    return material;
}

// Model 0: a positions-only triangle with material 0 (front faces). Model 1: a triangle with
// normals, three texture-coordinate sets and colours. Model 2: a strip skinned to the bones
// "root" and "arm" of rig 0. Materials 1 to 3: back faces, both faces, neither.
std::vector<std::uint8_t> Block(bool rigHasArm = true)
{
    tools::ResourceWriter writer;
    const std::uint32_t plain = writer.AddMesh(tools::WriteMesh(Triangle()).record);
    tools::MeshInput rich = Triangle();
    rich.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    rich.texCoords.assign(3, {{0, 0}, {1, 0}, {0, 1}});
    rich.colours = {{{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}};
    const std::uint32_t richMesh = writer.AddMesh(tools::WriteMesh(rich).record);
    tools::MeshInput skinned;
    // Vertices 0 and 1 stand at x = 0 and follow the root alone, while 2 and 3 stand at x = 1 and
    // follow the arm alone. The two triangles share the edge from 1 to 2.
    skinned.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    skinned.indices = {0, 1, 2, 2, 1, 3};
    skinned.skin = {{{0, 0, 0, 0}, {255, 0, 0, 0}},
                    {{0, 0, 0, 0}, {255, 0, 0, 0}},
                    {{1, 0, 0, 0}, {255, 0, 0, 0}},
                    {{1, 0, 0, 0}, {255, 0, 0, 0}}};
    tools::MeshBone root, arm;
    root.nameId = HashFileName("root");
    arm.nameId = HashFileName("arm");
    // Entries 9 to 11 are the translation, after the nine of the basis. Moving by -1 in x cancels
    // the arm's rest position of (1, 0, 0) in the rig below, so the rest pose leaves the vertices
    // where they are.
    arm.inverseBind[9] = -1.0f;  // the arm starts at x = 1
    skinned.bones = {root, arm};
    const std::uint32_t skinnedMesh = writer.AddMesh(tools::WriteMesh(skinned).record);
    // The order of this list sets the material numbers: material 0 gets 1, material 1 gets 2,
    // material 2 gets 3 and material 3 gets 0.
    for (const std::uint8_t faces : {1, 2, 3, 0})
        writer.AddMaterial(tools::WriteMaterial(Faces(faces)));
    tools::RigInput rig;
    // Skin bones are matched to rig bones by name. Calling the second bone "leg" leaves the mesh's
    // "arm" without a partner and changes nothing else in the block.
    rig.bones = {{"root"}, {rigHasArm ? "arm" : "leg", 0, {1, 0, 0}}};
    const std::uint32_t rigIndex = writer.AddRig("rig", tools::WriteRig(rig));
    // A rig number of -1 gives the model no rig, and only the third model names one.
    writer.AddModel("plain", -1, plain, {0});
    writer.AddModel("rich", -1, richMesh, {0});
    writer.AddModel("skinned", std::int32_t(rigIndex), skinnedMesh, {0});
    return writer.Write();
}

// Holds the parts of an input element that the tests compare. The defaulted comparison is what
// lets the matchers test whole elements for equality.
struct Element {
    std::string name;
    UINT slot;
    UINT offset;
    bool operator==(const Element&) const = default;
};

std::vector<Element> Elements(ID3D11InputLayout* layout)
{
    std::vector<Element> out;
    // The cast is unchecked and holds because the layouts come from the platform's own d3d11
    // objects, which keep their element list.
    for (const auto& e : static_cast<platform::d3d11::InputLayout*>(layout)->elements)
        out.push_back({e.name, e.slot, e.offset});
    return out;
}

class ModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The recorder is installed before the context is made, so it is in place for anything the
        // context creates. TearDown goes the other way and releases the context while the recorder
        // is still installed.
        platform::d3d11::InstallBackend(recorder);
        context = Gx::ThreadContext::MakeRef();
        data.Write("thing.model", Block());
        data.Write("stray.model", Block(false));
    }
    void TearDown() override
    {
        context.reset();
        platform::d3d11::InstallBackend(nullptr);
    }

    const GfxSubsystem::GlobalState& Global() const
    {
        // Reads the lighting state of the thread's current context through an unchecked cast, so a
        // context must exist, as it does between SetUp and TearDown.
        return *static_cast<GfxSubsystem::ThreadState*>(ThreadContextRecord::Current()->lightingState)->global;
    }

    // The deferred calls of one frame that start with the prefix.
    std::vector<std::string> Submit(const std::string& prefix)
    {
        // Clearing the log and beginning a new frame afterwards keeps each result to its own
        // frame. An empty prefix returns every deferred call. The text up to the first space is
        // cut off, so callers match on the call's name.
        context->Submit();
        std::vector<std::string> calls;
        for (const std::string& line : recorder->Log())
            if (line.starts_with("Deferred")) {
                std::string call = line.substr(line.find(' ') + 1);
                if (call.starts_with(prefix))
                    calls.push_back(call);
            }
        recorder->ClearLog();
        Gx::BeginThreadFrame(*context);
        return calls;
    }

    testsupport::DataFolder data{"model_test"};
    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Gx::ThreadContext> context;
};

TEST_F(ModelTest, MissingInputsComeFromTheDefaultStream)
{
    const auto plain = Model::GetByName("thing.model", 0);
    // The mesh's own data is in slot 0, and slot 1 holds the shared defaults. Several inputs start
    // at the same default bytes: bone indices and tangent at 0, and both texture coordinates at 8.
    EXPECT_THAT(Elements((*plain->GetFragment(0))->GetKey().inputLayout),
                ElementsAre(Element{"POSITION0", 0, 0}, Element{"NORMAL0", 1, 12}, Element{"BONE_INDICES0", 1, 0},
                            Element{"BONE_WEIGHTS0", 1, 16}, Element{"TEXCOORD0", 1, 8}, Element{"TEXCOORD1", 1, 8},
                            Element{"TANGENT0", 1, 0}, Element{"COLOR0", 1, 4}));
    // Three texture-coordinate sets: the first two are exposed.
    const auto rich = Model::GetByName("thing.model", 1);
    const std::vector<Element> elements = Elements((*rich->GetFragment(0))->GetKey().inputLayout);
    std::vector<std::string> names;
    for (const Element& e : elements)
        names.push_back(e.name + (e.slot ? " default" : ""));
    // Inputs that the mesh has come first, in vertex order, and the defaults follow. The third
    // coordinate set still takes room in the vertex but gets no element.
    EXPECT_THAT(names, ElementsAre("POSITION0", "NORMAL0", "TEXCOORD0", "TEXCOORD1", "COLOR0", "BONE_INDICES0 default",
                                   "BONE_WEIGHTS0 default", "TANGENT0 default"));
}

TEST_F(ModelTest, FacesTranslucencyAndMirroringChooseTheStates)
{
    const auto resource = Resource::GetByName("thing.model");
    // The clone takes the material changes, so the shared model 0 keeps its own. The material is
    // cloned below for the same reason, since SetAlpha would change the shared one.
    const auto model = Model::Clone(Model::Get(resource, 0));
    struct Case {
        int material;
        bool mirrored;
        bool translucent;
        int rasterizer;  // -1: nothing drawn
    };
    // Rasterizer state 1 serves front faces, 2 back faces and 0 both. Mirroring reverses the
    // winding of the triangles and so swaps 1 and 2 but leaves 0 alone. Translucency changes the
    // depth and blend states and not the rasterizer.
    const Case cases[] = {{0, false, false, 1}, {0, true, false, 2}, {1, false, false, 2},  {1, true, false, 1},
                          {2, false, false, 0}, {2, true, false, 0}, {3, false, false, -1}, {0, false, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.material << " " << c.mirrored << " " << c.translucent);
        const Reference<Material> material = Material::Clone(Material::Get(resource, c.material));
        if (c.translucent)
            material->SetAlpha(0.5f);
        model->SetMaterial(0, material);
        Xfm<3, float> placement;
        placement.Identity();
        // Negating one axis makes the placement a reflection, which is what the draw has to
        // detect.
        placement.basis.m[0][0] = c.mirrored ? -1.0f : 1.0f;
        GfxSubsystem::SetModelTransform(placement);
        model->Draw();
        // Cases next to each other may choose equal states, and the calls are still expected each
        // time, because every Submit starts a new frame.
        const auto states = Submit("");
        std::vector<std::string> wanted;
        for (const std::string& call : states)
            if (call.starts_with("RSSetState") || call.starts_with("OMSet") || call.starts_with("DrawIndexed"))
                wanted.push_back(call);
        if (c.rasterizer < 0) {
            EXPECT_THAT(wanted, testing::IsEmpty());
            continue;
        }
        const GfxSubsystem::GlobalState& g = Global();
        using platform::d3d11::Recorder;
        EXPECT_THAT(wanted, ElementsAre("RSSetState(" + Recorder::Name(g.rasterizers[c.rasterizer].Get()) + ")",
                                        "OMSetDepthStencilState(" +
                                            Recorder::Name(g.depthStates[c.translucent ? 0 : 1].Get()) + ", 0)",
                                        testing::StartsWith("OMSetBlendState(" +
                                                            Recorder::Name(g.blendStates[c.translucent ? 1 : 0].Get())),
                                        "DrawIndexed(3, 0, 0)"));
    }
}

TEST_F(ModelTest, MaterialChangesRebindOnceAtTheNextDraw)
{
    const auto resource = Resource::GetByName("thing.model");
    const auto model = Model::Clone(Model::Get(resource, 0));
    const Reference<Material> material = Material::Clone(Material::Get(resource, 0));
    model->SetMaterial(0, material);
    const BoundFragment& fragment = **model->GetFragment(0);
    ID3D11InputLayout* const before = fragment.GetKey().inputLayout;
    model->SetMaterial(0, material);  // the same material: nothing happens
    EXPECT_EQ(fragment.GetKey().inputLayout, before);

    material->SetAlpha(0.25f);
    // The log is cleared after the alpha change and before the draws. A rebind made at once by
    // SetAlpha would be wiped out and counted as 0, and one made by each draw would count 2, so a
    // count of 1 places it at the first draw.
    recorder->ClearLog();
    model->Draw();
    model->Draw();
    const auto log = recorder->Log();
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.starts_with("InputLayout"); }),
              1);
    EXPECT_EQ(fragment.GetKey().blend, GfxSubsystem::kBlendAlpha);
    EXPECT_EQ(fragment.GetKey().depth, GfxSubsystem::kDepthTest);
}

TEST_F(ModelTest, SharedModelsClonesAndRigs)
{
    const auto first = Model::GetByName("thing.model", 2);
    // The first reference is still held, so asking again for the same name and number must find
    // the same object. A different number gives another model over the same resource.
    EXPECT_EQ(Model::GetByName("thing.model", 2).Get(), first.Get());
    const auto other = Model::GetByName("thing.model", 0);
    EXPECT_NE(other.Get(), first.Get());
    EXPECT_EQ(other->GetResource()->Get(), first->GetResource()->Get());

    const auto clone = Model::Clone(first);
    EXPECT_EQ(clone->GetMesh()->Get(), first->GetMesh()->Get());
    EXPECT_EQ(clone->GetSkin()->Get(), first->GetSkin()->Get());
    // The clone has bound fragments of its own because they depend on the material, which may be
    // replaced in one model and not the other. The mesh and the skin do not depend on it and are
    // shared.
    EXPECT_NE(clone->GetFragment(0)->Get(), first->GetFragment(0)->Get());
    const Reference<Material> back = Material::Get(*first->GetResource(), 1);
    clone->SetMaterial(0, back);
    EXPECT_EQ(clone->GetMaterial(0)->Get(), back.Get());
    EXPECT_NE(first->GetMaterial(0)->Get(), back.Get());

    // The pose is made from the first model's rig, which the clone then gives up. Losing the rig
    // also drops the skin, so the draw below ignores the pose and still draws all six indices.
    const Reference<Pose> pose = Pose::Create(*first->GetRig());
    clone->SetRig(nullptr);
    EXPECT_FALSE(*clone->GetSkin());
    EXPECT_FALSE(*clone->GetRig());
    clone->DrawPosed(pose);  // rigid
    EXPECT_THAT(Submit("DrawIndexed"), ElementsAre("DrawIndexed(6, 0, 0)"));
    clone->SetRig(*first->GetRig());
    // Putting the same rig back yields the skin that the first model has held all along, not a new
    // one.
    EXPECT_EQ(clone->GetSkin()->Get(), first->GetSkin()->Get());
}

TEST_F(ModelTest, SkinnedDrawComposesInverseBindsWithThePose)
{
    const auto model = Model::GetByName("thing.model", 2);
    const Reference<Pose> pose = Pose::Create(*model->GetRig());
    pose->GetBoneState(1).position[1] = 2.0f;  // the arm raised by 2
    // The bone states are only inputs. The matrices that the draw reads are computed here, so the
    // change above must come first.
    pose->UpdateMatrices();
    auto* state = static_cast<GfxSubsystem::ThreadState*>(ThreadContextRecord::Current()->lightingState);
    std::vector<GfxSubsystem::VertexConstants> seen;
    // The constants are copied at the draw itself, since the buffer may be rewritten later. The
    // callback refers to local variables, so it is removed before they go out of scope.
    recorder->SetDrawObserver([&] {
        const auto bytes = recorder->Contents(state->vertexConstants.Get());
        seen.emplace_back();
        std::memcpy(&seen.back(), bytes.data(), sizeof seen.back());
    });
    model->DrawPosed(pose);
    Submit("");
    recorder->SetDrawObserver(nullptr);
    ASSERT_EQ(seen.size(), 1u);
    // The bone list is in mesh-bone order: the root stays, the arm's inverse bind (-1, 0, 0)
    // followed by its pose at (1, 2, 0) moves it up by 2.
    const Xfm<3, float>& arm = *pose->GetBoneTransform(1);
    EXPECT_EQ(arm.t.y, 2.0f);
    // A bone is three rows of four floats with the translation in the last column. In x the
    // inverse bind's -1 and the pose's 1 give 0 at entry 3, and in y the raised arm gives 2 at
    // entry 7.
    EXPECT_THAT(std::vector<float>(seen[0].bones[1], seen[0].bones[1] + 12),
                ElementsAre(1, 0, 0, 0, 0, 1, 0, 2, 0, 0, 1, 0));
    EXPECT_THAT(std::vector<float>(seen[0].bones[0], seen[0].bones[0] + 12),
                ElementsAre(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0));
}

TEST_F(ModelTest, SkinBoneMissingFromTheRigIsRefused)
{
    try {
        Model::GetByName("stray.model", 2);
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("skin bone 1"));
        EXPECT_THAT(error.what(), testing::HasSubstr("is not in the rig"));
    }
    // The failure happens partway through building the model, so both counts must be back at zero,
    // with no half-made model or skin left for a later lookup to find.
    EXPECT_EQ(ResourceRegistry::LiveCount(CacheKind::Model), 0u);
    EXPECT_EQ(ResourceRegistry::LiveCount(CacheKind::BoundSkin), 0u);
}

}  // namespace
}  // namespace Ostrel
