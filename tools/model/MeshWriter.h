#pragma once
// Writes mesh records for resource blocks from plain vertex arrays: every attribute becomes
// one stream shared by all fragments (quantised with widths chosen per component, or raw
// floats), and the triangles are split into fragments within the vertex, triangle (65535) and
// bone-palette limits, each fragment a bit stream of per-vertex element fields and vertex-number indices.
// Input the format cannot hold (more than 65535 vertices, attributes of the wrong length,
// indices past the vertices, values that are not finite) throws std::invalid_argument or
// std::length_error.

#include <array>
#include <cstdint>
#include <vector>

namespace tools {

struct MeshSkinWeight {
    std::uint16_t bones[4] = {};  // mesh bone indices
    std::uint8_t weights[4] = {};
};

struct MeshBone {
    std::uint32_t nameId = 0;                                      // case-insensitive lookup2 hash of the bone's name
    float inverseBind[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};  // basis rows, then translation
};

struct MeshInput {
    std::vector<std::array<float, 3>> positions;
    // Each empty, or one entry per position.
    std::vector<std::array<float, 3>> normals;
    std::vector<MeshSkinWeight> skin;
    // Sets, each one entry per position.
    std::vector<std::vector<std::array<float, 2>>> texCoords;
    std::vector<std::vector<std::array<float, 4>>> tangents;
    std::vector<std::vector<std::array<float, 4>>> colours;
    std::vector<MeshBone> bones;
    // Three vertex numbers per triangle.
    std::vector<std::uint32_t> indices;
    // Empty, or one group per triangle: a fragment holds the triangles of one group (a model
    // gives each fragment one material).
    std::vector<std::uint32_t> triangleGroups;
};

struct MeshOptions {
    bool quantise = true;
    // The largest quantisation step of any component.
    float precision = 1.0f / 4096.0f;
    std::uint32_t maxFragmentVertices = 65535;
    // Skinned drawing holds this many bone transforms.
    std::uint32_t maxFragmentBones = 25;
};

struct MeshRecordBytes {
    std::vector<std::uint8_t> record;
    // The group of each fragment, in fragment order.
    std::vector<std::uint32_t> fragmentGroups;
};

MeshRecordBytes WriteMesh(const MeshInput& input, const MeshOptions& options = {});

// The largest difference between a value and its decoded form for a component whose values
// span [low, high], as WriteMesh quantises it with these options.
float QuantisationStep(float low, float high, const MeshOptions& options);

}  // namespace tools
