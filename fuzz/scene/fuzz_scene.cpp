// The level-scene reader: a scene it accepts can be walked entity by entity, property by
// property, and its splines resampled, without reading outside the input. Bad input ends in its
// exceptions.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Gfx/Resource/ResourceFile.h"
#include "Gfx/Scene/SceneFile.h"
#include "Gfx/Spline/Spline.h"
#include "Win/Os/Exception.h"

namespace {

using namespace Ostrel;

// Touches what the scene hands out and traps on an index past the end of its table. Values go into
// a volatile sink so that the compiler cannot drop the reads as unused. The models argument is the
// count from the scene's model block, or 0 when it has none.
void Walk(const SceneFile& scene, std::uint32_t models)
{
    volatile float sink = 0;
    for (std::uint32_t i = 0; i < scene.EntityCount(); ++i) {
        const std::uint8_t* entity = scene.EntityRecord(i);
        sink = sink + float(std::strlen(scene.ClassName(entity)));
        for (std::uint32_t j = 0; j < scene.PropertyCount(entity); ++j) {
            const EntityProperty property = scene.Property(entity, j);
            sink = sink + float(std::strlen(property.Name()));
            Matrix<1, 3, float> vector;
            Matrix<3, 3, float> basis;
            // Read before the type is looked at, so every property goes through Integer; only the
            // model, spline and collision mesh cases use the result.
            const std::int32_t index = property.Integer();
            switch (property.Type()) {
            case kPropertyVector:
                if (property.Vector(vector))
                    sink = sink + vector.z;
                break;
            case kPropertyMatrix:
                if (property.Basis(basis))
                    sink = sink + basis.m[2][2];
                break;
            case kPropertyString:
                if (property.Target() != nullptr)
                    sink = sink + float(std::strlen(reinterpret_cast<const char*>(property.Target())));
                break;
            // Only the first byte behind the target is read here, and a null target is passed
            // over.
            case 2:
            case 3:
                if (property.Target() != nullptr)
                    sink = sink + float(*property.Target());
                break;
            case kPropertyModel:
                // A negative index is let through, and testing for it first keeps the cast from
                // turning -1 into 4294967295, which would trap. With 3 models, index 2 passes and
                // 3 traps.
                if (index >= 0 && std::uint32_t(index) >= models)
                    __builtin_trap();
                break;
            case kPropertySpline:
                if (index >= 0 && std::uint32_t(index) >= scene.SplineCount())
                    __builtin_trap();
                break;
            case kPropertyCollisionMesh:
                if (index >= 0 && std::uint32_t(index) >= scene.CollisionMeshCount())
                    __builtin_trap();
                break;
            default:
                break;
            }
        }
    }
    Xfm<3, float> identity;
    identity.Identity();
    for (std::uint32_t i = 0; i < scene.SplineCount(); ++i) {
        const SceneFile::SplineEntry entry = scene.Spline(i);
        // The length, a point halfway along and a direction are all asked for, so each spline of
        // an accepted scene has to compute on its points, open or closed.
        const Reference<Spline> spline = Spline::Create(entry.points, entry.count, entry.closed, identity);
        sink = sink + spline->Evaluate(spline->GetLength() * 0.5f).x + spline->GetDirection(1.0f).y;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the input's size, so a read past it is one the sanitizer sees; vector
    // storage is aligned as the engine's data files are.
    const std::vector<std::uint8_t> bytes(data, data + size);
    // An engine exception from opening or walking ends the input as a normal refusal; a trap is no
    // exception and still stops the run.
    try {
        const SceneFile scene = SceneFile::Open(bytes.data(), bytes.size(), "fuzz.lvl.scene");
        // Stays 0 for a scene without a model block, so there a model index of 0 already traps in
        // Walk.
        std::uint32_t models = 0;
        if (scene.ModelBlockOffset() != 0)
            models =
                ResourceFile::Open(bytes.data(), bytes.size(), scene.ModelBlockOffset(), "fuzz.lvl.scene").ModelCount();
        Walk(scene, models);
    } catch (const Exception&) {
    }
    return 0;
}
