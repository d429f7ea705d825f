/*
 * Turns a Course description into a scene and packs it into a volume. The piece helpers only
 * compute blocks, and the line helpers return closures that capture their arguments and do nothing
 * until CourseScene runs them on its CourseBuild. CourseScene first checks the path, then writes
 * the models and the fixed nodes, then runs the lines in list order. CourseBuild holds the scene
 * and model writers by reference, so the lines add to the same writers, and the model block can
 * only be written once the lines are done.
 */
#include "levels/campaign/Course.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "files/Files.h"
#include "levels/campaign/CourseReach.h"
#include "model/ResourceWriter.h"
#include "models/DemoModel.h"
#include "support/DemoVolume.h"

namespace {

const std::array<float, 9> kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// Ramps stay well below the steepest slope the avatar walks up.
const float kSteepestRamp = std::tan(35.0f * 3.14159265f / 180.0f);
// Half the edge of the sky's cube, which spans -150 to 150 round the origin and not round the
// course's middle.
constexpr float kSkyHalf = 150;

// `from` has a meaning for these two kinds alone, so code that reads it asks here first.
bool IsRamp(const CoursePiece& piece)
{
    return piece.kind == CoursePiece::RampX || piece.kind == CoursePiece::RampZ;
}

// An index into a DemoPoint, 0 for x and 2 for z. Any kind but RampX gives 2, so ask IsRamp before
// calling it.
int RampAxis(const CoursePiece& piece)
{
    return piece.kind == CoursePiece::RampX ? 0 : 2;
}

// Platforms and both kinds of ramp share the platform colour through the default case.
const DemoColour& ColourOf(const CourseTheme& theme, CoursePiece::Kind kind)
{
    switch (kind) {
    case CoursePiece::Floor:
        return theme.floor;
    case CoursePiece::Wall:
        return theme.wall;
    case CoursePiece::Trim:
        return theme.trim;
    default:
        return theme.platform;
    }
}

// A box, or for a ramp a box whose top is lowered to `from` along its low end.
tools::MeshInput Shape(const CourseTheme& theme, const CoursePiece& piece)
{
    tools::MeshInput mesh = ShadedBox(piece.low, piece.high, ColourOf(theme, piece.kind));
    if (IsRamp(piece)) {
        const std::size_t axis = std::size_t(RampAxis(piece));
        // Goes through all positions so that repeated entries of a corner move together. The
        // comparison is exact and relies on ShadedBox handing back the piece's coordinates
        // unchanged. RampX(3, 11, 3, 6, 6.2f, 8) starts as a box with its top at 8, and its top
        // corners at x = 3 move to 6.2.
        for (DemoPoint& corner : mesh.positions)
            if (corner[1] == piece.high[1] && corner[axis] == piece.low[axis])
                corner[1] = piece.from;
    }
    return mesh;
}

// The middle of a piece's top.
DemoPoint Centre(const CoursePiece& piece)
{
    // Halfway along a ramp its top is the mean of its two ends: 6.2 and 8 give 7.1.
    const float top = IsRamp(piece) ? (piece.from + piece.high[1]) / 2 : piece.high[1];
    return {(piece.low[0] + piece.high[0]) / 2, top, (piece.low[2] + piece.high[2]) / 2};
}

// Describes each path piece to the reach check by its extent in x and z and the heights at which
// it is entered and left. Both heights are the top for a flat piece; for a ramp they depend on the
// direction of travel.
std::vector<CourseFooting> Footings(const Course& course)
{
    std::vector<CourseFooting> path;
    for (std::size_t i = 0; i < course.path.size(); ++i) {
        const CoursePiece& piece = course.path[i];
        CourseFooting footing{piece.low[0], piece.high[0], piece.low[2], piece.high[2], piece.high[1], piece.high[1]};
        if (IsRamp(piece)) {
            const std::size_t axis = std::size_t(RampAxis(piece));
            const float length = piece.high[axis] - piece.low[axis];
            // The limit is about 0.7 of rise for each unit of length, so a ramp 8 long may rise or
            // fall about 5.6. The absolute value covers ramps that descend along their axis.
            if (std::abs(piece.high[1] - piece.from) > kSteepestRamp * length)
                throw std::runtime_error(std::string(course.scene) + ": ramp " + std::to_string(i) + " is too steep");
            // Entered from the end nearer the piece before it; the first piece is left by the end
            // nearer the piece after it.
            const float before = i > 0                    ? Centre(course.path[i - 1])[axis]
                                 : course.path.size() > 1 ? 2 * Centre(piece)[axis] - Centre(course.path[1])[axis]
                                                          : piece.low[axis];
            // For a first ramp, `before` is the next piece's centre mirrored through the ramp's
            // own. With a ramp from x = 0 to 8 and the next centre at 12, it is 2 * 4 - 12 = -4,
            // nearer 0, so the ramp is entered at its low end. A ramp that is the whole path also
            // counts as entered there, and an exact tie goes to the high end.
            const bool fromLow = std::abs(before - piece.low[axis]) < std::abs(before - piece.high[axis]);
            footing.entry = fromLow ? piece.from : piece.high[1];
            footing.exit = fromLow ? piece.high[1] : piece.from;
        }
        path.push_back(footing);
    }
    return path;
}

tools::MaterialInput Material(const std::string& name, const std::string& texture, std::uint32_t colour)
{
    tools::MaterialLayerDefinition layer;
    layer.texture = texture;
    layer.colour = colour;
    tools::MaterialInput material;
    material.name = name;
    material.definitions = {layer};
    material.slots[tools::MaterialInput::kLayer0] = 0;
    return material;
}

// A material over the theme's texture, named without its ".texture".
tools::MaterialInput ThemeMaterial(const std::string& name, const CourseTheme& theme)
{
    // Eight is the length of ".texture", so the name from CourseTextureName has to end in it.
    // WriteCourse packs the texture under the full name.
    const std::string texture = CourseTextureName(theme);
    return Material(name, texture.substr(0, texture.size() - 8), 0xFFFFFF);
}

// Packs the colour as 0xRRGGBB. Channels are clamped to 0..1 first so that none spills into its
// neighbour, and fractions are cut off, not rounded: {0.5, 1, 0} gives 0x7FFF00.
std::uint32_t Rgb(const DemoColour& colour)
{
    const auto byte = [](float value) { return std::uint32_t(std::clamp(value, 0.0f, 1.0f) * 255); };
    return byte(colour[0]) << 16 | byte(colour[1]) << 8 | byte(colour[2]);
}

// Every fragment group of the mesh gets the same material, so the list of materials is as long as
// the record's groups. The index returned is what a node's Model property takes.
std::int32_t AddModel(tools::ResourceWriter& models, const std::string& name, const tools::MeshInput& mesh,
                      std::uint32_t material)
{
    const tools::MeshRecordBytes record = tools::WriteMesh(mesh);
    return std::int32_t(models.AddModel(name, -1, models.AddMesh(record.record),
                                        std::vector<std::uint32_t>(record.fragmentGroups.size(), material)));
}

// A box seen from inside: its faces turned inwards and all of one colour.
tools::MeshInput SkyBox(const DemoColour& colour)
{
    tools::MeshInput sky = ShadedBox({-kSkyHalf, -kSkyHalf, -kSkyHalf}, {kSkyHalf, kSkyHalf, kSkyHalf}, colour);
    for (DemoPoint& normal : sky.normals)
        for (float& axis : normal)
            axis = -axis;
    // Replaces the shading ShadedBox put in the vertices, which would show the cube's sides as
    // different tones.
    for (DemoColour& vertex : sky.colours[0])
        vertex = colour;
    // Swapping two corners of a triangle reverses its winding, 0 1 2 becoming 0 2 1, so that the
    // faces front inwards in agreement with the flipped normals.
    for (std::size_t i = 0; i + 2 < sky.indices.size(); i += 3)
        std::swap(sky.indices[i + 1], sky.indices[i + 2]);
    return sky;
}

}  // namespace

