#pragma once
// What draws a pool's particles. One renderer exists per renderer definition in use and is shared
// by every pool whose particle definition names it. Each frame the system clears its frame lists,
// every pool hands it its live particles once (AcceptParticles), and each emitter record then
// asks it to draw the run of quads built for that record (DrawRecord).

#include <cstdint>
#include <vector>

namespace Ostrel {

class qpParticleManager;
struct EmitterRecord;

class qpParticleRendererBase {
public:
    explicit qpParticleRendererBase(std::uint32_t type) : m_type(type) {}
    virtual ~qpParticleRendererBase() = default;
    qpParticleRendererBase(const qpParticleRendererBase&) = delete;
    qpParticleRendererBase& operator=(const qpParticleRendererBase&) = delete;

    // The particle arrays (pool array flags) the renderer reads.
    virtual std::uint32_t ParticleArraysRead() const = 0;
    virtual void AcceptParticles(float dt, const qpParticleManager& pool) = 0;
    virtual void DrawRecord(EmitterRecord& record) = 0;
    virtual std::uint32_t DefinitionSize() const = 0;
    virtual void WriteDefinition(std::uint8_t* definition) const = 0;
    virtual void InitFromDefinition(const std::uint8_t* definition) = 0;
    virtual void ForgetBoundSlots() {}
    virtual void SetQuadCapacity(std::uint32_t) {}

    // A user is a pool with its capacity, or a beam with 0.
    void AddUser(std::uint32_t capacity);
    void RemoveUser(std::uint32_t capacity);
    // Starts a frame: no quad used, no record to draw.
    void ClearFrame();

    std::uint32_t Type() const { return m_type; }
    std::uint32_t QuadCapacity() const { return m_quadCapacity; }
    std::uint32_t QuadsUsed() const { return m_quadsUsed; }
    std::uint32_t UserCapacity() const { return m_userCapacity; }
    std::uint32_t UserCount() const { return m_userCount; }
    const std::vector<EmitterRecord*>& DrawList() const { return m_drawList; }
    int RecordIndex() const { return m_recordIndex; }
    void SetRecordIndex(int index) { m_recordIndex = index; }

protected:
    std::uint32_t m_type;
    std::uint32_t m_quadCapacity = 0;
    std::uint32_t m_quadsUsed = 0;
    // The records with quads this frame, in the order their pools handed them over.
    std::vector<EmitterRecord*> m_drawList;

private:
    int m_recordIndex = -1;
    std::uint32_t m_userCapacity = 0;
    std::uint32_t m_userCount = 0;
};

}  // namespace Ostrel
