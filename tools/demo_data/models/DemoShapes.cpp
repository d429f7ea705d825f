// Small rigid models built from coloured boxes and cylinders: the pickups, the weapons and the
// levels' rooms.

#include "models/DemoShapes.h"

#include <cmath>

#include "model/ResourceWriter.h"
#include "models/DemoModel.h"

namespace {

constexpr float kPi = 3.14159265f;

// Scales the colour channels only; alpha passes through, so shading never changes how opaque a
// shape is.
DemoColour Shade(const DemoColour& colour, float light)
{
    return {colour[0] * light, colour[1] * light, colour[2] * light, colour[3]};
}

// The light of a face by its normal: full from above, less from the sides, least from below.
float LightOf(const std::array<float, 3>& normal)
{
    // With y up, a normal counts as facing up or down once its y passes 0.5 either way; anything
    // flatter is a side.
    return normal[1] > 0.5f ? 1.0f : normal[1] < -0.5f ? 0.55f : 0.8f;
}

}  // namespace

tools::MeshInput ShadedBox(const DemoPoint& low, const DemoPoint& high, const DemoColour& colour)
{
    // DemoBox wants a centre and half sizes, so corners from -1 to 3 on an axis become centre 1
    // and half size 2.
    DemoPoint centre, half;
    for (int axis = 0; axis < 3; ++axis) {
        centre[axis] = (low[axis] + high[axis]) / 2;
        half[axis] = (high[axis] - low[axis]) / 2;
    }
    tools::MeshInput box = DemoBox(centre, half);
    // Each vertex is shaded by its own normal, replacing the colours DemoBox gave.
    for (std::size_t v = 0; v < box.positions.size(); ++v)
        box.colours[0][v] = Shade(colour, LightOf(box.normals[v]));
    return box;
}

// Builds the side and both caps from separate vertices, because the normals and shades differ
// where they meet. With 16 sides that makes 64 side vertices and 33 for each cap, 130 in all, and
// 192 indices.
tools::MeshInput ShadedCylinder(const DemoPoint& centre, int axis, float radius, float half_length,
                                const DemoColour& colour)
{
    constexpr int kSides = 16;
    // The other two axes in cyclic order, which keeps the winding the same whichever axis is
    // chosen: axis 1 gives u = 2 and v = 0.
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    tools::MeshInput cylinder;
    cylinder.texCoords.resize(1);
    cylinder.colours.resize(1);
    // Appends one vertex to all four arrays together and returns its index. The end is -1 or 1 and
    // picks the cap plane; the texture runs once round the side and from 0 to 1 along it.
    const auto add = [&](float angle, float end, const DemoPoint& normal, const DemoColour& shade) {
        DemoPoint position = centre;
        position[axis] += end * half_length;
        position[u] += radius * std::cos(angle);
        position[v] += radius * std::sin(angle);
        cylinder.positions.push_back(position);
        cylinder.normals.push_back(normal);
        cylinder.texCoords[0].push_back({angle / (2 * kPi), (end + 1) / 2});
        cylinder.colours[0].push_back(shade);
        return std::uint32_t(cylinder.positions.size() - 1);
    };
    // The side: a quad per step round the axis.
    for (int side = 0; side < kSides; ++side) {
        // The last step ends at the full turn, not back at angle 0, so its texture coordinate
        // reaches 1 and does not run backwards across the whole picture.
        const float a0 = 2 * kPi * float(side) / kSides, a1 = 2 * kPi * float(side + 1) / kSides;
        const auto outward = [&](float angle) {
            DemoPoint normal = {0, 0, 0};
            normal[u] = std::cos(angle);
            normal[v] = std::sin(angle);
            return normal;
        };
        // The same light LightOf gives to sides, applied whichever way the cylinder lies.
        const DemoColour shade = Shade(colour, 0.8f);
        const std::uint32_t p0 = add(a0, -1, outward(a0), shade), p1 = add(a1, -1, outward(a1), shade);
        const std::uint32_t p2 = add(a1, 1, outward(a1), shade), p3 = add(a0, 1, outward(a0), shade);
        // Clockwise seen from outside: the engine draws those as front faces.
        for (std::uint32_t corner : {p0, p2, p1, p0, p3, p2})
            cylinder.indices.push_back(corner);
    }
    // The caps: fans round their centres.
    for (const float end : {-1.0f, 1.0f}) {
        DemoPoint normal = {0, 0, 0};
        normal[axis] = end;
        DemoPoint middle = centre;
        middle[axis] += end * half_length;
        const DemoColour shade = Shade(colour, 1.0f);
        // The hub is pushed by hand because add only places vertices on the rim.
        cylinder.positions.push_back(middle);
        cylinder.normals.push_back(normal);
        cylinder.texCoords[0].push_back({0.5f, 0.5f});
        cylinder.colours[0].push_back(shade);
        const std::uint32_t hub = std::uint32_t(cylinder.positions.size() - 1);
        for (int side = 0; side < kSides; ++side) {
            const std::uint32_t a = add(2 * kPi * float(side) / kSides, end, normal, shade);
            const std::uint32_t b = add(2 * kPi * float(side + 1) / kSides, end, normal, shade);
            // Rising angles turn the opposite way when seen from the other end, so the two caps
            // need opposite corner orders to face outwards.
            const std::array<std::uint32_t, 3> clockwise =
                end > 0 ? std::array<std::uint32_t, 3>{hub, b, a} : std::array<std::uint32_t, 3>{hub, a, b};
            cylinder.indices.insert(cylinder.indices.end(), clockwise.begin(), clockwise.end());
        }
    }
    return cylinder;
}