// The block is half a unit thick and hangs below its top: Pad(5, 5, 0.8f) fills 3.5 to 6.5 in x
// and z, and 0.3 to 0.8 in height.
CoursePiece Pad(float x, float z, float top, float width, float depth)
{
    return {CoursePiece::Platform, {x - width / 2, top - 0.5f, z - depth / 2}, {x + width / 2, top, z + depth / 2}};
}

// The two corners may come in either order, since they are sorted here. Floor(11, 8, 17, 0, 8)
// runs from z = 0 to 8 and is one unit thick, from 7 up to 8.
CoursePiece Floor(float x0, float z0, float x1, float z1, float top)
{
    return {
        CoursePiece::Floor, {std::min(x0, x1), top - 1, std::min(z0, z1)}, {std::max(x0, x1), top, std::max(z0, z1)}};
}

// The corners are taken as they are, unlike Floor's, so `low` must be the lesser on each axis.
CoursePiece Wall(const DemoPoint& low, const DemoPoint& high)
{
    return {CoursePiece::Wall, low, high};
}

// The same block as Pad's but of the kind Trim, which gives it the theme's trim colour.
CoursePiece Ledge(float x, float z, float top, float width, float depth)
{
    return {CoursePiece::Trim, {x - width / 2, top - 0.5f, z - depth / 2}, {x + width / 2, top, z + depth / 2}};
}

