#pragma once
// The ribbons of a beam emitter as one mesh: a strip of quads per beam from its start towards its
// end, optionally jagged like lightning, its width turned by the beam's roll.

#include <cstdint>
#include <vector>

#include "Gx/Texture/Texture.h"
#include "Gx/TriMesh/TriMesh.h"
#include "Ostrel/core/Reference.h"
#include "ParticleSystem/BeamEmitter/BeamRecord.h"
#include "Win/Math/Xfm.h"

namespace Ostrel {

// How a quad renderer's settings map the texture onto ribbons.
struct BeamTexturing {
    Texture* texture = nullptr;
    float uScroll = 0, vScroll = 0, uRepeat = 0, vRepeat = 0;
    // Replace the texture's own pixel size when non-zero.
    float width = 0, height = 0;
    bool additive = false;
};

// Facing modes (a beam's option 3).
enum BeamFacing : std::int32_t { kBeamFixedRoll = 0, kBeamWidthFacesCamera = 1, kBeamAllFacesCamera = 2 };

class BeamRibbon {
public:
    // Storage for `beams` ribbons of `points` points (at least 2) each, replacing any earlier.
    void Create(std::uint32_t points, std::uint32_t beams);
    bool Exists() const { return !m_vertices.empty(); }

    // Orientation, length and (facing the camera) roll of the beam, then its vertices.
    void Shape(std::uint32_t beam, BeamRecord& record, std::int32_t facing, const Quaternion& emitterRotation,
               const BeamTexturing* texturing, float beamTime);
    // New jagged displacements of the beam's inner points: sideways amplitude and depth amplitude,
    // halved at each level of midpoints.
    void Jag(std::uint32_t beam, const BeamRecord& record, float sideways, float depth);
    void Draw(const Xfm<3, float>& transform, const BeamTexturing& texturing);

    std::uint32_t Segments() const { return m_points - 1; }
    const std::vector<TriMesh::Vertex>& Vertices() const { return m_vertices; }
    const Matrix<1, 3, float>& Offset(std::uint32_t beam, std::uint32_t point) const
    {
        return m_offsets[beam * m_points + point];
    }
    const Reference<TriMesh>& Mesh() const { return m_mesh; }

private:
    void Displace(Matrix<1, 3, float>* points, int first, int last, float sideways, float depth);

    std::uint32_t m_points = 0;
    std::uint32_t m_beams = 0;
    std::vector<Matrix<1, 3, float>> m_offsets;
    std::vector<TriMesh::Vertex> m_vertices;
    Reference<TriMesh> m_mesh;
};

}  // namespace Ostrel
