#pragma once
// The process-wide data-file manager: the data folder, the executable's data tables, the
// whole-file and volume tables, the volume state lists and the "VolumeLoader" thread. It is
// made by its first user and destroyed by its last; every volume with holders and every
// whole-file block is a user.

#include <atomic>
#include <memory>
#include <string>

#include "Ostrel/core/SingletonHolder.h"
#include "Win/DataFile/DataFile.h"
#include "Win/DataFile/NonVolatileFiles.h"
#include "Win/File/Inflater.h"
#include "Win/Thread/CriticalSection.h"
#include "Win/Thread/Sync.h"
#include "Win/Thread/Thread.h"

namespace Ostrel {

// A doubly linked list threaded through the members' own links.
template <class T, IntrusiveLinks<T> T::*L>
struct IntrusiveList {
    T* head = nullptr;
    T* tail = nullptr;

    bool Empty() const { return head == nullptr; }
    void PushBack(T* item)
    {
        (item->*L).next = nullptr;
        (item->*L).prev = tail;
        if (tail != nullptr)
            (tail->*L).next = item;
        else
            head = item;
        tail = item;
    }
    void Remove(T* item)
    {
        auto& links = item->*L;
        if (links.prev != nullptr)
            (links.prev->*L).next = links.next;
        else
            head = links.next;
        if (links.next != nullptr)
            (links.next->*L).prev = links.prev;
        else
            tail = links.prev;
        links = {};
    }
};

// A whole file read from the data tables or the data folder: its entry, its bucket links, its
// name, then its bytes at a multiple of 16 from the block's start.
struct FileBlock {
    DataFile::Entry entry;
    IntrusiveLinks<FileBlock> links;
};

class DataFile::Manager {
public:
    using Holder = SingletonHolder<Manager>;

    static constexpr std::uint32_t kReadBufferSize = 0x100000;

    Manager();
    ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // One more user, making the manager first when there is none.
    static Holder::Handle Get();
    static Holder::Handle TryGet();
    static void ReleaseRef(Holder::Handle& handle) { Holder::ReleaseRef(handle); }
    // A user taken or dropped without a handle: by volumes with holders and whole-file blocks.
    static Manager& AddUser();
    static void DropUser();

    const std::string& DataFolder() const { return m_dataFolder; }

private:
    friend class DataFile;
    friend class DataFile::Volume;

    using BlockList = IntrusiveList<FileBlock, &FileBlock::links>;
    using BucketList = IntrusiveList<DataFile::Volume, &DataFile::Volume::m_bucketLinks>;
    using AllList = IntrusiveList<DataFile::Volume, &DataFile::Volume::m_allLinks>;
    using StateList = IntrusiveList<DataFile::Volume, &DataFile::Volume::m_stateLinks>;

    static int LoaderMain(void* manager);
    void LoaderLoop();
    // Opens the source, inflates it chunk by chunk and checks the image; throws on failure.
    void LoadAttempt(DataFile::Volume& volume);
    void MountLoadedVolumes();
    // Unlinks the volume from every list and frees it; under the table and state locks.
    void FreeVolume(DataFile::Volume* volume);
    void MoveTo(DataFile::Volume* volume, DataFile::Volume::State state);
    StateList& ListOf(DataFile::Volume::State state) { return m_stateLists[state]; }

    // Declared in construction order: the tables first, the loader thread last, so that the
    // thread is joined before anything it uses goes.
    SingletonHolder<NonVolatileFiles>::Handle m_tables;
    std::string m_dataFolder;
    CriticalSection m_tableLock;
    // Guards the whole-file table and every block's count reaching 0; handles are released on
    // any thread.
    CriticalSection m_blockLock;
    BlockList m_blocks[64];
    BucketList m_volumeBuckets[32];
    AllList m_allVolumes;
    std::uint32_t m_volumeCount = 0;
    CriticalSection m_stateLock;
    StateList m_stateLists[4];
    Semaphore m_requests;
    DataFile::Volume* m_current = nullptr;
    std::unique_ptr<unsigned char[]> m_readBuffer;
    Inflater* m_inflater = nullptr;
    std::atomic<bool> m_stop{false};
    Thread m_loader;
};

}  // namespace Ostrel