// Ends given from high x to low are swapped together with their heights, because `from` has to
// belong to the low end: RampX(8, 0, 0, 3, 2, 5) becomes RampX(0, 8, 0, 3, 5, 2).
CoursePiece RampX(float x0, float x1, float z0, float z1, float from, float to)
{
    const float base = std::min(from, to) - 0.5f;
    if (x0 > x1)
        return RampX(x1, x0, z0, z1, to, from);
    // The high corner's height is the top at the high end even when that is the lower of the two.
    // The base therefore comes from the minimum, which leaves half a unit of thickness at the thin
    // end.
    return {CoursePiece::RampX, {x0, base, std::min(z0, z1)}, {x1, to, std::max(z0, z1)}, from};
}

CoursePiece RampZ(float x0, float x1, float z0, float z1, float from, float to)
{
    const float base = std::min(from, to) - 0.5f;
    if (z0 > z1)
        return RampZ(x0, x1, z1, z0, to, from);
    return {CoursePiece::RampZ, {std::min(x0, x1), base, z0}, {std::max(x0, x1), to, z1}, from};
}

// The nine numbers are three rows, the third being the direction faced. Angle 0 gives the
// identity, and kQuarterTurn makes the third row about (1, 0, 0), facing +x.
std::array<float, 9> CourseYaw(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return {c, 0, -s, 0, 1, 0, s, 0, c};
}

tools::SceneEntity Placed(const char* className, const DemoPoint& at)
{
    return Placed(className, at, kIdentity);
}

// Sets no nodeName, whereas CourseBuild::Add does, so a node that others link to needs one chained
// on by the caller.
tools::SceneEntity Placed(const char* className, const DemoPoint& at, const std::array<float, 9>& basis)
{
    tools::SceneEntity node(className);
    node.Matrix("basis", basis).Vector("pos", at);
    return node;
}

tools::SceneEntity& CourseBuild::Add(const char* className, const DemoPoint& at, const std::string& name, float yaw)
{
    return Add(className, at, CourseYaw(yaw), name);
}

tools::SceneEntity& CourseBuild::Add(const char* className, const DemoPoint& at, const std::array<float, 9>& basis,
                                     const std::string& name)
{
    tools::SceneEntity& node = scene.AddEntity(className);
    node.Matrix("basis", basis).Vector("pos", at);
    // Named nodes are counted too, so the number in a generated name is the node's place among all
    // those added here. DeathZone_1 and Pickup_2 come from CourseScene, so an unnamed coin added
    // next is Coin_3.
    ++m_nodes;
    return node.String("nodeName", name.empty() ? std::string(className) + "_" + std::to_string(m_nodes) : name);
}

// The box is centred half its height above the origin so that its bottom sits at the node: a half
// height of 1.5 covers 0 to 3 above it. Each call adds another mesh to the scene.
std::int32_t CourseBuild::Volume(const DemoPoint& half)
{
    return std::int32_t(
        scene.AddCollisionMesh(tools::WriteCollisionMesh(CollisionFaces(DemoBox({0, half[1], 0}, half)))));
}

