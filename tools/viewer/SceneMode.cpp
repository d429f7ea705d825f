// The viewer's level-scene mode: the models its entities name, placed by their "basis" and "pos"
// and lit by the default lights; the scene's splines as lines (closed routes yellow, open paths
// cyan) and its collision meshes as green wireframes; all seen by a camera circling the scene.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Gfx/Model/Model.h"
#include "Gfx/Scene/Scene.h"
#include "Gfx/Spline/Spline.h"
#include "Gx/BasicDraw/BasicDraw.h"
#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/Lighting/Lighting.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Gx/Window/Window.h"
#include "Modes.h"
#include "Win/Os/Format.h"

namespace viewer {
namespace {

using Ostrel::Matrix;
using Vec3 = Matrix<1, 3, float>;

// Red is the lowest byte, so 0xFF30E0FF reads as r 0xFF, g 0xE0, b 0x30, which is yellow.
constexpr std::uint32_t kClosedColour = 0xFF30E0FF;  // bytes r, g, b, a
constexpr std::uint32_t kOpenColour = 0xFFFFE030;
constexpr std::uint32_t kMeshColour = 0xFF40C040;
// Vertices a draw call takes at most: whole lines, within the basic drawer's limit.
constexpr std::uint32_t kChunkVertices = 16384;

struct LineVertex {
    Vec3 at;
    std::uint32_t colour;
};

// What DrawLines stores with its command for FillLines. It points at the vertices without owning
// them, so the vector must stay alive and unchanged until FillLines has run.
struct LineRange {
    const LineVertex* vertices;
    std::uint32_t count;
};

// Writes the stored lines out in chunks, one index per vertex: 40000 vertices become chunks of
// 16384, 16384 and 7232. Both the chunk size and the list's length are even, so no line is split
// between two chunks.
void FillLines(const void* extra, const Ostrel::BasicDraw::InstanceBlock&, Ostrel::BasicDraw::ThreadState& state)
{
    LineRange range;
    std::memcpy(&range, extra, sizeof range);
    for (std::uint32_t done = 0; done < range.count; done += kChunkVertices) {
        const std::uint32_t count = std::min(kChunkVertices, range.count - done);
        const Ostrel::BasicDraw::Geometry out = Ostrel::BasicDraw::AllocateGeometry(state, count, count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const LineVertex& in = range.vertices[done + i];
            out.vertices[i] = {in.at.x, in.at.y, in.at.z, 0.0f, 0.0f, in.colour};
            // Indices are 16 bits wide and count from the start of the shared vertex space, hence
            // the added baseVertex; the sum has to stay below 65536.
            out.indices[i] = std::uint16_t(out.baseVertex + i);
        }
    }
}

// Lines are stored as unshared pairs of ends, which keeps the list's length even as the line-list
// topology and the chunking need.
void AddLine(std::vector<LineVertex>& lines, const Vec3& a, const Vec3& b, std::uint32_t colour)
{
    lines.push_back({a, colour});
    lines.push_back({b, colour});
}

// Joins neighbouring samples of the curve, so 10 samples give 9 lines, and a closed spline gets a
// tenth back to the start. Fewer than two samples give none.
void AddSpline(std::vector<LineVertex>& lines, const Ostrel::SplineRecord& record)
{
    Ostrel::Xfm<3, float> identity;
    identity.Identity();
    const auto spline = Ostrel::Spline::Create(record.points, record.count, record.closed != 0, identity);
    const std::uint32_t colour = record.closed ? kClosedColour : kOpenColour;
    const std::uint32_t count = spline->GetSampleCount();
    for (std::uint32_t i = 1; i < count; ++i)
        AddLine(lines, spline->GetSample(i - 1), spline->GetSample(i), colour);
    // With two samples the closing line would only retrace the first one.
    if (record.closed && count > 2)
        AddLine(lines, spline->GetSample(count - 1), spline->GetSample(0), colour);
}

// Every triangle of the mesh once, however many tree nodes hold it.
void AddWireframe(std::vector<LineVertex>& lines, const Ostrel::Solid::CollisionMeshData& mesh)
{
    // The tables have 0x10000 entries, so node and triangle numbers must fit in 16 bits. The walk
    // starts at node 0 and uses its own stack instead of recursion.
    std::vector<bool> seenNodes(0x10000), seenTriangles(0x10000);
    std::vector<std::uint32_t> pending{0};
    seenNodes[0] = true;
    while (!pending.empty()) {
        const std::uint32_t index = pending.back();
        pending.pop_back();
        const bool grid = mesh.IsGridNode(index);
        const Ostrel::Solid::PlaneNode plane = grid ? Ostrel::Solid::PlaneNode{} : mesh.Plane(index);
        for (int slot = 0; slot < (grid ? 64 : 2); ++slot) {
            const std::uint32_t child = grid ? mesh.GridChild(index, slot) : plane.child[slot];
            // Child 0 adds nothing, since it is the root and already visited. Marking a node when
            // it is pushed puts it on the stack once, even if several parents share it.
            if (child != 0 && !seenNodes[child]) {
                seenNodes[child] = true;
                pending.push_back(child);
            }
        }
        // Grid nodes carry no triangle here. The children were pushed before this test, so a
        // repeated triangle does not cut off the nodes below it.
        if (grid || seenTriangles[plane.triangle])
            continue;
        seenTriangles[plane.triangle] = true;
        Vec3 v[3];
        mesh.Vertices(plane, v);
        for (int i = 0; i < 3; ++i)
            AddLine(lines, mesh.Origin() + v[i], mesh.Origin() + v[(i + 1) % 3], kMeshColour);
    }
}

// Holds a reference to the model, which keeps it loaded for as long as the list is drawn from.
struct PlacedModel {
    Ostrel::Reference<Ostrel::Model> model;
    Ostrel::Xfm<3, float> placement;
};

// Every model property of every entity, placed by the entity's "basis" and "pos".
std::vector<PlacedModel> PlaceModels(const Ostrel::Scene& scene)
{
    Matrix<3, 3, float> identity;
    identity.Identity();
    std::vector<PlacedModel> placed;
    for (std::uint32_t i = 0; i < scene.GetEntityCount(); ++i) {
        const Ostrel::EntityData entity = scene.GetEntity(i);
        for (std::uint32_t p = 0; p < entity.GetPropertyCount(); ++p) {
            const Ostrel::EntityProperty property = entity.GetProperty(p);
            // A negative number names no model. An entity with two valid model properties gives
            // two entries with the same placement.
            if (property.Type() != Ostrel::kPropertyModel || property.Integer() < 0)
                continue;
            PlacedModel model{Ostrel::Model::Get(scene.GetResource(), property.Integer()), {}};
            // The identity basis and the zero position are the fallbacks passed for an entity that
            // lacks these properties.
            model.placement.basis = entity.GetMatrix("basis", identity);
            model.placement.t = entity.GetVector("pos", {0, 0, 0});
            placed.push_back(std::move(model));
        }
    }
    return placed;
}

// The points the camera keeps in view: the lines' ends and the models' bounding spheres.
std::vector<Vec3> BoundingPoints(const std::vector<LineVertex>& lines, const std::vector<PlacedModel>& models)
{
    std::vector<Vec3> points;
    for (const LineVertex& vertex : lines)
        points.push_back(vertex.at);
    for (const PlacedModel& placed : models) {
        const Ostrel::Mesh& mesh = **placed.model->GetMesh();
        const Vec3 centre =
            Ostrel::TransformPoint({mesh.GetCenter()[0], mesh.GetCenter()[1], mesh.GetCenter()[2]}, placed.placement);
        const float r = mesh.GetRadius();
        // Two opposite corners of the sphere's box are enough, because SetCamera takes just the
        // smallest and largest value on each axis. Centre (5, 0, 0) with radius 2 gives (3, -2,
        // -2) and (7, 2, 2).
        points.push_back(centre - Vec3{r, r, r});
        points.push_back(centre + Vec3{r, r, r});
    }
    return points;
}

// A camera circling the points' bounds, a little above them, once every 20 seconds.
void SetCamera(const std::vector<Vec3>& points, unsigned frame)
{
    Vec3 low{0, 0, 0}, high{0, 0, 0};
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec3& p = points[i];
        // The first point replaces the zero start values; otherwise the origin would be pulled
        // into the bounds of a scene far away from it.
        low = i == 0 ? p : Vec3{std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = i == 0 ? p : Vec3{std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    const Vec3 centre = (low + high) * 0.5f;
    // The full diagonal, though no point lies further than half of it from the centre, so the
    // camera stays outside the bounds. The floor of 1 keeps a distance when all points coincide.
    const float radius = std::max(Ostrel::Length(high - low), 1.0f);
    // A full turn takes 1200 frames, 20 seconds at 60 a second. Frame 0 looks from +z and frame
    // 300, a quarter turn on, from +x.
    const float angle = float(frame) * 6.2831853f / 1200.0f;
    const Vec3 eye = centre + Vec3{std::sin(angle) * radius, radius * 0.6f, std::cos(angle) * radius};
    Ostrel::Xfm<3, float> camera;
    camera.LookAt(eye, centre);
    Ostrel::Gx::SetViewXfm(Ostrel::InverseXfm(camera));
    const float aspect = Ostrel::Gx::GetWindowWidthF() / std::max(Ostrel::Gx::GetWindowHeightF(), 1.0f);
    Ostrel::Gx::SetProjectionMatrix(Ostrel::Gx::MakePerspective(0.1f, radius * 10.0f, 1.0f, aspect));
}

// Queues all lines as one command. The transform is the identity because the vertices are already
// in world space.
void DrawLines(const std::vector<LineVertex>& lines)
{
    Ostrel::BasicDraw::Key key;
    key.topology = Ostrel::BasicDraw::kLineList;
    key.depth = Ostrel::BasicDraw::kDepthTestWrite;
    Ostrel::BasicDraw::InstanceBlock block;
    block.transform.Identity();
    block.textureSlice = 0;
    block.colour = 0xFFFFFFFF;
    const LineRange range = {lines.data(), std::uint32_t(lines.size())};
    // AddCommand returns room for the range's bytes, which FillLines copies out again as its extra
    // argument.
    std::memcpy(Ostrel::BasicDraw::AddCommand(key, block, FillLines, sizeof range), &range, sizeof range);
}

}  // namespace

bool ShowsScene(const std::string& name)
{
    return name.ends_with(".scene");
}

void ShowScene(const std::string& name)
{
    OpenWindow("Scene viewer - " + name);
    const Ostrel::Reference<Ostrel::Scene> scene = Ostrel::Scene::GetByName(name.c_str());
    // Lines, models and bounds are gathered once, before the loop; afterwards the camera is all
    // that moves.
    std::vector<LineVertex> lines;
    for (std::uint32_t i = 0; i < scene->GetSplineCount(); ++i)
        AddSpline(lines, scene->GetSplineRecord(i));
    const Ostrel::SceneFile& data = scene->GetData();
    for (std::uint32_t i = 0; i < data.CollisionMeshCount(); ++i)
        AddWireframe(lines, data.CollisionMesh(i));
    const std::vector<PlacedModel> models = PlaceModels(*scene);
    const std::vector<Vec3> points = BoundingPoints(lines, models);
    const std::string caption = Ostrel::FormatString(
        "%s  %u entities, %Lu models, %u splines, %u collision meshes", name.c_str(), scene->GetEntityCount(),
        static_cast<unsigned long long>(models.size()), scene->GetSplineCount(), data.CollisionMeshCount());
    Ostrel::GfxSubsystem::SetLighting(Ostrel::GfxSubsystem::DefaultLighting());
    g_started = true;
    for (unsigned frame = 0;; ++frame) {
        Ostrel::Gx::ClearRenderTarget(0x202028);
        // No points means no lines and no models, so there is nothing to aim the camera at and the
        // caption is shown alone.
        if (!points.empty()) {
            SetCamera(points, frame);
            for (const PlacedModel& placed : models) {
                Ostrel::GfxSubsystem::SetModelTransform(placed.placement);
                placed.model->Draw();
            }
            if (!lines.empty())
                DrawLines(lines);
        }
        // SetCamera leaves its perspective in place, and the status line is positioned in pixels,
        // so the projection is switched before the text.
        Ostrel::Gx::SetPixelProjection();
        DrawStatusLine(caption);
        Ostrel::AdvanceFrame();
    }
}

}  // namespace viewer
