/*
 * Collects records in memory and lays them out as one block in a single forward pass. Each Add
 * method appends to its own list and returns the position there, which AddModel calls use to refer
 * to rigs, meshes and materials. Write reserves a field for each offset it does not know yet, then
 * emits the pool, the name tables, the records and the model entries, patching each field once its
 * target is placed. The pool has to come before the records, because their name fields are patched
 * with pool offsets. Write changes no member, so it can be called repeatedly.
 */
#include "model/ResourceWriter.h"

#include <map>

#include "bytes/ByteWriter.h"

namespace tools {

std::uint32_t ResourceWriter::AddMesh(Record record)
{
    // The byte vector converts to a PooledRecord with an empty name list, so Write has nothing to
    // patch inside a mesh.
    m_meshes.push_back(std::move(record));
    return std::uint32_t(m_meshes.size() - 1);
}

std::uint32_t ResourceWriter::AddMaterial(Record record)
{
    m_materials.push_back(std::move(record));
    return std::uint32_t(m_materials.size() - 1);
}

std::uint32_t ResourceWriter::AddRig(std::string name, PooledRecord record)
{
    m_rigs.push_back({std::move(name), std::move(record)});
    return std::uint32_t(m_rigs.size() - 1);
}

std::uint32_t ResourceWriter::AddAnimation(std::string name, PooledRecord record)
{
    m_animations.push_back({std::move(name), std::move(record)});
    return std::uint32_t(m_animations.size() - 1);
}

std::uint32_t ResourceWriter::AddModel(std::string name, std::int32_t rig, std::uint32_t mesh,
                                       std::vector<std::uint32_t> materials)
{
    m_models.push_back({std::move(name), rig, mesh, std::move(materials)});
    return std::uint32_t(m_models.size() - 1);
}

std::vector<std::uint8_t> ResourceWriter::Write() const
{
    ByteWriter out;
    out.Zeros(8);
    out.U32(0);  // resolved flag
    const std::size_t poolField = out.Reserve32();
    struct Table {
        std::size_t count, table, names;
    };
    auto counted = [&](bool named) {
        // Braced initialisers run left to right, so the count field is reserved before the table
        // field; as function arguments the two could swap.
        Table t{out.Reserve32(), out.Reserve32(), 0};
        if (named)
            t.names = out.Reserve32();
        return t;
    };
    const Table models = counted(true);
    const Table rigs = counted(true);
    const Table animations = counted(true);
    const Table meshes = counted(false);
    const Table materials = counted(false);

    // The string pool: every name once, in table order.
    std::vector<std::uint32_t> modelNames, rigNames, animationNames;
    out.PatchHere32(poolField);
    const std::uint32_t pool = out.Offset32();
    // Offsets count from the pool's start, so the first name gets 0 whatever the size of the
    // header.
    auto text = [&](const std::string& name) {
        const std::uint32_t at = out.Offset32() - pool;
        out.Text(name);
        return at;
    };
    for (const Model& model : m_models)
        modelNames.push_back(text(model.name));
    for (const Named& rig : m_rigs)
        rigNames.push_back(text(rig.name));
    for (const Named& animation : m_animations)
        animationNames.push_back(text(animation.name));
    // The names records keep, each text once.
    std::map<std::string, std::uint32_t> pooled;
    for (const std::vector<Named>* list : {&m_rigs, &m_animations}) {
        for (const Named& named : *list) {
            for (const PooledRecord::Name& name : named.record.names) {
                if (!pooled.contains(name.text))
                    pooled[name.text] = text(name.text);
            }
        }
    }
    out.Align(4);

    auto names = [&](const Table& table, const std::vector<std::uint32_t>& offsets) {
        // The count is patched even for an empty list; for models this is the only place that sets
        // it.
        out.Patch32(table.count, std::uint32_t(offsets.size()));
        if (offsets.empty())
            return;
        out.PatchHere32(table.names);
        for (std::uint32_t offset : offsets)
            out.U32(offset);
    };
    names(models, modelNames);
    names(rigs, rigNames);
    names(animations, animationNames);

    // Records, each table of record offsets followed by its records.
    auto records = [&](const Table& table, const std::vector<const PooledRecord*>& list) {
        out.Patch32(table.count, std::uint32_t(list.size()));
        if (list.empty())
            return;
        out.PatchHere32(table.table);
        std::vector<std::size_t> fields;
        for (std::size_t i = 0; i < list.size(); ++i)
            fields.push_back(out.Reserve32());
        for (std::size_t i = 0; i < list.size(); ++i) {
            out.Align(4);
            out.PatchHere32(fields[i]);
            // Name fields are relative to the record, so field 24 of a record placed at 400 is
            // patched at 424.
            const std::size_t start = out.Size();
            out.Bytes(list[i]->bytes.data(), list[i]->bytes.size());
            // at() finds each name, as the loop over m_rigs and m_animations has pooled them and
            // the other records have none.
            for (const PooledRecord::Name& name : list[i]->names)
                out.Patch32(start + name.field, pooled.at(name.text));
        }
        out.Align(4);
    };
    // The getters take references and return addresses inside the member lists, which do not
    // change during Write; a by-value parameter would leave dangling pointers.
    auto pointers = [](const auto& list, auto get) {
        std::vector<const PooledRecord*> result;
        for (const auto& item : list)
            result.push_back(get(item));
        return result;
    };
    records(rigs, pointers(m_rigs, [](const Named& n) { return &n.record; }));
    records(animations, pointers(m_animations, [](const Named& n) { return &n.record; }));
    records(meshes, pointers(m_meshes, [](const PooledRecord& r) { return &r; }));
    records(materials, pointers(m_materials, [](const PooledRecord& r) { return &r; }));

    if (!m_models.empty()) {
        out.PatchHere32(models.table);
        std::vector<std::size_t> materialFields;
        for (const Model& model : m_models) {
            // An entry is 16 bytes, and rig -1 is stored as 0xFFFFFFFF.
            out.U32(std::uint32_t(model.rig));
            out.U32(model.mesh);
            out.U32(0);
            materialFields.push_back(out.Reserve32());
        }
        // The material lists wait until all entries are out, which keeps the entries one unbroken
        // array.
        for (std::size_t i = 0; i < m_models.size(); ++i) {
            if (m_models[i].materials.empty())
                continue;
            out.PatchHere32(materialFields[i]);
            for (std::uint32_t material : m_models[i].materials)
                out.U32(material);
        }
    }
    return out.Take();
}

}  // namespace tools