// Each call adds a material, even for a name used before. The model has to be added while the
// lines run, since CourseScene writes the model block straight after them.
std::int32_t CourseBuild::Model(const std::string& name, const tools::MeshInput& mesh, const std::string& material)
{
    return AddModel(m_models, name, mesh,
                    m_models.AddMaterial(tools::WriteMaterial(ThemeMaterial(material, *course.theme))));
}

void CourseBuild::Pack(const std::string& file)
{
    // Several lines may ask for the same file, as two enemies of one class do, and the volume
    // should receive it once.
    if (std::find(packed.begin(), packed.end(), file) == packed.end())
        packed.push_back(file);
}

// Counts along the path only, so scenery cannot be named. An index past the end throws
// std::out_of_range from at().
DemoPoint CourseBuild::Top(std::size_t piece) const
{
    return Centre(course.path.at(piece));
}

DemoPoint CourseBuild::Size(std::size_t piece) const
{
    const CoursePiece& at = course.path.at(piece);
    return {at.high[0] - at.low[0], at.high[1] - at.low[1], at.high[2] - at.low[2]};
}

// The node is captured by value and replaces the blank entity just added, class name included. It
// bypasses CourseBuild::Add, so it gets no generated name and does not advance the node count.
CourseLine Entity(tools::SceneEntity node)
{
    return [node](CourseBuild& build) { build.scene.AddEntity("") = node; };
}

// The closure keeps the pointer `kind` and not a copy of its text, so the text must outlive the
// course's lines, as a literal does. The same goes for the other helpers that take a const char*.
CourseLine CoinAt(const DemoPoint& at, const char* kind)
{
    return [=](CourseBuild& build) { build.Add("Coin", at).String("ID", kind).String("Model name", "Coin"); };
}

CourseLine CoinRow(std::size_t piece, int count)
{
    return [=](CourseBuild& build) {
        const DemoPoint top = build.Top(piece), size = build.Size(piece);
        // The row follows the longer side, and a square piece gets it along z.
        const std::size_t along = size[0] > size[2] ? 0 : 2;
        for (int i = 0; i < count; ++i) {
            DemoPoint at = {top[0], top[1] + 0.5f, top[2]};
            // Coins are centred on the piece, at most one unit apart and closer on a short piece.
            // Three coins on a side of 8 sit at -1, 0 and 1; on a side of 2 the step is 2 / 4,
            // giving -0.5, 0 and 0.5.
            at[along] += (float(i) - float(count - 1) / 2) * std::min(1.0f, size[along] / float(count + 1));
            CoinAt(at)(build);
        }
    };
}

// Reads the piece after this one as well, so the last piece of the path makes Top throw.
CourseLine CoinArc(std::size_t piece)
{
    return [=](CourseBuild& build) {
        const DemoPoint a = build.Top(piece), b = build.Top(piece + 1);
        const DemoPoint from = {a[0], a[1] + 0.8f, a[2]}, to = {b[0], b[1] + 0.8f, b[2]};
        const float lift = 1.5f;
        // The curve's two inner control points stand a third of the way in from each end and 1.5
        // above that end. Between ends of equal height the middle of the arc rises three quarters
        // of the lift, 1.125.
        const DemoPoint out = {from[0] + (to[0] - from[0]) / 3, from[1] + lift, from[2] + (to[2] - from[2]) / 3};
        const DemoPoint in = {to[0] - (to[0] - from[0]) / 3, to[1] + lift, to[2] - (to[2] - from[2]) / 3};
        const std::int32_t arc = std::int32_t(build.scene.AddSpline({{from, from, out}, {in, to, to}}, false));
        // The spline's points are already in the level's coordinates, so its node stays at the
        // origin.
        build.Add("CoinSpline", {0, 0, 0})
            .String("ID", "coin")
            .String("Model name", "Coin")
            .Spline("spline", arc)
            .Float("spacing", 1.0f);
    };
}

