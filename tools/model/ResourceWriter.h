#pragma once
// Writes resource blocks (".model" files and the model blocks of level scenes): the 68-byte
// header, the string pool, the tables with their names, the model entries with their material
// indices, and the records that other writers make (meshes from MeshWriter; rigs, animations
// and materials as their writers give them). Records hold offsets from their own first byte,
// so they are placed as they are, each at a multiple of 4. The names a record keeps in the
// string pool (bones, tracks, events) come with it: each is added to the pool and its field
// patched with the name's pool offset.

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// A record with the names it keeps in the string pool: the field at each offset from the
// record's first byte gets the pool offset of its name.
struct PooledRecord {
    struct Name {
        std::uint32_t field;
        std::string text;
    };

    PooledRecord(std::vector<std::uint8_t> recordBytes = {}, std::vector<Name> pooledNames = {})
        : bytes(std::move(recordBytes)),
          names(std::move(pooledNames))
    {
    }

    std::vector<std::uint8_t> bytes;
    std::vector<Name> names;
};

class ResourceWriter {
public:
    using Record = std::vector<std::uint8_t>;

    // Each returns the index of what it added within its table.
    std::uint32_t AddMesh(Record record);
    std::uint32_t AddMaterial(Record record);
    std::uint32_t AddRig(std::string name, PooledRecord record);
    std::uint32_t AddAnimation(std::string name, PooledRecord record);
    // rig -1: none. One material index per fragment of the mesh.
    std::uint32_t AddModel(std::string name, std::int32_t rig, std::uint32_t mesh,
                           std::vector<std::uint32_t> materials);

    std::vector<std::uint8_t> Write() const;

private:
    struct Named {
        std::string name;
        PooledRecord record;
    };
    struct Model {
        std::string name;
        std::int32_t rig;
        std::uint32_t mesh;
        std::vector<std::uint32_t> materials;
    };

    std::vector<Model> m_models;
    std::vector<Named> m_rigs, m_animations;
    // Meshes and materials keep no names in the string pool.
    std::vector<PooledRecord> m_meshes, m_materials;
};

}  // namespace tools
