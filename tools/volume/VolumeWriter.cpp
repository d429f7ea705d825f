/*
 * Builds a volume image from named files and compresses it into the loose file form. Add collects
 * the files, Image lays them out in hash-bucket order, and LooseVolume puts a header before the
 * stream that DeflateRaw makes of that image. Within the image, name and data offsets are reserved
 * in the entry records and patched as each name and file is written.
 */
#include "volume/VolumeWriter.h"

#include <algorithm>
#include <stdexcept>
#include <zlib.h>

#include "Win/Hash/Hash.h"
#include "bytes/ByteWriter.h"

namespace tools {

void VolumeWriter::Add(const std::string& name, Bytes data)
{
    const std::uint32_t hash = Ostrel::HashFileName(name.c_str());
    for (const File& file : m_files) {
        if (file.hash == hash)
            throw std::invalid_argument("volume: \"" + name + "\" and \"" + file.name + "\" have the same name hash");
    }
    // The bucket table stores entry indexes as 16-bit values, and its last one is the file count
    // itself, so 65535 is the most it can express.
    if (m_files.size() >= 0xFFFF)
        throw std::length_error("volume: more than 65535 files");
    m_files.push_back({hash, name, std::move(data)});
}

unsigned DefaultBucketBits(std::size_t count)
{
    // Rounds up to a power of two: 0 or 1 entries give 0 bits, 4 give 2 and 5 give 3, which is 8
    // buckets.
    unsigned bits = 0;
    while (bits < 16 && (std::size_t{1} << bits) < count)
        ++bits;
    return bits;
}

Bytes VolumeWriter::Image() const
{
    return Image(DefaultBucketBits(m_files.size()));
}

Bytes VolumeWriter::Image(unsigned bucketBits) const
{
    if (bucketBits > 16)
        throw std::invalid_argument("volume: bucket bits above 16");
    const std::uint32_t buckets = 1u << bucketBits;
    const std::uint32_t mask = buckets - 1;

    std::vector<const File*> order;
    for (const File& file : m_files)
        order.push_back(&file);
    // Each bucket's entries must be contiguous for the index ranges below; the stable sort keeps
    // files of one bucket in the order they were added.
    std::stable_sort(order.begin(), order.end(),
                     [mask](const File* a, const File* b) { return (a->hash & mask) < (b->hash & mask); });

    ByteWriter out;
    out.Bytes("OVOL", 4);
    out.U8(0);  // format version
    out.U8(0);  // fixed-up flag: always 0 in a file
    out.U8(static_cast<std::uint8_t>(bucketBits));
    out.U8(0);
    const std::size_t bucketOffset = out.Reserve32();
    out.U32(static_cast<std::uint32_t>(order.size()));
    const std::size_t entryOffset = out.Reserve32();

    out.PatchHere32(bucketOffset);
    std::size_t next = 0;
    for (std::uint32_t k = 0; k <= buckets; ++k) {
        while (next < order.size() && (order[next]->hash & mask) < k)
            ++next;
        out.U16(static_cast<std::uint16_t>(next));
    }
    // The bucket table has an odd number of 16-bit values unless there is a single bucket, so the
    // 32-bit entry fields need padding before them.
    out.Align(4);

    out.PatchHere32(entryOffset);
    std::vector<std::size_t> nameFields;
    std::vector<std::size_t> dataFields;
    for (const File* file : order) {
        out.U32(file->hash);
        nameFields.push_back(out.Reserve32());
        dataFields.push_back(out.Reserve32());
        out.U32(0);  // use count, counted at run time
        out.U32(Checked32(file->data.size(), "volume: file size"));
    }
    // Both loops follow the sorted order, since nameFields[i] and dataFields[i] belong to order[i]
    // and not to m_files[i].
    for (std::size_t i = 0; i < order.size(); ++i) {
        out.PatchHere32(nameFields[i]);
        out.Text(order[i]->name);
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        out.Align(16);
        out.PatchHere32(dataFields[i]);
        out.Bytes(order[i]->data.data(), order[i]->data.size());
    }
    out.Offset32();
    return out.Take();
}

Bytes DeflateRaw(const Bytes& data, int level)
{
    // Negative window bits ask zlib for a raw stream with a 32 KB window.
    z_stream stream = {};
    if (deflateInit2(&stream, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // With deflateBound's worst-case size as output, a single Z_FINISH call can complete the
    // stream.
    Bytes out(deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // The total is read and the state released before the result is judged, so a failed deflate
    // does not leak zlib's memory.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    return out;
}

Bytes LooseVolume(const Bytes& image)
{
    const Bytes stream = DeflateRaw(image);
    ByteWriter out;
    out.Bytes(kLooseVolumeSignature, sizeof kLooseVolumeSignature);
    out.U32(Checked32(stream.size(), "volume: stored length"));
    out.U32(Checked32(image.size(), "volume: unpacked length"));
    out.Bytes(stream.data(), stream.size());
    return out.Take();
}

}  // namespace tools