// Extends the chain of checkpoints, so calls must come in path order: after one on piece 4 the
// next may be on 5 or later. Piece 0 is refused because m_lastCheckpointPiece starts at 0.
void CourseBuild::Checkpoint(std::size_t piece)
{
    // The avatar would start inside one on the first piece.
    if (piece <= m_lastCheckpointPiece)
        throw std::runtime_error(std::string(course.scene) + ": the checkpoint on piece " + std::to_string(piece) +
                                 " is not further along the path than the start or the checkpoint before it");
    const DemoPoint top = Top(piece), size = Size(piece);
    const std::int32_t volume = Volume({size[0] / 2, 1.5f, size[2] / 2});
    const std::string name = "checkpoint_" + std::to_string(++m_checkpoints);
    // The number of links above a checkpoint, less one, is its objective's number.
    Add("Checkpoint", top, name)
        .String("parentNodeName", m_lastCheckpoint)
        .CollisionMesh("collisionMesh3", volume)
        .Matrix("pivotBasis", kIdentity)
        .Vector("pivotPos", {top[0], top[1] + 0.5f, top[2]});
    // Updated after the node is added, so that it links to the checkpoint before it and the next
    // one links to it.
    m_lastCheckpoint = name;
    m_lastCheckpointPiece = piece;
}

CourseLine CheckpointOn(std::size_t piece)
{
    return [=](CourseBuild& build) { build.Checkpoint(piece); };
}

CourseLine TriggerOn(std::size_t piece, const char* event)
{
    return [=](CourseBuild& build) {
        const DemoPoint size = build.Size(piece);
        const std::int32_t volume = build.Volume({size[0] / 2, 1.5f, size[2] / 2});
        build.Add("Trigger Zone", build.Top(piece)).CollisionMesh("collisionMesh3", volume).String("Event", event);
    };
}

// Without an effect of its own, the theme's is looked up when the line runs, because only then is
// the course known.
CourseLine EmitterAt(const DemoPoint& at, const char* effect)
{
    return [=](CourseBuild& build) {
        build.Add("Emitter", at).String("Emitter name", effect ? effect : build.course.theme->effect);
    };
}

// The name comes from CourseHumName, the same one under which WriteCourse packs the sound.
CourseLine HumAt(const DemoPoint& at)
{
    return [=](CourseBuild& build) {
        build.Add("Sound Source", at)
            .String("Sound name", CourseHumName(*build.course.theme))
            .Float("Distance 1", 4.0f)
            .Float("Distance 2", 16.0f)
            .Float("Volume", 0.5f)
            .Float("Priority", 0.5f);
    };
}

CourseLine CrateAt(const DemoPoint& at)
{
    return [=](CourseBuild& build) {
        // A unit cube standing on the point, the same extent as the crate model CourseScene
        // builds.
        const std::int32_t volume = build.Volume({0.5f, 0.5f, 0.5f});
        build.Add("Rigid", at).Model("model", build.crateModel).CollisionMesh("collisionMesh3", volume);
    };
}

CourseLine EnemyAt(const char* className, const DemoPoint& at, float yaw)
{
    struct Kind {
        const char* className;
        std::vector<const char*> models;
    };
    // A static inside the function is built on the first call, so it is ready even when a global
    // Course in another file calls this during start-up.
    static const Kind kinds[] = {{"Agent", {"FBI_Agent.model"}},
                                 {"Cop", {"Mall_Cop.model"}},
                                 {"Robot", {"Robot_Sentry.model"}},
                                 {"Cheese Chomper", {"Cheese_Chomper.model"}},
                                 {"Ghost", {"Creepy_Ghost.model"}},
                                 {"Toaster", {"MOVEX_Bomb_Toaster.model", "Bomb.model"}},
                                 {"Vacuum", {"Vacuum_Base.model", "MOVEX_Vacuum.model"}},
                                 {"Cannon Rider", {"Cannon_Rider.model", "Cannon_Ball.model"}}};
    const auto kind = std::find_if(std::begin(kinds), std::end(kinds),
                                   [&](const Kind& each) { return std::string(each.className) == className; });
    // The class is checked when the line is created, so an unknown one throws while the course's
    // description is being set up and not when its scene is built.
    if (kind == std::end(kinds))
        throw std::invalid_argument(std::string("no model for the enemy ") + className);
    // Capturing `kind` copies a pointer into the static table, which stays valid however late the
    // line runs.
    return [=](CourseBuild& build) {
        build.Add(className, at, {}, yaw);
        for (const char* model : kind->models)
            build.Pack(model);
    };
}

