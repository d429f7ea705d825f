#pragma once
// The textured-quad renderer (renderer type 1): one textured, coloured quad per live particle,
// built on the CPU into one vertex array for every pool it draws, and submitted record by record
// as runs of triangles of one mesh. Each bound pool's curves are read from its band of twelve
// baked rows (BakePropertyBlock) by the particle's normalised age.

#include <array>
#include <cstdint>
#include <vector>

#include "Gx/Texture/Texture.h"
#include "Gx/TriMesh/TriMesh.h"
#include "Ostrel/core/Reference.h"
#include "ParticleSystem/BezierTexture/qpBezierTexture.h"
#include "ParticleSystem/QuadRenderer/BakePropertyBlock.h"
#include "ParticleSystem/Renderer/qpParticleRendererBase.h"
#include "Win/Math/Lanes.h"
#include "Win/Math/Xfm.h"

namespace Ostrel {

class qpParticleRendererQuad : public qpParticleRendererBase {
public:
    static constexpr std::uint32_t kDefinitionSize = 236;
    static constexpr int kMaxBoundSlots = 8;

    explicit qpParticleRendererQuad(std::uint32_t capacity);

    std::uint32_t ParticleArraysRead() const override;
    void AcceptParticles(float dt, const qpParticleManager& pool) override;
    void DrawRecord(EmitterRecord& record) override;
    std::uint32_t DefinitionSize() const override { return kDefinitionSize; }
    void WriteDefinition(std::uint8_t* definition) const override;
    void InitFromDefinition(const std::uint8_t* definition) override;
    void ForgetBoundSlots() override { m_boundCount = 0; }
    void SetQuadCapacity(std::uint32_t capacity) override;

    // Slot k draws the pool of global particle definition keys[k] with rows k of the Bezier
    // texture; keys of -1 end the list.
    void SetTextures(Reference<Texture> first, Reference<Texture> second, const qpBezierTexture* bezier,
                     const int (&keys)[kMaxBoundSlots]);

    int BoundCount() const { return m_boundCount; }
    const Reference<Texture>& FirstTexture() const { return m_first; }
    const Reference<Texture>& SecondTexture() const { return m_second; }
    const std::vector<TriMesh::Vertex>& Vertices() const { return m_vertices; }
    // The frame the quad of a particle shows at an age (seconds) and normalised age, with the
    // random table entry g: the atlas cell, counted row by row.
    std::uint32_t Frame(float age, float normalisedAge, std::uint32_t g) const;
    // The random frame table entry of a particle (by id, or by its record's random byte).
    std::uint8_t RandomFrame(std::uint32_t id, std::uint8_t recordRandomByte) const;

private:
    struct Settings {
        std::uint32_t spawnScaleFlag;
        float sizeScale;
        std::uint8_t referenceMode, rotationMode, sizeMode, frameMode;
        std::uint8_t randomFrameSource, frameRate, atlasRows, atlasColumns;
        std::uint16_t firstFrame, frameCount;
        std::uint32_t blendMode;
        float uScroll, vScroll, uRepeat, vRepeat;
    };

    // A slot's twelve rows of curves as floats; turns when an angle or rate row is not 0 throughout.
    struct Band {
        std::array<float, kBakedBand> rows;
        // Rows 8 to 11 (the colour channels' tints) side by side, by sample.
        std::array<Lanes, kBakedSamples> tints;
        bool turns;
    };
    static Band BandOf(const std::int16_t* samples);
    static const Band& UnboundBand();

    // What the build takes from a particle's record, the same for each of the record's particles.
    struct Placement {
        EmitterRecord* record = nullptr;
        Matrix<1, 3, float> emitterOffset;
        bool facing = false;
        bool looking = false;
        // Turns a facing quad towards the camera from the record's position.
        Matrix<3, 3, float> look;
        // The axes of a quad without a rotation of its own.
        Matrix<3, 3, float> unrotated;
    };

    void ReadSettings();
    void FillRandomTable(std::array<std::uint8_t, 256>& table, std::uint8_t source, std::uint32_t rows,
                         std::uint32_t columns, std::uint32_t count);
    Placement PlacementOf(EmitterRecord& record) const;
    void Face(Matrix<3, 3, float>& basis, const Placement& placement) const;
    // A run of particles of one visible record, by position in the pool.
    struct Run {
        EmitterRecord* record;
        int first, count;
    };

    // The quads of the pool's particles in m_runs.
    void BuildQuads(const qpParticleManager& pool, float dt, const Band& band);
    void MakeMesh();

    std::array<std::uint8_t, kDefinitionSize> m_definition{};
    Settings m_settings{};
    Reference<Texture> m_first;
    Reference<Texture> m_second;
    // Of the bound slots the Bezier texture has rows for.
    std::vector<Band> m_bands;
    int m_boundKeys[kMaxBoundSlots];
    int m_boundCount = 0;
    std::array<std::uint8_t, 256> m_randomFrames{};
    std::array<std::uint8_t, 256> m_secondRandomFrames{};
    // By frame: the atlas coordinates of its cell's left and right edges, k / columns for column
    // k and k + 1, then of its top and bottom, 1 - k / rows for row k and k + 1 (a frame's row can
    // pass the last one): a corner's coordinates before scroll and repeat.
    std::array<Lanes, 256> m_frameEdges{};
    std::vector<TriMesh::Vertex> m_vertices;
    // The runs of the pool being built; particles of no record or of a hidden one are in none.
    std::vector<Run> m_runs;
    Reference<TriMesh> m_mesh;
    // The view of the last draw: quads built in the next frame face it.
    Xfm<3, float> m_view;
    // Its basis transposed: what turns a quad to face the view.
    Matrix<3, 3, float> m_viewFacing;
    bool m_specialSpin = false;
    float m_rotationOffset = 0;
    float m_sizeFactor = 1;
};

}  // namespace Ostrel
