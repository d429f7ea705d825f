/*
 * Serialises named files into a hash-bucketed table and wraps that table for an executable or a
 * program resource. The add methods all end in AddRaw, which fills m_entries; Table sorts pointers
 * to those entries by bucket and leaves the entries themselves unchanged. Offsets are reserved
 * first and patched once the write position reaches their target, so the order of the writes is
 * the layout.
 */
#include "volume/DataTableWriter.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "Win/Hash/Hash.h"
#include "bytes/ByteWriter.h"

namespace tools {
namespace {

constexpr std::uint32_t kTableMagic = 0x48A6647D;
constexpr std::uint32_t kResourceMagic = 0x19F22CFD;
constexpr std::uint32_t kTrailerMagic = 0x5F8F568F;

}  // namespace

void DataTableWriter::AddRaw(const std::string& name, Bytes data, std::uint64_t storedSize, std::uint32_t unpackedSize,
                             std::uint8_t flag)
{
    // The entry records carry the hash and not the name, so two names with one hash could not be
    // told apart in the table.
    const std::uint32_t hash = Ostrel::HashFileName(name.c_str());
    for (const Entry& entry : m_entries) {
        if (entry.hash == hash)
            throw std::invalid_argument("data table: \"" + name + "\" and \"" + entry.name +
                                        "\" have the same name hash");
    }
    m_entries.push_back({hash, name, std::move(data), storedSize, unpackedSize, flag});
}

void DataTableWriter::AddFile(const std::string& name, Bytes data, std::uint8_t flag)
{
    // Taken before the move on the next line gives the bytes away. The unpacked size of 0 goes
    // with bytes stored as they are.
    const std::uint64_t size = data.size();
    AddRaw(name, std::move(data), size, 0, flag);
}

void DataTableWriter::AddVolume(const std::string& name, const Bytes& image)
{
    Bytes stream = DeflateRaw(image);
    const std::uint64_t size = stream.size();
    AddRaw(name, std::move(stream), size, Checked32(image.size(), "data table: unpacked size"));
}

Bytes DataTableWriter::Table(bool locations) const
{
    return Table(DefaultBucketBits(m_entries.size()), locations);
}

Bytes DataTableWriter::Table(unsigned bucketBits, bool locations) const
{
    if (bucketBits > 16)
        throw std::invalid_argument("data table: bucket bits above 16");
    // An entry's bucket is the low bits of its hash: with 2 bits the mask is 3, and hash 0x1E
    // falls in bucket 2.
    const std::uint32_t buckets = 1u << bucketBits;
    const std::uint32_t mask = buckets - 1;
    std::vector<const Entry*> order;
    for (const Entry& entry : m_entries)
        order.push_back(&entry);
    std::stable_sort(order.begin(), order.end(),
                     [mask](const Entry* a, const Entry* b) { return (a->hash & mask) < (b->hash & mask); });

    ByteWriter out;
    out.U32(kTableMagic);
    out.U16(0);  // version
    out.U8(static_cast<std::uint8_t>(bucketBits));
    out.U8(0);
    const std::size_t bucketOffset = out.Reserve32();
    out.U32(static_cast<std::uint32_t>(order.size()));
    const std::size_t furtherOffset = out.Reserve32();
    const std::size_t entryOffset = out.Reserve32();
    const std::size_t locationOffset = out.Reserve32();
    const std::size_t totalSize = out.Reserve32();

    out.PatchHere32(bucketOffset);
    // Writes one more value than there are buckets, so bucket k holds the entries from value k up
    // to value k + 1. Entries in buckets 0, 2, 2, 3 with 2 bits give 0, 1, 1, 3, 4; bucket 1 is
    // empty as its two bounds are equal.
    std::size_t next = 0;
    for (std::uint32_t k = 0; k <= buckets; ++k) {
        while (next < order.size() && (order[next]->hash & mask) < k)
            ++next;
        out.U32(static_cast<std::uint32_t>(next));
    }
    out.Align(8);
    // Nothing is written between these two patches, so both offsets name the first entry record.
    out.PatchHere32(furtherOffset);
    out.PatchHere32(entryOffset);
    for (const Entry* entry : order) {
        out.U32(entry->hash);
        out.U8(entry->flag);
        out.Zeros(3);
        out.U64(entry->storedSize);
        out.U32(entry->unpackedSize);
        out.U32(0);
    }
    std::vector<std::size_t> locationFields;
    if (locations && !order.empty()) {
        out.PatchHere32(locationOffset);
        for (std::size_t i = 0; i < order.size(); ++i)
            locationFields.push_back(out.Reserve64());
    }
    // Patched before the data is written, so this size covers the header, buckets, records and
    // location fields but not the files' bytes.
    out.PatchHere32(totalSize);
    for (std::size_t i = 0; i < locationFields.size(); ++i) {
        out.Align(16);
        out.Patch64(locationFields[i], out.Size());
        out.Bytes(order[i]->data.data(), order[i]->data.size());
    }
    return out.Take();
}

Bytes AppendPayload(const Bytes& executable, const Bytes& table)
{
    // The trailer comes last so that the table can be found from the end: 1000 executable bytes
    // and a 200-byte table make 1216, and 1216 - 16 - 200 is 1000 again.
    ByteWriter out;
    out.Bytes(executable.data(), executable.size());
    out.Bytes(table.data(), table.size());
    out.U32(kTrailerMagic);
    out.U32(0);
    out.U64(table.size());
    return out.Take();
}

Bytes NonVolatileResource(const std::string& libraryName, bool payload, const Bytes& embeddedTable)
{
    if (libraryName.size() > 0xFFFF)
        throw std::length_error("a data library name of " + std::to_string(libraryName.size()) +
                                " bytes is longer than the resource's 65535");
    ByteWriter out;
    out.U32(kResourceMagic);
    out.U8(0);  // version
    out.U8(payload ? 1 : 0);
    out.U16(static_cast<std::uint16_t>(libraryName.size()));
    const std::size_t nameOffset = out.Reserve32();
    const std::size_t tableOffset = out.Reserve32();
    if (!libraryName.empty()) {
        out.PatchHere32(nameOffset);
        out.Text(libraryName);
        // The name field takes at least 24 bytes, which puts the table after a short name at 40.
        if (out.Size() < 40)
            out.Zeros(40 - out.Size());
    }
    out.Align(8);
    out.PatchHere32(tableOffset);
    // The default is a table of one bucket and no entries, so the table offset has a table to
    // point at either way.
    const Bytes table = embeddedTable.empty() ? DataTableWriter().Table(0, false) : embeddedTable;
    out.Bytes(table.data(), table.size());
    return out.Take();
}

std::string EmbeddedResourceName(std::uint32_t hash)
{
    // Eight digits and the terminator; %08x keeps leading zeros, so 0x1A2B becomes "00001a2b".
    char text[9];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

}  // namespace tools