CourseLine Route(const std::string& name, const std::vector<DemoPoint>& corners, bool closed)
{
    return [=](CourseBuild& build) {
        std::vector<tools::SceneBezierPoint> points;
        // With both handles on the corner itself, the curve has no bend and each leg is straight.
        for (const DemoPoint& corner : corners)
            points.push_back({corner, corner, corner});
        build.Add("Route", {0, 0, 0}, name)
            .Spline("spline3", std::int32_t(build.scene.AddSpline(std::move(points), closed)));
    };
}

CourseLine ItemAt(const char* type, const DemoPoint& at)
{
    struct Kind {
        const char* type;
        const char* model;
    };
    static const Kind kinds[] = {
        {"pickup_crystal_red", "Crystal_Red.model"},   {"pickup_crystal_green", "Crystal_Green.model"},
        {"pickup_crystal_blue", "Crystal_Blue.model"}, {"pickup_crystal_yellow", "Crystal_Yellow.model"},
        {"pickup_cannonball", "Cannon_Ball.model"},    {"pickup_cauldron", "Cauldron.model"}};
    // Compares the text and not the pointers, and rejects an unknown type when the line is
    // created, as EnemyAt does.
    const auto kind = std::find_if(std::begin(kinds), std::end(kinds),
                                   [&](const Kind& each) { return std::string(each.type) == type; });
    if (kind == std::end(kinds))
        throw std::invalid_argument(std::string("no model for the item ") + type);
    return [=](CourseBuild& build) {
        // Its middle half a unit above where it rests.
        build.Add("Item Pickup", {at[0], at[1] + 0.5f, at[2]}).String("Pickup type", type);
        build.Pack(kind->model);
    };
}

CourseLine CannonAt(const DemoPoint& at, bool loaded)
{
    return [=](CourseBuild& build) {
        // A cannon fires along the opposite of its basis' third row.
        build.Add("Pirate Cannon", at).Integer("Loaded", loaded ? 1 : 0);
        // Both models are packed whether or not the cannon starts loaded.
        build.Pack("Pirate_Cannon.model");
        build.Pack("Cannon_Ball.model");
    };
}

CourseLine TiresAt(const DemoPoint& at, float bounce)
{
    return [=](CourseBuild& build) {
        const std::int32_t volume = build.Volume({0.5f, 0.5f, 0.5f});
        build.Add("Tire Pile", at).CollisionMesh("collisionMesh3", volume).Float("Bounce", bounce);
        // The pile's node carries the collision and this one the picture, both covering the same
        // unit cube on the point.
        build.Add("StaticObject_NoColl", at).Model("model", build.crateModel);
    };
}

CourseLine ZoomAt(const DemoPoint& at, float radius)
{
    return [=](CourseBuild& build) {
        // The sphere's radius is the length of its basis' first row.
        const std::array<float, 9> scaled = {radius, 0, 0, 0, radius, 0, 0, 0, radius};
        build.Add("Camera Control Sphere", at, scaled).String("Camera type", "Zoom in");
    };
}

