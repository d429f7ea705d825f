/*
 * Finds files by name hash in up to three tables: one in a resource of the executable, one
 * appended to the executable as a payload, and one in a separate library file. The constructor
 * reads the resource, which says whether the other two exist, and passes each table through
 * Install, which checks it fully before recording it. Find then searches the installed tables
 * without further bounds checks. The entry it returns keeps the tables alive and leads to the
 * data, through open for the payload and library or ResourceData for the embedded table.
 */
#include "Win/DataFile/NonVolatileFiles.h"

#include <cstring>

#include "Win/Hash/Hash.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Format.h"
#include "kernel32/resource.h"

namespace Ostrel {
namespace {

constexpr std::uint32_t kResourceMagic = 0x19F22CFD;
constexpr std::uint32_t kTableMagic = 0x48A6647D;
constexpr std::uint32_t kTrailerMagic = 0x5F8F568F;
constexpr std::size_t kResourceHeader = 16;
constexpr std::size_t kTableHeader = 32;
constexpr std::size_t kEntrySize = 24;
constexpr std::size_t kTrailerSize = 16;

// Read once and kept until the process exits, however often the data-file manager comes and
// goes: the holder's initial user is released only at exit.
SingletonStorage<NonVolatileFiles> s_storage;
constinit SingletonHolder<NonVolatileFiles> s_holder{s_storage, 1};
struct ReleaseAtExit {
    ~ReleaseAtExit() { s_holder.Release(); }
} s_releaseAtExit;

// Builds the value byte by byte, lowest first, so p needs no alignment: the bytes 01 02 00 00 give
// 0x201, or 513.
std::uint32_t U32(const unsigned char* p)
{
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

std::uint64_t U64(const unsigned char* p)
{
    return U32(p) | std::uint64_t{U32(p + 4)} << 32;
}

[[noreturn]] void Invalid(const char* what)
{
    ThrowFormat("NonVolatileFileTable is invalid - %s", what);
}

// Magic and version, as every table is checked before its size is trusted.
void CheckTableHeader(const unsigned char* header)
{
    if (U32(header) != kTableMagic)
        Throw("NonVolatileFileTable has invalid id");
    const unsigned version = header[4] | header[5] << 8;
    if (version != 0)
        ThrowFormat("NonVolatileFileTable is version %u - expecting version %u", version, 0u);
}

}  // namespace

SingletonHolder<NonVolatileFiles>::Handle NonVolatileFiles::Get()
{
    return s_holder.Get();
}

NonVolatileFiles::NonVolatileFiles()
{
    // With no such resource the object stays without tables, and Find passes over its empty slots;
    // this is not an error.
    const HRSRC found = FindResourceW(nullptr, u"f62db8d6", u"f62db8d6");
    if (found == nullptr)
        return;
    const DWORD size = SizeofResource(nullptr, found);
    if (size == 0)
        Throw("SizeofResource() failed");
    if (size < kResourceHeader)
        Throw("NonVolatileFilesResource is invalid");
    const HGLOBAL loaded = LoadResource(nullptr, found);
    if (loaded == nullptr)
        Throw("LoadResource() failed");
    const auto* resource = static_cast<const unsigned char*>(LockResource(loaded));
    if (U32(resource) != kResourceMagic)
        Throw("NonVolatileFilesResource has invalid id");
    if (resource[4] != 0)
        ThrowFormat("NonVolatileFilesResource table is version %u - expecting version %u", unsigned{resource[4]}, 0u);

    // A name offset of 0 means that there is no library. The table offset has no such special
    // value, since the embedded table is installed in any case.
    const std::uint32_t nameOffset = U32(resource + 8);
    const std::uint32_t tableOffset = U32(resource + 12);
    // The name is later used as a C string, so its terminator must lie inside the resource: with a
    // size of 100 and an offset of 90, one of bytes 90 to 99 must be zero.
    if (nameOffset != 0 && (nameOffset >= size || std::memchr(resource + nameOffset, 0, size - nameOffset) == nullptr))
        Throw("NonVolatileFilesResource is invalid");
    if (tableOffset >= size)
        Throw("NonVolatileFilesResource is invalid");
    m_resource = resource;

    if (resource[5] != 0)
        ReadPayload();
    if (nameOffset != 0)
        ReadLibrary(reinterpret_cast<const char*>(resource + nameOffset));
    // The data extent is 0 because Install does not check locations for the embedded slot, whose
    // data lies in separate resources.
    Install(kEmbedded, resource + tableOffset, size - tableOffset, 0);
}

NonVolatileFiles::~NonVolatileFiles() = default;

// Works back from the end of the executable: a 16-byte trailer gives the size of the payload
// before it, and the payload begins with its table. Only the table is kept in memory; file data is
// read later through open. A check that fails here falls through to the throw at the end, while a
// bad table header or table content throws its own message.
void NonVolatileFiles::ReadPayload()
{
    m_executablePath = GetExecutablePath();
    File::Stream file;
    file.open(m_executablePath);
    const std::uint64_t size = file.size();
    if (size >= kTrailerSize) {
        unsigned char trailer[kTrailerSize] = {};
        file.seek(size - kTrailerSize);
        // A short read yields the largest 64-bit value, which the size comparison below then
        // rejects.
        const std::uint64_t tableSize = file.read(trailer, kTrailerSize) == kTrailerSize ? U64(trailer + 8) : ~0ull;
        if (U32(trailer) == kTrailerMagic && U32(trailer + 4) == 0 && tableSize <= size - kTrailerSize) {
            // For a file of 10000 bytes and a payload of 3000, the payload starts at 10000 - 16 -
            // 3000 = 6984.
            m_payloadPosition = size - kTrailerSize - tableSize;
            unsigned char header[kTableHeader];
            file.seek(m_payloadPosition);
            if (tableSize >= kTableHeader && file.read(header, kTableHeader) == kTableHeader) {
                CheckTableHeader(header);
                const std::uint32_t total = U32(header + 28);
                // The table may be smaller than the payload, as the rest is file data, but not
                // larger.
                if (total >= kTableHeader && total <= tableSize) {
                    m_payload.assign(header, header + kTableHeader);
                    m_payload.resize(total);
                    if (file.read(m_payload.data() + kTableHeader, total - kTableHeader) == total - kTableHeader) {
                        Install(kPayload, m_payload.data(), total, tableSize);
                        return;
                    }
                }
            }
        }
    }
    Throw("Error reading exe payload");
}

void NonVolatileFiles::ReadLibrary(const char* name)
{
    // The library is looked for in the current directory, then beside the executable.
    m_libraryPath = name;
    try {
        m_library.open(m_libraryPath);
    } catch (const File::xBase& first) {
        const std::string executable = GetExecutablePath();
        // Keeps the path up to and including its last slash: "C:/game/run.exe" gives "C:/game/".
        // Without a slash, npos + 1 wraps to 0 and the folder is empty.
        const std::string beside = File::JoinPath(executable.substr(0, executable.find_last_of('/') + 1), name, '/');
        try {
            m_library.open(beside);
        } catch (const File::xBase&) {
            throw first;  // it names the file as the resource does
        }
        // Entries reopen the library by this path, so it must name the place where the file was
        // really found.
        m_libraryPath = beside;
    }
    unsigned char header[kTableHeader];
    if (m_library.read(header, kTableHeader) < kTableHeader)
        ThrowFormat("Error reading data library file \"%s\"", name);
    CheckTableHeader(header);
    const std::uint32_t total = U32(header + 28);
    if (total < kTableHeader)
        Invalid("its total size is smaller than its header");
    // A table longer than its file is cut short; nothing is allocated for it.
    if (total > m_library.size())
        ThrowFormat("Error reading data library file \"%s\"", name);
    m_libraryTable.assign(header, header + kTableHeader);
    m_libraryTable.resize(total);
    if (m_library.read(m_libraryTable.data() + kTableHeader, total - kTableHeader) < total - kTableHeader)
        ThrowFormat("Error reading data library file \"%s\"", name);
    Install(kLibrary, m_libraryTable.data(), total, m_library.size());
}

// Checks a table against the bytes that hold it and records it in its slot only when the checks
// pass. The slot keeps pointers into the caller's bytes, so the vector or resource behind them
// must not move or change afterwards. Offsets and counts are widened to 64 bits so that the sums
// below cannot wrap.
void NonVolatileFiles::Install(Slot slot, const unsigned char* table, std::uint64_t available, std::uint64_t dataExtent)
{
    if (available < kTableHeader)
        Invalid("it is shorter than its header");
    CheckTableHeader(table);
    const unsigned bits = table[6];
    const std::uint64_t bucketOffset = U32(table + 8);
    const std::uint64_t count = U32(table + 12);
    const std::uint64_t entryOffset = U32(table + 20);
    const std::uint64_t locationOffset = U32(table + 24);
    const std::uint64_t total = U32(table + 28);
    if (total < kTableHeader || total > available)
        Invalid("its total size does not match the bytes that hold it");
    if (bits > 31)
        Invalid("it has more than 31 bucket bits");
    // There is one start value more than there are buckets, since each bucket ends where the next
    // begins: 2 bits give 4 buckets and 5 starts, or 20 bytes.
    const std::uint64_t buckets = std::uint64_t{1} << bits;
    if (bucketOffset + (buckets + 1) * 4 > total)
        Invalid("its bucket table lies outside it");
    if (entryOffset + count * kEntrySize > total)
        Invalid("its entries lie outside it");
    // Payload and library entries need a location each; the embedded table may do without.
    const bool held = slot != kEmbedded;
    if (held && count != 0 && (locationOffset == 0 || locationOffset + count * 8 > total))
        Invalid("its location table is missing or lies outside it");

    const unsigned char* starts = table + bucketOffset;
    const auto mask = static_cast<std::uint32_t>(buckets - 1);
    // Together with the order check in the loop, this places each entry in exactly one bucket.
    // Starts of 0, 2, 2, 3, 5 put entries 0 and 1 in bucket 0, none in bucket 1, entry 2 in bucket
    // 2, and entries 3 and 4 in bucket 3.
    if (U32(starts) != 0 || U32(starts + 4 * buckets) != count)
        Invalid("its buckets do not cover its entries");
    for (std::uint64_t k = 0; k < buckets; ++k) {
        const std::uint32_t first = U32(starts + 4 * k);
        const std::uint32_t end = U32(starts + 4 * (k + 1));
        if (first > end || end > count)
            Invalid("a bucket holds entries that do not exist");
        for (std::uint32_t i = first; i < end; ++i) {
            // Find looks in a single bucket, so an entry filed elsewhere could not be found.
            if ((U32(table + entryOffset + i * kEntrySize) & mask) != k)
                Invalid("an entry is filed in the wrong bucket");
        }
    }
    // Payload locations count from the table and must stay before the trailer; library
    // locations count from the file's start and must stay within the file.
    for (std::uint64_t i = 0; held && i < count; ++i) {
        const std::uint64_t location = U64(table + locationOffset + 8 * i);
        const std::uint64_t stored = U64(table + entryOffset + i * kEntrySize + 8);
        // Subtracting instead of adding avoids a 64-bit wrap: with an extent of 1000 and a
        // location of 900, a stored size of 200 exceeds the remaining 100 and is refused.
        if (location > dataExtent || stored > dataExtent - location)
            Invalid("an entry's data lies outside its file");
    }

    Table& installed = m_slots[slot];
    installed.start = table;
    installed.buckets = starts;
    installed.mask = mask;
    installed.entries = table + entryOffset;
    installed.count = static_cast<std::uint32_t>(count);
    installed.locations = locationOffset != 0 && count != 0 ? table + locationOffset : nullptr;
}

NonVolatileFileEntry NonVolatileFiles::Find(const char* name)
{
    NonVolatileFileEntry entry;
    auto tables = s_holder.TryGet();
    if (!tables)
        return entry;
    const std::uint32_t hash = HashFileName(name);
    // Slots are searched in number order and the first match wins, so a name present in two tables
    // comes from the lower slot.
    for (int slot = 0; slot < kSlots; ++slot) {
        const Table& table = tables->m_slots[slot];
        if (table.start == nullptr)
            continue;
        const std::uint32_t bucket = hash & table.mask;
        const std::uint32_t end = U32(table.buckets + 4 * (bucket + 1));
        for (std::uint32_t i = U32(table.buckets + 4 * bucket); i < end; ++i) {
            const unsigned char* record = table.entries + i * kEntrySize;
            if (U32(record) == hash) {
                entry.m_slot = slot;
                entry.m_record = record;
                entry.m_location = table.locations != nullptr ? U64(table.locations + 8 * i) : 0;
                // The entry takes over the handle, which keeps the table bytes behind its record
                // pointer valid. The move comes last because table still refers into the object.
                entry.m_tables = std::move(tables);
                return entry;
            }
        }
    }
    return entry;
}

// This and the three accessors below read the 24-byte record in place, so they need an entry that
// Find has filled in.
std::uint32_t NonVolatileFileEntry::NameHash() const
{
    return U32(m_record);
}

std::uint8_t NonVolatileFileEntry::Flag() const
{
    return m_record[4];
}

std::uint64_t NonVolatileFileEntry::StoredSize() const
{
    return U64(m_record + 8);
}

std::uint32_t NonVolatileFileEntry::UnpackedSize() const
{
    return U32(m_record + 16);
}

void NonVolatileFileEntry::open(File::Stream& stream) const
{
    if (m_slot == NonVolatileFiles::kPayload) {
        stream.open(m_tables->m_executablePath);
        // Payload locations count from the payload's start: with a payload at 6984, location 500
        // is byte 7484 of the executable.
        stream.seek(m_tables->m_payloadPosition + m_location);
    } else if (m_slot == NonVolatileFiles::kLibrary) {
        stream.open(m_tables->m_libraryPath);
        stream.seek(m_location);
    } else {
        Throw("NonVolatileFileEntry::open() - illegal file entry");
    }
}

const void* NonVolatileFileEntry::ResourceData() const
{
    if (m_slot != NonVolatileFiles::kEmbedded)
        return nullptr;
    // The resource is named by the hash as eight hexadecimal digits with leading zeros: 0xAB12
    // becomes "0000ab12".
    const std::string name = FormatString("%08x", NameHash());
    const std::u16string wideName(name.begin(), name.end());
    const HRSRC found = FindResourceW(nullptr, wideName.c_str(), u"55489b94");
    const DWORD size = found == nullptr ? 0 : SizeofResource(nullptr, found);
    if (size == 0)
        Throw("SizeofResource() failed");
    // The resource may be larger than the stored size but not smaller, so a caller can read
    // StoredSize bytes from the result.
    if (StoredSize() >= 0x100000000ull || size < StoredSize())
        Throw("resource size is invalid");
    const HGLOBAL loaded = LoadResource(nullptr, found);
    if (loaded == nullptr)
        Throw("LoadResource() failed");
    // The pointer leads into the executable's own resource memory, so the caller must not free it.
    return LockResource(loaded);
}

}  // namespace Ostrel
