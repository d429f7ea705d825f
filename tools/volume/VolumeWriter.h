#pragma once
// Writers for data volumes: the volume image (many named files in one block, looked up by name
// hash), the raw deflate stream it is stored as, and the loose ".vol" file (a 16-byte header
// before that stream).

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

using Bytes = std::vector<std::uint8_t>;

class VolumeWriter {
public:
    // Adds a file. Names are hashed case-blind (Ostrel::HashFileName); a name whose hash equals
    // that of a file already added throws std::invalid_argument naming both, since the engine
    // could reach only one of them. More than 65535 files throw std::length_error.
    void Add(const std::string& name, Bytes data);

    // The image: header, bucket table, entries sorted by bucket, names, then each file's data
    // at a 16-byte boundary. By default the fewest buckets that are at least as many as the
    // files (bucket bits 0 to 16).
    Bytes Image() const;
    Bytes Image(unsigned bucketBits) const;

    std::size_t Count() const { return m_files.size(); }

private:
    struct File {
        std::uint32_t hash;
        std::string name;
        Bytes data;
    };
    std::vector<File> m_files;
};

// The bucket bits that give at least one bucket per entry (at most 16).
unsigned DefaultBucketBits(std::size_t count);

// Raw deflate (no zlib header or checksum) of the bytes.
Bytes DeflateRaw(const Bytes& data, int level = 9);

// The loose volume file: "OSTRVOL" and a format byte 0, the u32 stored length, the u32 unpacked
// length, then the raw deflate stream of the image.
Bytes LooseVolume(const Bytes& image);
// Its first 8 bytes (the engine never reads them; the kit's tools know a volume by them).
inline constexpr char kLooseVolumeSignature[8] = {'O', 'S', 'T', 'R', 'V', 'O', 'L', 0};

}  // namespace tools
