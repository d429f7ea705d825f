// Writes kit-made level scenes into a folder, as the fuzz target's first corpus: one with every
// property type, splines, a collision mesh and a model block, and a bare one.

#include <string>
#include <vector>

#include "collision/CollisionMeshWriter.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"
#include "scene/SceneWriter.h"
#include "seed_folder.h"

namespace {

// Builds a scene in which Route's references resolve: one model, two splines and one collision
// mesh are added, so model 0, spline 1 and mesh 0 exist. The fuzz target traps on an accepted
// index beyond those counts.
std::vector<std::uint8_t> Full()
{
    tools::MeshInput triangle;
    triangle.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    triangle.indices = {0, 1, 2};
    tools::ResourceWriter models;
    models.AddMaterial(std::vector<std::uint8_t>(40, 0));
    // The mesh is added while the arguments are evaluated, and the result ties the model to the
    // triangle.
    models.AddModel("Wall", -1, models.AddMesh(tools::WriteMesh(triangle).record), {0});
    tools::SceneWriter writer;
    writer.SetModelBlock(models.Write());
    writer.AddCollisionMesh(tools::WriteCollisionMesh({{{{-2, 0, -2}, {-2, 0, 2}, {2, 0, 2}}}}));
    writer.AddSpline({{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, {{2, 0, 1}, {3, 0, 1}, {4, 0, 1}}}, false);
    // Added second, so it has index 1: the closed spline is the one Route names below.
    writer.AddSpline({{{-1, 0, 1}, {0, 0, 1}, {1, 0, 1}}, {{1, 0, -1}, {0, 0, -1}, {-1, 0, -1}}}, true);
    writer.AddEntity("Route")
        .Integer("id", 3)
        .Float("speed", 1.5f)
        .Vector("pos", {1, 2, 3})
        .Matrix("basis", {1, 0, 0, 0, 1, 0, 0, 0, 1})
        .String("name", "loop")
        .Model("model", 0)
        .Spline("spline3", 1)
        .CollisionMesh("mesh", 0)
        .Data("blob", 2, {1, 2, 3})
        .Raw("odd", 11, 7);
    // An index of -1 takes the fuzz target's branch for negative references, which must not trap.
    writer.AddEntity("Reference Node").Spline("spline3", -1);
    return writer.Write();
}

// Adds no models, splines or collision meshes, so the corpus also starts with a scene that lacks
// them.
std::vector<std::uint8_t> Bare()
{
    tools::SceneWriter writer;
    writer.AddEntity("Marker").Integer("id", 1);
    return writer.Write();
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string folder = seed::Folder(argc, argv);
    seed::Write(folder, "full.lvl.scene", Full());
    seed::Write(folder, "bare.lvl.scene", Bare());
    return 0;
}