// Appends the shapes in the order given, which Skinned relies on to match vertices with bones.
// Each shape must carry a first set of texture coordinates and of colours; an empty list gives a
// mesh without vertices.
tools::MeshInput JoinShapes(const std::vector<tools::MeshInput>& shapes)
{
    tools::MeshInput joined;
    joined.texCoords.resize(1);
    joined.colours.resize(1);
    for (const tools::MeshInput& shape : shapes) {
        // Indices count from the shape's own first vertex, so they move up by what is already
        // joined: after a cylinder of 130 vertices, index 2 of the next shape becomes 132.
        const std::uint32_t first = std::uint32_t(joined.positions.size());
        joined.positions.insert(joined.positions.end(), shape.positions.begin(), shape.positions.end());
        joined.normals.insert(joined.normals.end(), shape.normals.begin(), shape.normals.end());
        joined.texCoords[0].insert(joined.texCoords[0].end(), shape.texCoords[0].begin(), shape.texCoords[0].end());
        joined.colours[0].insert(joined.colours[0].end(), shape.colours[0].begin(), shape.colours[0].end());
        for (const std::uint32_t index : shape.indices)
            joined.indices.push_back(first + index);
    }
    return joined;
}

std::vector<std::uint8_t> ShapeModel(const std::string& name, const tools::MeshInput& mesh,
                                     const tools::MaterialInput& material)
{
    tools::ResourceWriter resource;
    const tools::MeshRecordBytes record = tools::WriteMesh(mesh);
    const std::uint32_t materialIndex = resource.AddMaterial(tools::WriteMaterial(material));
    // The -1 stands where WriteRigged passes its skeleton index, since this model has no rig. Each
    // fragment group gets an entry in the material list, all naming the same material.
    resource.AddModel(name, -1, resource.AddMesh(record.record),
                      std::vector<std::uint32_t>(record.fragmentGroups.size(), materialIndex));
    return resource.Write();
}

std::vector<tools::CollisionTriangle> CollisionFaces(const tools::MeshInput& shape)
{
    std::vector<tools::CollisionTriangle> triangles;
    // Takes whole triples only; one or two indices left at the end are ignored.
    for (std::size_t i = 0; i + 2 < shape.indices.size(); i += 3) {
        // Drawn triangles are clockwise seen from outside, collision faces counter-clockwise.
        const std::size_t corners[3] = {i, i + 2, i + 1};
        tools::CollisionTriangle triangle;
        for (int corner = 0; corner < 3; ++corner)
            for (int axis = 0; axis < 3; ++axis)
                triangle.v[corner][axis] = shape.positions[shape.indices[corners[corner]]][std::size_t(axis)];
        triangles.push_back(triangle);
    }
    return triangles;
}
