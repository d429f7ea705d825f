#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "collision/CollisionMeshWriter.h"
#include "model/MaterialWriter.h"
#include "model/MeshWriter.h"

using DemoPoint = std::array<float, 3>;
using DemoColour = std::array<float, 4>;

// A box between the two corners in one colour, shaded a little darker on its sides and more
// below so that its shape reads under flat light; texture coordinates span each face.
tools::MeshInput ShadedBox(const DemoPoint& low, const DemoPoint& high, const DemoColour& colour);
// A closed cylinder round the axis (0 x, 1 y, 2 z) through the centre, in one colour, its caps
// lighter than its side.
tools::MeshInput ShadedCylinder(const DemoPoint& centre, int axis, float radius, float half_length,
                                const DemoColour& colour);
// The shapes as one mesh.
tools::MeshInput JoinShapes(const std::vector<tools::MeshInput>& shapes);
// A resource of one rigid model of the mesh, all of it in the material.
std::vector<std::uint8_t> ShapeModel(const std::string& name, const tools::MeshInput& mesh,
                                     const tools::MaterialInput& material);
// The triangles of a closed shape as collision faces, their fronts outwards.
std::vector<tools::CollisionTriangle> CollisionFaces(const tools::MeshInput& shape);
