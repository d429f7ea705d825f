#pragma once
// Writers for the data tables a program carries: the table of named files (in its library form,
// a file of its own, or its payload form, appended to the executable) and the resource that
// tells the engine which tables exist.

#include <cstdint>
#include <string>
#include <vector>

#include "volume/VolumeWriter.h"

namespace tools {

class DataTableWriter {
public:
    // A plain file: its bytes as they are.
    void AddFile(const std::string& name, Bytes data, std::uint8_t flag = 0);
    // A data volume held in the table: the raw deflate stream of the image, with the image's
    // size as the entry's unpacked size.
    void AddVolume(const std::string& name, const Bytes& image);
    // An entry exactly as given, for content that must be inconsistent (tests).
    void AddRaw(const std::string& name, Bytes data, std::uint64_t storedSize, std::uint32_t unpackedSize,
                std::uint8_t flag = 0);

    // The table followed by the entries' bytes. Locations count from the table's first byte,
    // which serves both the library form (the table starts the file) and the payload form
    // (locations relative to the table). With `locations` false the table has no location
    // table and no data, as a resource-embedded table whose entries are resources of their own.
    // Names whose hashes collide throw std::invalid_argument when added.
    Bytes Table(bool locations = true) const;
    Bytes Table(unsigned bucketBits, bool locations) const;

    std::size_t Count() const { return m_entries.size(); }

private:
    struct Entry {
        std::uint32_t hash;
        std::string name;
        Bytes data;
        std::uint64_t storedSize;
        std::uint32_t unpackedSize;
        std::uint8_t flag;
    };
    std::vector<Entry> m_entries;
};

// The executable followed by the payload table and its 16-byte trailer.
Bytes AppendPayload(const Bytes& executable, const Bytes& table);

// The resource of type and name "f62db8d6": its header, the data library's name (none when
// empty) and the embedded table (an empty one when none is given). For "Talvenor.data" without
// payload it is 80 bytes, the table at offset 40. A name longer than 65535 bytes throws
// std::length_error.
Bytes NonVolatileResource(const std::string& libraryName, bool payload, const Bytes& embeddedTable = {});

// The resource name of an embedded entry: its name hash as eight lowercase hexadecimal digits.
std::string EmbeddedResourceName(std::uint32_t hash);

}  // namespace tools
