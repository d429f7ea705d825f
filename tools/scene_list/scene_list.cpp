// ostrel_scene_list <file.lvl.scene>: prints a level scene's entities with their properties, its
// splines with their control points and resampled length, its collision meshes and the models of
// its model block. The file is checked as the engine's loader checks it, so a file the engine
// would refuse gives the loader's message and exit code 1.

#include <cstdio>
#include <string>
#include <vector>

#include "Gfx/Resource/ResourceFile.h"
#include "Gfx/Scene/SceneFile.h"
#include "Gfx/Spline/Spline.h"
#include "command_line/CommandLine.h"
#include "files/Files.h"

namespace {

using namespace Ostrel;

// The ending of a counted noun: one "entity", two "entities".
const char* Plural(std::uint32_t count, const char* one = "", const char* many = "s")
{
    // Zero takes the plural ending too, as in "0 entities".
    return count == 1 ? one : many;
}

std::string Vector(const Matrix<1, 3, float>& v)
{
    // Three %g floats need at most 12 characters each, as in "-1.17549e-38", so with the
    // punctuation and the terminator the text takes 43 bytes at most.
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", v.x, v.y, v.z);
    return text;
}

// The sign is tested before the name, so a caller may pass any name along with a negative index.
void PrintIndex(const char* kind, std::int32_t index, const char* name = nullptr)
{
    if (index < 0)
        std::printf("%s none\n", kind);
    else if (name != nullptr)
        std::printf("%s %d \"%s\"\n", kind, index, name);
    else
        std::printf("%s %d\n", kind, index);
}

// models: null when the scene has no model block.
void PrintProperty(const EntityProperty& property, const ResourceFile* models)
{
    // This starts the line without ending it; each case below must print its own newline.
    std::printf("  \"%s\" ", property.Name());
    switch (property.Type()) {
    case kPropertyInteger:
        std::printf("integer %d\n", property.Integer());
        break;
    case kPropertyFloat:
        std::printf("float %g\n", property.Float());
        break;
    case kPropertyVector: {
        Matrix<1, 3, float> v;
        // When the property gives no vector, v has not been filled and is not read. The temporary
        // string lives until printf returns, so its c_str() is valid there.
        std::printf("vector %s\n", property.Vector(v) ? Vector(v).c_str() : "none");
        break;
    }
    case kPropertyMatrix: {
        Matrix<3, 3, float> basis;
        if (!property.Basis(basis)) {
            std::printf("matrix none\n");
            break;
        }
        std::printf("matrix");
        // The rows are printed in order, each as a vector of its three numbers.
        for (const float* row : basis.m)
            std::printf(" %s", Vector({row[0], row[1], row[2]}).c_str());
        std::printf("\n");
        break;
    }
    case kPropertyString:
        // Tested first, because a null pointer must not reach %s.
        if (property.Target() == nullptr)
            std::printf("string none\n");
        else
            std::printf("string \"%s\"\n", reinterpret_cast<const char*>(property.Target()));
        break;
    case kPropertyModel:
        // The name is looked up only for an index that is not negative; the empty string passed
        // otherwise is not printed, since PrintIndex answers "none".
        PrintIndex("model", property.Integer(), property.Integer() >= 0 ? models->ModelName(property.Integer()) : "");
        break;
    case kPropertySpline:
        PrintIndex("spline", property.Integer());
        break;
    case kPropertyCollisionMesh:
        PrintIndex("collision mesh", property.Integer());
        break;
    default:
        // A type without a case of its own is shown by its number and its undecoded word, so the
        // listing still has a line for it.
        std::printf("type %u raw 0x%08X\n", property.Type(), property.RawValue());
        break;
    }
}

void List(const SceneFile& scene, const ResourceFile* models)
{
    // A null models counts as zero models, which also keeps the last loop from touching the
    // pointer.
    const std::uint32_t modelCount = models != nullptr ? models->ModelCount() : 0;
    std::printf("%s: %u entit%s, %u spline%s, %u collision mesh%s, %u model%s\n", scene.Name(), scene.EntityCount(),
                Plural(scene.EntityCount(), "y", "ies"), scene.SplineCount(), Plural(scene.SplineCount()),
                scene.CollisionMeshCount(), Plural(scene.CollisionMeshCount(), "", "es"), modelCount,
                Plural(modelCount));
    for (std::uint32_t i = 0; i < scene.EntityCount(); ++i) {
        const std::uint8_t* entity = scene.EntityRecord(i);
        const std::uint32_t count = scene.PropertyCount(entity);
        std::printf("entity %u \"%s\": %u propert%s\n", i, scene.ClassName(entity), count, Plural(count, "y", "ies"));
        for (std::uint32_t j = 0; j < count; ++j)
            PrintProperty(scene.Property(entity, j), models);
    }
    // Splines are sampled under the identity transform, so the lengths are those of the control
    // points as stored, neither moved nor scaled.
    Xfm<3, float> identity;
    identity.Identity();
    for (std::uint32_t i = 0; i < scene.SplineCount(); ++i) {
        const SceneFile::SplineEntry spline = scene.Spline(i);
        // The entry holds only the points and the closed flag; the sample count and the length
        // come from building the spline. The reference keeps it alive for this pass of the loop.
        const Reference<Spline> sampled = Spline::Create(spline.points, spline.count, spline.closed, identity);
        std::printf("spline %u: %u control point%s, %s, %u sample%s, length %g\n", i, spline.count,
                    Plural(spline.count), spline.closed ? "closed" : "open", sampled->GetSampleCount(),
                    Plural(sampled->GetSampleCount()), sampled->GetLength());
        for (std::uint32_t p = 0; p < spline.count; ++p)
            std::printf("  point %u: in %s, position %s, out %s\n", p, Vector(spline.points[p].in).c_str(),
                        Vector(spline.points[p].position).c_str(), Vector(spline.points[p].out).c_str());
    }
    for (std::uint32_t i = 0; i < scene.CollisionMeshCount(); ++i) {
        // The bounds are relative to the mesh's origin, which is added to both corners: an origin
        // of (10, 0, 0) and a minimum of (-1, -1, -1) print as (9, -1, -1).
        const Solid::CollisionMeshData& mesh = scene.CollisionMesh(i);
        std::printf("collision mesh %u: bounds %s - %s\n", i, Vector(mesh.Origin() + mesh.BoundsMin()).c_str(),
                    Vector(mesh.Origin() + mesh.BoundsMax()).c_str());
    }
    for (std::uint32_t i = 0; i < modelCount; ++i)
        std::printf("model %u \"%s\"\n", i, models->ModelName(i));
}

// Opens the scene first, because only it knows where the model block begins. Any failure leaves by
// exception, so 0 is returned only after the whole listing is printed.
int ListFile(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        throw tools::xUsage("give one level scene");
    // Declared before scene and models, so the buffer they are opened on outlives them both.
    const std::vector<std::uint8_t> bytes = tools::ReadFile(args[0]);
    const SceneFile scene = SceneFile::Open(bytes.data(), bytes.size(), args[0].c_str());
    ResourceFile models;
    // An offset of 0 means there is no model block. Otherwise the whole file is passed along with
    // the offset, not a slice of it.
    if (scene.ModelBlockOffset() != 0)
        models = ResourceFile::Open(bytes.data(), bytes.size(), scene.ModelBlockOffset(), args[0].c_str());
    // The same test as above decides the pointer, so List gets null and not an empty ResourceFile.
    List(scene, scene.ModelBlockOffset() != 0 ? &models : nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return tools::RunCommandLine("ostrel_scene_list", "usage: ostrel_scene_list <file.lvl.scene>\n", argc, argv,
                                 ListFile);
}
