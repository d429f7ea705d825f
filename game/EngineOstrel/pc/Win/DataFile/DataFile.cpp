/*
 * Opens named files and counts the handles on them. A handle holds an entry and, when the entry
 * belongs to a mounted volume, the volume too; with no volume, the entry sits at the start of a
 * heap block that holds one whole file. Open tries the mounted volumes, then the open blocks, then
 * reads the file from a data table or the folder into a new block. Reset undoes one handle: it
 * drops a volume holder, or frees the block with its last handle. A block counts as a user of the
 * manager and so keeps it alive.
 */
#include "Win/DataFile/DataFile.h"

#include <atomic>
#include <cstring>
#include <new>
#include <utility>

#include "Win/DataFile/Manager.h"
#include "Win/File/File.h"
#include "Win/Hash/Hash.h"
#include "Win/Os/Memory.h"
#include "Win/Os/Trace.h"

namespace Ostrel {
namespace {

constexpr std::size_t kBlockAlignment = 16;

// The cast relies on the entry being the first member of FileBlock, so that both share one
// address; it holds only for entries opened without a volume.
FileBlock* BlockOf(DataFile::Entry* entry)
{
    return reinterpret_cast<FileBlock*>(entry);
}

// Handles are released on any thread (a wave dropped by the audio release thread lets go of
// its file there), so use counts change only by interlocked operations.
std::atomic_ref<std::uint32_t> UseCountOf(DataFile::Entry* entry)
{
    return std::atomic_ref<std::uint32_t>(entry->useCount);
}

}  // namespace

DataFile::DataFile(const DataFile& other) : m_volume(other.m_volume), m_entry(other.m_entry)
{
    if (m_volume != nullptr)
        m_volume->AddHolder();
    if (m_entry != nullptr)
        UseCountOf(m_entry)++;
}

DataFile::DataFile(DataFile&& other) noexcept
    : m_volume(std::exchange(other.m_volume, nullptr)),
      m_entry(std::exchange(other.m_entry, nullptr))
{
}

DataFile& DataFile::operator=(const DataFile& other)
{
    // Taking the new file's counts before dropping the old ones keeps self-assignment from freeing
    // the file; after the swaps, the destructor of copy releases the old pair.
    DataFile copy(other);
    std::swap(m_volume, copy.m_volume);
    std::swap(m_entry, copy.m_entry);
    return *this;
}

DataFile& DataFile::operator=(DataFile&& other) noexcept
{
    if (this != &other) {
        Reset();
        m_volume = std::exchange(other.m_volume, nullptr);
        m_entry = std::exchange(other.m_entry, nullptr);
    }
    return *this;
}

DataFile::~DataFile()
{
    Reset();
}

void DataFile::Reset()
{
    Entry* entry = std::exchange(m_entry, nullptr);
    Volume* volume = std::exchange(m_volume, nullptr);
    if (entry == nullptr)
        return;
    if (volume != nullptr) {
        // The entry's count goes down before the volume's, because the last Release may free the
        // volume and the index that the entry came from.
        UseCountOf(entry)--;
        volume->Release();
        return;
    }
    // This handle keeps the manager, and with it the block lock, alive until the function returns,
    // even after DropUser below.
    const Manager::Holder::Handle user = Manager::TryGet();
    {
        // A block's count reaches 0 under the block lock, where Open finds blocks, so a
        // dying block is never handed out again.
        CriticalSection::Lock blockLock(user->m_blockLock);
        if (--UseCountOf(entry) != 0)
            return;
        user->m_blocks[entry->nameHash & 63].Remove(BlockOf(entry));
    }
    Free(BlockOf(entry));
    Manager::DropUser();  // the block's; the handle's goes last
}

DataFile DataFile::OpenBlock(Manager& manager, std::uint32_t hash)
{
    // The low six bits of the hash pick the bucket: 0x1234 & 63 is 52. A block matches by its full
    // hash, without comparing names.
    for (FileBlock* block = manager.m_blocks[hash & 63].head; block != nullptr; block = block->links.next) {
        if (block->entry.nameHash == hash) {
            UseCountOf(&block->entry)++;
            return DataFile(nullptr, &block->entry);
        }
    }
    return {};
}

DataFile DataFile::Open(const std::string& name, const Options& options)
{
    return Open(name.c_str(), options);
}

DataFile DataFile::Open(const char* name, const Options& options)
{
    const std::uint32_t hash = HashFileName(name);
    const Manager::Holder::Handle user = Manager::Get();
    Manager& manager = *user;

    {
        // The loader appends to the mounted list, so the walk holds the state lock.
        CriticalSection::Lock stateLock(manager.m_stateLock);
        for (Volume* volume = manager.ListOf(Volume::kMounted).head; volume != nullptr;
             volume = volume->m_stateLinks.next) {
            if (Entry* entry = volume->m_index.Find(hash)) {
                volume->AddHolder();
                UseCountOf(entry)++;
                return DataFile(volume, entry);
            }
        }
    }

    {
        CriticalSection::Lock blockLock(manager.m_blockLock);
        if (DataFile open = OpenBlock(manager, hash); open.IsValid())
            return open;
    }

    Trace(" ** Loading loose file \"%s\"\n", name);
    File::Stream stream;
    std::uint64_t size;
    const NonVolatileFileEntry tableEntry = NonVolatileFiles::Find(name);
    if (tableEntry) {
        tableEntry.open(stream);
        size = tableEntry.StoredSize();
    } else {
        stream.open(File::JoinPath(manager.DataFolder(), name, '/'));
        size = stream.size();
    }
    if (size >= 0x100000000ull)
        Throw("file_size_t to size_t overflow");

    const std::size_t nameLength = std::strlen(name);
    // Rounds up to a multiple of 16: if the header, name and terminator take 61 bytes, (61 + 15) &
    // ~15 puts the data at 64.
    const std::size_t dataOffset = (sizeof(FileBlock) + nameLength + 1 + kBlockAlignment - 1) & ~(kBlockAlignment - 1);
    // The minimum size applies to the whole allocation, header and name included, not just to the
    // file's bytes.
    const std::size_t blockSize = std::max<std::size_t>(dataOffset + size, options.minimumSize);
    auto* bytes = static_cast<unsigned char*>(OSTREL_ALLOC(blockSize));
    char* ownName = reinterpret_cast<char*>(bytes + sizeof(FileBlock));
    std::memcpy(ownName, name, nameLength + 1);
    const auto fileSize = static_cast<std::uint32_t>(size);
    try {
        if (stream.read(bytes + dataOffset, fileSize) != fileSize)
            ThrowFormat("File \"%s\" is shorter than its size of %u bytes", name, fileSize);
    } catch (...) {
        Free(bytes);
        throw;
    }
    stream.close();

    CriticalSection::Lock blockLock(manager.m_blockLock);
    // Another thread may have read the same file meanwhile: one block per name.
    if (DataFile open = OpenBlock(manager, hash); open.IsValid()) {
        Free(bytes);
        return open;
    }
    // The use count starts at 1 for the handle returned below, whose constructor adds nothing
    // itself.
    auto* block = new (bytes) FileBlock{Entry{hash, ownName, bytes + dataOffset, 1, fileSize}, {}};
    manager.m_blocks[hash & 63].PushBack(block);
    Manager::AddUser();
    return DataFile(nullptr, &block->entry);
}

bool DataFile::IsLoading()
{
    const Manager::Holder::Handle user = Manager::TryGet();
    if (!user)
        return false;
    Manager& manager = *user;
    std::string failure;
    {
        CriticalSection::Lock stateLock(manager.m_stateLock);
        // The message is copied under the lock, as the failed volume may be freed once the lock is
        // released.
        if (Volume* failed = manager.ListOf(Volume::kFailed).head)
            failure = failed->m_storedError.what();
        else
            return !manager.ListOf(Volume::kQueued).Empty() || !manager.ListOf(Volume::kLoaded).Empty();
    }
    ThrowString(failure);
}

}  // namespace Ostrel
