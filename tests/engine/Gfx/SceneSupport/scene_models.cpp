/*
 * Builds a handful of small models in memory, writes them to a data file and reports which of them
 * were drawn, and in what order, without a real device. The constructor sets up the recording
 * backend, the thread context, the file and an observer that notes the translation of the model
 * transform at a draw. A test fetches models with Get, draws them and calls Frame, which submits
 * the recorded work and returns the translations noted meanwhile. The camera helpers stand apart
 * and hold no state.
 */
#include "engine/Gfx/SceneSupport/scene_models.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/Lighting/State.h"
#include "Win/Hash/Hash.h"
#include "model/MaterialWriter.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"
#include "model/RigWriter.h"

namespace testsupport {

namespace {

// Takes three positions per triangle and numbers them in order, so triangles share no vertices.
tools::MeshInput Triangles(std::vector<std::array<float, 3>> positions)
{
    tools::MeshInput mesh;
    mesh.positions = std::move(positions);
    for (std::uint32_t i = 0; i < mesh.positions.size(); ++i)
        mesh.indices.push_back(i);
    return mesh;
}

tools::MaterialInput Material(bool translucent)
{
    tools::MaterialInput material;
    material.definitions = {tools::MaterialLayerDefinition{}};
    material.slots[tools::MaterialInput::kLayer0] = 0;
    if (translucent) {
        tools::MaterialLayerDefinition half;
        half.colour = 0x808080;
        material.definitions.push_back(half);
        // Slots hold positions in the definition list; the half-bright layer is pushed second,
        // hence 1.
        material.slots[tools::MaterialInput::kOpacity] = 1;
    }
    return material;
}

std::vector<std::uint8_t> Block()
{
    tools::ResourceWriter writer;
    const std::uint32_t opaque = writer.AddMaterial(tools::WriteMaterial(Material(false)));
    const std::uint32_t translucent = writer.AddMaterial(tools::WriteMaterial(Material(true)));
    const std::uint32_t triangle =
        writer.AddMesh(tools::WriteMesh(Triangles({{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}})).record);
    tools::MeshInput pair = Triangles({{-2, -1, 0}, {0, -1, 0}, {-1, 1, 0}, {0, -1, 0}, {2, -1, 0}, {1, 1, 0}});
    // The group picks the material from the model's list, so the left triangle is opaque and the
    // right one translucent.
    pair.triangleGroups = {0, 1};
    const std::uint32_t mixed = writer.AddMesh(tools::WriteMesh(pair).record);

    tools::MeshInput skinned = Triangles({{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}});
    // Bone numbers come first, then weights: two vertices follow root fully, the third follows
    // tip.
    skinned.skin = {{{0, 0, 0, 0}, {255, 0, 0, 0}}, {{0, 0, 0, 0}, {255, 0, 0, 0}}, {{1, 0, 0, 0}, {255, 0, 0, 0}}};
    tools::MeshBone root, tip;
    root.nameId = Ostrel::HashFileName("root");
    tip.nameId = Ostrel::HashFileName("tip");
    skinned.bones = {root, tip};
    const std::uint32_t skinnedMesh = writer.AddMesh(tools::WriteMesh(skinned).record);
    tools::RigInput rig;
    rig.bones = {{"root"}, {"tip", 0, {0, 1, 0}}};
    const std::uint32_t rigIndex = writer.AddRig("rig", tools::WriteRig(rig));

    // Get passes an Index value as the model's position in this block, so the order here must
    // match the enum.
    writer.AddModel("solid", -1, triangle, {opaque});
    writer.AddModel("glass", -1, triangle, {translucent});
    writer.AddModel("mixed", -1, mixed, {opaque, translucent});
    writer.AddModel("skinned", std::int32_t(rigIndex), skinnedMesh, {opaque});
    writer.AddModel("unrigged", -1, skinnedMesh, {opaque});
    writer.AddModel("empty", -1, writer.AddMesh(tools::WriteMesh(tools::MeshInput{}).record), {});
    return writer.Write();
}

}  // namespace

Ostrel::View CameraView(const Ostrel::Xfm<3, float>& camera)
{
    constexpr float kNear = 0.5f, kFar = 2000.0f;
    // Half of 45 degrees is 22.5, so c is about 2.414; divided by 16/9 it gives 1.358 for the
    // wider horizontal axis.
    const float c = 1.0f / std::tan(std::numbers::pi_v<float> / 8.0f), aspect = 16.0f / 9.0f;
    Ostrel::Matrix<4, 4, float> projection = {};
    projection.m[0][0] = c / aspect;
    projection.m[1][1] = c;
    projection.m[2][2] = kFar / (kFar - kNear);
    projection.m[2][3] = -1.0f;
    projection.m[3][2] = kNear * kFar / (kFar - kNear);
    Ostrel::View view;
    view.SetCamera(camera);
    view.SetProjection(projection);
    view.Update();
    return view;
}

Ostrel::Xfm<3, float> LookingAt(const Ostrel::Matrix<1, 3, float>& eye, const Ostrel::Matrix<1, 3, float>& target)
{
    Ostrel::Xfm<3, float> camera;
    camera.LookAt(eye, target);
    return camera;
}

SceneModels::SceneModels()
{
    platform::d3d11::InstallBackend(m_recorder);
    m_context = Ostrel::Gx::ThreadContext::MakeRef();
    m_data.Write("scene.model", Block());
    auto* state =
        static_cast<Ostrel::GfxSubsystem::ThreadState*>(Ostrel::ThreadContextRecord::Current()->lightingState);
    // The observer holds bare pointers to this object and the thread state, so the destructor
    // removes it before resetting the context. It reads the constants during the draw, before a
    // later draw can replace them.
    m_recorder->SetDrawObserver([this, state] {
        const auto bytes = m_recorder->Contents(state->vertexConstants.Get());
        Ostrel::GfxSubsystem::VertexConstants constants;
        std::memcpy(&constants, bytes.data(), sizeof constants);
        // Elements 3, 7 and 11 end the three rows of four, where the translation is kept.
        m_draws.push_back({constants.model[3], constants.model[7], constants.model[11]});
    });
}

SceneModels::~SceneModels()
{
    m_recorder->SetDrawObserver(nullptr);
    m_context.reset();
    platform::d3d11::InstallBackend(nullptr);
}

Ostrel::Reference<Ostrel::Model> SceneModels::Get(Index index) const
{
    return Ostrel::Model::GetByName("scene.model", int(index));
}

std::vector<Ostrel::Matrix<1, 3, float>> SceneModels::Frame()
{
    // Drops the previous frame's draws, so the result covers this submission alone.
    m_draws.clear();
    m_context->Submit();
    m_recorder->ClearLog();
    Ostrel::Gx::BeginThreadFrame(*m_context);
    return m_draws;
}

}  // namespace testsupport
