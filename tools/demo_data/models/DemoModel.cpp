// "demo.model": a cube with a colour per face, normals and texture coordinates, in one
// untextured white material; the boxes and the material serve the demo scene too.

#include "models/DemoModel.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "files/Files.h"
#include "model/MaterialWriter.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"

// Each face gets four vertices of its own, since the normal and colour differ between faces that
// meet at a corner: 24 vertices and 36 indices in all. No skin or bones are filled in.
tools::MeshInput DemoBox(const std::array<float, 3>& centre, const std::array<float, 3>& half)
{
    // Per face: the normal axis and sign, and the colour.
    struct Face {
        int axis;
        float sign;
        float colour[4];
    };
    // Opposite faces carry complementary colours, such as red on +x and cyan on -x, so a flipped
    // or mirrored axis is easy to spot.
    const Face faces[6] = {{0, 1, {0.9f, 0.2f, 0.2f, 1}}, {0, -1, {0.2f, 0.9f, 0.9f, 1}},
                           {1, 1, {0.2f, 0.9f, 0.2f, 1}}, {1, -1, {0.9f, 0.2f, 0.9f, 1}},
                           {2, 1, {0.2f, 0.2f, 0.9f, 1}}, {2, -1, {0.9f, 0.9f, 0.2f, 1}}};
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    tools::MeshInput cube;
    cube.texCoords.resize(1);
    cube.colours.resize(1);
    for (const Face& face : faces) {
        // The two other axes follow in cyclic order, so u cross v points along the positive face
        // axis. For axis 1 they are 2 and 0.
        const int u = (face.axis + 1) % 3, v = (face.axis + 2) % 3;
        const std::uint32_t first = static_cast<std::uint32_t>(cube.positions.size());
        for (const auto& corner : corners) {
            std::array<float, 3> position = {};
            position[face.axis] = centre[face.axis] + half[face.axis] * face.sign;
            // The sign mirrors u on the negative faces. Without it their corners would run the
            // other way round seen from outside, and the one index pattern below would turn those
            // faces inwards.
            position[u] = centre[u] + half[u] * corner[0] * face.sign;
            position[v] = centre[v] + half[v] * corner[1];
            std::array<float, 3> normal = {};
            normal[face.axis] = face.sign;
            cube.positions.push_back(position);
            cube.normals.push_back(normal);
            // The second coordinate is flipped: corner (-1, -1) maps to (0, 1) and corner (1, 1)
            // to (1, 0).
            cube.texCoords[0].push_back({(corner[0] + 1) / 2, (1 - corner[1]) / 2});
            cube.colours[0].push_back({face.colour[0], face.colour[1], face.colour[2], face.colour[3]});
        }
        // Clockwise seen from outside: the engine draws those as front faces.
        for (std::uint32_t corner : {0u, 2u, 1u, 0u, 3u, 2u})
            cube.indices.push_back(first + corner);
    }
    return cube;
}

std::vector<std::uint8_t> DemoWhiteMaterial()
{
    tools::MaterialInput white;
    white.name = "demo_white";
    return tools::WriteMaterial(white);
}

namespace {

std::vector<std::uint8_t> DemoModel()
{
    tools::ResourceWriter resource;
    const tools::MeshRecordBytes mesh = tools::WriteMesh(DemoBox({0, 0, 0}, {1, 1, 1}));
    const std::uint32_t material = resource.AddMaterial(DemoWhiteMaterial());
    // The -1 stands where the skinned models pass their skeleton's index, as the cube has no rig.
    // The material index is repeated once per fragment group, however many WriteMesh produced.
    resource.AddModel("demo_cube", -1, resource.AddMesh(mesh.record),
                      std::vector<std::uint32_t>(mesh.fragmentGroups.size(), material));
    return resource.Write();
}

}  // namespace

void WriteDemoModel(const std::string& folder)
{
    tools::ReplaceFile(folder + "/demo.model", DemoModel());
}
