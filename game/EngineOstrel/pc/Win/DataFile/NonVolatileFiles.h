#pragma once
// The data tables a program carries: a table appended to the executable (the payload), a table
// at the head of a data library file, and a table inside the executable's resources whose files
// are further resources. The resource of type and name "f62db8d6" says which exist. The tables
// are read once, when the singleton is first made, checked whole, and kept until the process
// exits; lookups go by name hash.

#include <cstdint>
#include <string>
#include <vector>

#include "Ostrel/core/SingletonHolder.h"
#include "Win/File/File.h"

namespace Ostrel {

class NonVolatileFiles;

// One entry of the tables, holding one user of them.
class NonVolatileFileEntry {
public:
    NonVolatileFileEntry() = default;
    explicit operator bool() const { return m_record != nullptr; }

    std::uint32_t NameHash() const;
    std::uint8_t Flag() const;
    std::uint64_t StoredSize() const;
    // The inflated size when the entry is a data volume.
    std::uint32_t UnpackedSize() const;

    // Opens the stream on the file that holds a payload or library entry, at its first byte;
    // an entry of the resource-embedded table throws
    // "NonVolatileFileEntry::open() - illegal file entry".
    void open(File::Stream& stream) const;
    // The bytes of a resource-embedded entry; null for the other tables.
    const void* ResourceData() const;

private:
    friend class NonVolatileFiles;
    SingletonHolder<NonVolatileFiles>::Handle m_tables;
    int m_slot = -1;
    const unsigned char* m_record = nullptr;
    std::uint64_t m_location = 0;
};

class NonVolatileFiles {
public:
    enum Slot { kPayload = 0, kLibrary = 1, kEmbedded = 2, kSlots = 3 };

    // Reads every table; a malformed resource, trailer or table throws.
    NonVolatileFiles();
    ~NonVolatileFiles();
    NonVolatileFiles(const NonVolatileFiles&) = delete;
    NonVolatileFiles& operator=(const NonVolatileFiles&) = delete;

    // A user of the tables, reading them first when they have not been read.
    static SingletonHolder<NonVolatileFiles>::Handle Get();
    // The entry of the first table (payload, library, embedded) whose bucket holds the name's
    // hash. Never reads the tables: before they are read the answer is empty.
    static NonVolatileFileEntry Find(const char* name);

    struct Table {
        const unsigned char* start = nullptr;
        const unsigned char* buckets = nullptr;
        std::uint32_t mask = 0;
        const unsigned char* entries = nullptr;
        std::uint32_t count = 0;
        const unsigned char* locations = nullptr;
    };

private:
    friend class NonVolatileFileEntry;
    void ReadPayload();
    void ReadLibrary(const char* name);
    // Checks the table against the bytes that hold it and the extent its entries' data may
    // occupy (0: the entries are resources) and installs it in the slot.
    void Install(Slot slot, const unsigned char* table, std::uint64_t available, std::uint64_t dataExtent);

    const unsigned char* m_resource = nullptr;
    Table m_slots[kSlots];
    std::string m_executablePath;
    std::vector<unsigned char> m_payload;
    std::uint64_t m_payloadPosition = 0;
    std::string m_libraryPath;
    File::Stream m_library;
    std::vector<unsigned char> m_libraryTable;
};

}  // namespace Ostrel