CourseContent CourseScene(const Course& course)
{
    if (course.path.empty())
        throw std::runtime_error(std::string(course.scene) + ": the course has no path");
    // Checked before anything is built. Footings may throw first, for a ramp that is too steep.
    const std::string unreachable = UnreachableSteps(Footings(course));
    if (!unreachable.empty())
        throw std::runtime_error(std::string(course.scene) + ": the avatar cannot go its path:\n" + unreachable);

    const CourseTheme& theme = *course.theme;
    tools::ResourceWriter models;
    const std::uint32_t surface =
        models.AddMaterial(tools::WriteMaterial(ThemeMaterial(std::string(theme.name) + "_surface", theme)));
    const std::uint32_t sky =
        models.AddMaterial(tools::WriteMaterial(Material(std::string(theme.name) + "_sky", "", Rgb(theme.sky))));

    // Path pieces come first, so piece_0 onwards match the indices the lines use, and scenery
    // continues the numbering.
    std::vector<const CoursePiece*> pieces;
    for (const auto* list : {&course.path, &course.scenery})
        for (const CoursePiece& piece : *list)
            pieces.push_back(&piece);
    std::vector<tools::CollisionTriangle> ground;
    DemoPoint low = pieces.front()->low, high = pieces.front()->high;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const tools::MeshInput shape = Shape(theme, *pieces[i]);
        // These must be the first models added to the block, because the StaticObject nodes below
        // use a piece's number as its model index.
        AddModel(models, "piece_" + std::to_string(i), shape, surface);
        const std::vector<tools::CollisionTriangle> faces = CollisionFaces(shape);
        // The collision of all pieces is gathered into one mesh for a single node, so the drawn
        // pieces carry none of their own.
        ground.insert(ground.end(), faces.begin(), faces.end());
        for (std::size_t axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], pieces[i]->low[axis]);
            high[axis] = std::max(high[axis], pieces[i]->high[axis]);
        }
    }
    const std::int32_t skyModel = AddModel(models, "sky", SkyBox(theme.sky), sky);
    const std::int32_t crate =
        AddModel(models, "crate", ShadedBox({-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, theme.trim), surface);

    tools::SceneWriter scene;
    const DemoPoint start = Centre(course.path.front());
    scene.AddEntity("PlayerStart")
        .String("nodeName", "start")
        .Vector("pos", {start[0], start[1] + 0.5f, start[2]})
        .Matrix("basis", kIdentity);
    // The sky is also drawn as scenery round the course, without collision.
    scene.AddEntity("Skybox").String("nodeName", "sky").Model("model", skyModel).Matrix("basis", kIdentity);
    scene.AddEntity("StaticObject_NoColl")
        .String("nodeName", "sky_dome")
        .Model("model", skyModel)
        .Matrix("basis", kIdentity)
        .Vector("pos", {0, 0, 0});
    scene.AddEntity("StaticWorldCollision")
        .String("nodeName", "course_collision")
        .CollisionMesh("collisionMesh3", std::int32_t(scene.AddCollisionMesh(tools::WriteCollisionMesh(ground))));
    for (std::int32_t i = 0; i < std::int32_t(pieces.size()); ++i)
        scene.AddEntity("StaticObject")
            .String("nodeName", "piece_" + std::to_string(i))
            .Model("model", i)
            .Matrix("basis", kIdentity)
            .Vector("pos", {0, 0, 0});

    CourseBuild build(scene, course, models, crate);
    // One pit under the whole course: a fall from anywhere ends there.
    const DemoPoint pitHalf = {(high[0] - low[0]) / 2 + 12, 3, (high[2] - low[2]) / 2 + 12};
    // The pit reaches 12 past the bounds of path and scenery on every side. Its box stands 10
    // below the lowest block and is 6 tall, so with a lowest point of -1 it fills -11 to -5.
    build.Add("DeathZone", {(low[0] + high[0]) / 2, low[1] - 10, (low[2] + high[2]) / 2})
        .CollisionMesh("collisionMesh3", build.Volume(pitHalf))
        .String("Death Type", "Pit");
    if (!course.arena) {
        const DemoPoint end = Centre(course.path.back());
        build.Add("Pickup", end).String("ID", "LevelCoin").String("Model name", "LevelCoin");
    }
    // List order matters here, because each checkpoint links to the one added before it.
    for (const CourseLine& line : course.lines)
        line(build);
    // Comes after the lines so that it closes the chain. It throws if a line has already put a
    // checkpoint on the last piece, or if the path has a single piece.
    if (!course.arena)
        build.Checkpoint(course.path.size() - 1);
    // Written only now because a line may still have added models through CourseBuild::Model.
    scene.SetModelBlock(models.Write());
    return {scene.Write(), build.packed};
}

void WriteCourse(const std::string& folder, const Course& course)
{
    const CourseTheme& theme = *course.theme;
    // Built before any file is read or packed, so a course whose path fails the check throws
    // without writing a volume.
    CourseContent content = CourseScene(course);
    std::vector<DemoFile> files = {{course.scene, std::move(content.scene)},
                                   {CourseTextureName(theme), CourseTexture(theme)},
                                   {CourseHumName(theme), CourseHum(theme)}};
    // The files the lines asked for are read from the same folder the volume goes to, so they must
    // be there before this is called.
    for (const std::string& name : content.packed)
        files.push_back({name, tools::ReadFile(folder + "/" + name)});
    PackDemoVolume(folder, course.volume, std::move(files));
}
