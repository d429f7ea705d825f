#pragma once
// Data files: content named by short relative names, found in this order in the mounted data
// volumes (oldest mount first), among the whole files already open, in the executable's data
// tables, and last as a loose file in the data folder. A handle keeps its file's bytes valid
// and unmoved while it lives. Volumes are requested by name, loaded and inflated on the
// "VolumeLoader" thread, and mounted while anybody holds them.

#include <atomic>
#include <cstdint>
#include <string>

#include "Ostrel/core/Reference.h"
#include "Win/DataFile/NonVolatileFiles.h"
#include "Win/DataFile/VolumeIndex.h"
#include "Win/Os/Exception.h"

namespace Ostrel {

// The links of a member of an intrusive doubly linked list.
template <class T>
struct IntrusiveLinks {
    T* next = nullptr;
    T* prev = nullptr;
};

// Options of a data-file open or a volume request (Ostrel::DataFile::Options). The value and
// the flag go with the alignment to the engine's allocation, which ignores them; the minimum
// size makes an allocation at least that large.
struct DataFileOptions {
    std::uint32_t allocationValue = 0;
    std::uint8_t allocationFlag = 0;
    std::uint32_t minimumSize = 0;
};

class DataFile {
public:
    using Entry = DataFileEntry;
    class Manager;
    class Volume;

    using Options = DataFileOptions;

    DataFile() = default;
    DataFile(const DataFile& other);
    DataFile(DataFile&& other) noexcept;
    DataFile& operator=(const DataFile& other);
    DataFile& operator=(DataFile&& other) noexcept;
    ~DataFile();

    // Never returns an empty handle: a name found nowhere throws Ostrel::File::xBase
    // "Could not open file \"%s\" - %s".
    static DataFile Open(const char* name, const Options& options = {});
    static DataFile Open(const std::string& name, const Options& options = {});

    void Reset();

    bool IsValid() const { return m_entry != nullptr; }
    const char* Name() const { return m_entry != nullptr ? m_entry->name : ""; }
    std::uint32_t NameHash() const { return m_entry != nullptr ? m_entry->nameHash : 0; }
    const void* Data() const { return m_entry != nullptr ? m_entry->data : nullptr; }
    std::uint32_t Size() const { return m_entry != nullptr ? m_entry->size : 0; }
    // Live handles on this file.
    std::uint32_t UseCount() const
    {
        return m_entry != nullptr ? std::atomic_ref<std::uint32_t>(m_entry->useCount).load() : 0;
    }
    bool operator!=(const DataFile& other) const { return m_entry != other.m_entry; }

    // The per-frame poll of the game's loading loops: false when no data file has been touched
    // (it makes nothing); the stored error of the first failed volume is thrown on every poll;
    // otherwise whether any volume is queued or loaded but not yet mounted.
    static bool IsLoading();

    // The volume of the name with one more holder; never waits for the load, except under the
    // test hooks (testhooks.h), where the load has ended, mounted or failed, when this returns.
    static Reference<Volume> LoadVolume(const char* name, const Options& options = {});
    static Reference<Volume> LoadVolumeWithFlag(const char* name, std::uint8_t flag, std::uint32_t value);

private:
    DataFile(Volume* volume, Entry* entry) : m_volume(volume), m_entry(entry) {}
    static Reference<Volume> RequestVolume(const char* name, const Options& options);
    // A new handle on the open whole file of the hash, or an empty one; under the block lock.
    static DataFile OpenBlock(Manager& manager, std::uint32_t hash);

    Volume* m_volume = nullptr;
    Entry* m_entry = nullptr;
};

// One requested volume. Its holders are the game's references and every handle into it.
class DataFile::Volume {
public:
    enum State { kQueued = 0, kLoaded = 1, kMounted = 2, kFailed = 3 };

    // Throws the stored error of a failed load; otherwise true once mounted.
    bool IsMounted();
    void ThrowIfFailed();
    // Drops one holder; the last frees the volume, or leaves it to the loader when the loader
    // is working on it (the load then stops within one chunk).
    void Release();
    void AddHolder();

    const std::string& Name() const { return m_name; }

private:
    friend class DataFile;
    friend class DataFile::Manager;

    Volume(Manager& manager, const char* name, std::uint32_t hash, const Options& options, NonVolatileFileEntry entry);
    ~Volume();
    // Until the loader has mounted the volume or given it up; for a holder.
    void AwaitLoadEnd();

    Manager& m_manager;
    std::uint32_t m_nameHash;
    IntrusiveLinks<Volume> m_bucketLinks;
    // Goes up from 0 only under the table or the state lock and down to 0 only under both, so
    // a volume nobody holds is never handed out again; the loader reads it to stop a load
    // nobody wants.
    std::atomic<std::uint32_t> m_count{0};
    IntrusiveLinks<Volume> m_allLinks;
    State m_state = kQueued;
    IntrusiveLinks<Volume> m_stateLinks;
    unsigned char* m_image = nullptr;
    std::size_t m_imageSize = 0;
    bool m_looseSource;
    Options m_options;
    NonVolatileFileEntry m_tableEntry;
    std::uint32_t m_total = 0xFFFFFFFFu;
    std::uint32_t m_loaded = 0;
    bool m_error = false;
    Exception m_storedError;
    VolumeIndex m_index;
    std::string m_name;
};

template <>
struct ReferenceCounting<DataFile::Volume> {
    static void Add(DataFile::Volume* volume) { volume->AddHolder(); }
    static void Release(DataFile::Volume* volume) { volume->Release(); }
};

}  // namespace Ostrel
