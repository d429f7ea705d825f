#include <algorithm>

#include "Win/DataFile/Manager.h"
#include "Win/File/File.h"
#include "Win/Hash/Hash.h"
#include "Win/Os/Memory.h"
#include "kernel32/time.h"
#include "testhooks/testhooks.h"

namespace Ostrel {
namespace {

constexpr std::size_t kLooseHeaderSize = 16;
// Deflate cannot expand data by more than about 1032 to 1; an unpacked length beyond that is
// refused before anything is allocated for it.
constexpr std::uint64_t kMaxInflateRatio = 1032;

std::uint32_t U32(const unsigned char* p)
{
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

}  // namespace

DataFile::Volume::Volume(Manager& manager, const char* name, std::uint32_t hash, const Options& options,
                         NonVolatileFileEntry entry)
    : m_manager(manager),
      m_nameHash(hash),
      m_looseSource(!entry),
      m_options(options),
      m_tableEntry(std::move(entry)),
      m_name(name)
{
}

DataFile::Volume::~Volume()
{
    Free(m_image);
}

void DataFile::Volume::AddHolder()
{
    if (m_count.fetch_add(1, std::memory_order_relaxed) == 0)
        Manager::AddUser();
}

void DataFile::Volume::Release()
{
    // Holders may let go on any thread: all but the last just count down.
    std::uint32_t count = m_count.load(std::memory_order_relaxed);
    while (count > 1) {
        if (m_count.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel))
            return;
    }
    Manager& manager = m_manager;
    bool last;
    {
        // The last holder lets go under both locks: the mount step frees a volume it finds
        // without holders, and Open and LoadVolume take new holders under one lock or the other.
        CriticalSection::Lock tableLock(manager.m_tableLock);
        CriticalSection::Lock stateLock(manager.m_stateLock);
        last = m_count.fetch_sub(1, std::memory_order_acq_rel) == 1;
        // A volume the loader is working on is left to it: the load stops within one chunk
        // and the mount step frees it.
        if (last && manager.m_current != this)
            manager.FreeVolume(this);
    }
    // Last, since it may destroy the manager whose locks were just used.
    if (last)
        Manager::DropUser();
}

void DataFile::Volume::ThrowIfFailed()
{
    std::string message;
    {
        CriticalSection::Lock stateLock(m_manager.m_stateLock);
        if (!m_error)
            return;
        message = m_storedError.what();
    }
    ThrowString(message);
}

bool DataFile::Volume::IsMounted()
{
    ThrowIfFailed();
    CriticalSection::Lock stateLock(m_manager.m_stateLock);
    return m_state == kMounted;
}

Reference<DataFile::Volume> DataFile::LoadVolumeWithFlag(const char* name, std::uint8_t flag, std::uint32_t value)
{
    return LoadVolume(name, Options{value, static_cast<std::uint8_t>(flag & 1), 0});
}

void DataFile::Volume::AwaitLoadEnd()
{
    // Only runs under the test hooks, so a plain poll does.
    for (;;) {
        {
            CriticalSection::Lock stateLock(m_manager.m_stateLock);
            if (m_state == kMounted || m_state == kFailed)
                return;
        }
        Sleep(1);
    }
}

Reference<DataFile::Volume> DataFile::LoadVolume(const char* name, const Options& options)
{
    Reference<Volume> volume = RequestVolume(name, options);
    // A run under the test hooks must show the same frames on any machine, and the frames a
    // load takes depend on the machine; so there every load ends here. The game's loading
    // screens then find nothing to wait for.
    if (platform::testhooks::Deterministic())
        volume->AwaitLoadEnd();
    return volume;
}

Reference<DataFile::Volume> DataFile::RequestVolume(const char* name, const Options& options)
{
    const std::uint32_t hash = HashFileName(name);
    const Manager::Holder::Handle user = Manager::Get();
    Manager& manager = *user;
    CriticalSection::Lock tableLock(manager.m_tableLock);
    for (Volume* volume = manager.m_volumeBuckets[hash & 31].head; volume != nullptr;
         volume = volume->m_bucketLinks.next) {
        if (volume->m_nameHash != hash)
            continue;
        volume->AddHolder();
        CriticalSection::Lock stateLock(manager.m_stateLock);
        // A load stopped because nobody wanted it starts over.
        if (volume->m_state == Volume::kLoaded && volume->m_loaded < volume->m_total) {
            manager.MoveTo(volume, Volume::kQueued);
            manager.m_requests.Release(1);
        }
        return Reference<Volume>::Adopt(volume);
    }

    auto* volume = OSTREL_NEW Volume(manager, name, hash, options, NonVolatileFiles::Find(name));
    // Held before the loader can see it: a volume nobody holds is stopped and queued again
    // behind later requests.
    volume->AddHolder();
    manager.m_volumeBuckets[hash & 31].PushBack(volume);
    {
        CriticalSection::Lock stateLock(manager.m_stateLock);
        manager.ListOf(Volume::kQueued).PushBack(volume);
    }
    manager.m_requests.Release(1);
    manager.m_allVolumes.PushBack(volume);
    ++manager.m_volumeCount;
    return Reference<Volume>::Adopt(volume);
}

void DataFile::Manager::MoveTo(Volume* volume, Volume::State state)
{
    ListOf(volume->m_state).Remove(volume);
    volume->m_state = state;
    ListOf(state).PushBack(volume);
}

void DataFile::Manager::FreeVolume(Volume* volume)
{
    m_volumeBuckets[volume->m_nameHash & 31].Remove(volume);
    m_allVolumes.Remove(volume);
    --m_volumeCount;
    ListOf(volume->m_state).Remove(volume);
    delete volume;
}

int DataFile::Manager::LoaderMain(void* manager)
{
    SetThreadName("VolumeLoader");
    static_cast<Manager*>(manager)->LoaderLoop();
    return 0;
}

void DataFile::Manager::LoaderLoop()
{
    for (;;) {
        m_requests.Wait();
        if (m_stop.load())
            return;
        Volume* volume;
        {
            CriticalSection::Lock stateLock(m_stateLock);
            volume = ListOf(Volume::kQueued).head;
            if (volume == nullptr)
                continue;
            m_current = volume;
        }

        std::string failure;
        bool failed = true;
        try {
            LoadAttempt(*volume);
            failed = false;
        } catch (const Exception& e) {
            failure = e.what();
        } catch (const std::exception& e) {
            failure = e.what();
        } catch (...) {
            failure = "An unknown exception was thrown";
        }

        {
            CriticalSection::Lock stateLock(m_stateLock);
            if (failed) {
                volume->m_total = volume->m_loaded = 0;
                volume->m_error = true;
                volume->m_storedError = Exception(failure);
            }
            ListOf(Volume::kQueued).Remove(volume);
            if (volume->m_loaded < volume->m_total && volume->m_count.load(std::memory_order_relaxed) != 0) {
                ListOf(Volume::kQueued).PushBack(volume);
                m_requests.Release(1);
            } else {
                volume->m_state = Volume::kLoaded;
                ListOf(Volume::kLoaded).PushBack(volume);
            }
            m_current = nullptr;
        }
        MountLoadedVolumes();
    }
}

void DataFile::Manager::LoadAttempt(Volume& volume)
{
    const char* name = volume.m_name.c_str();
    File::Stream stream;
    const unsigned char* memory = nullptr;
    std::uint32_t stored;
    std::uint32_t unpacked;
    if (volume.m_looseSource) {
        stream.open(File::JoinPath(m_dataFolder, volume.m_name, '/'));
        unsigned char header[kLooseHeaderSize];
        if (stream.read(header, kLooseHeaderSize) < kLooseHeaderSize)
            ThrowFormat("Volume \"%s\" is shorter than its 16-byte header", name);
        stored = U32(header + 8);
        unpacked = U32(header + 12);
    } else {
        if (volume.m_tableEntry.StoredSize() >= 0x100000000ull)
            Throw("file_size_t to size_t overflow");
        stored = static_cast<std::uint32_t>(volume.m_tableEntry.StoredSize());
        unpacked = volume.m_tableEntry.UnpackedSize();
        memory = static_cast<const unsigned char*>(volume.m_tableEntry.ResourceData());
        if (memory == nullptr)
            volume.m_tableEntry.open(stream);
    }
    if (unpacked > std::uint64_t{stored} * kMaxInflateRatio + 64)
        ThrowFormat("Volume \"%s\" does not inflate to its unpacked size of %u bytes", name, unpacked);

    // A volume asked for again after a stopped load starts over with a new image.
    Free(volume.m_image);
    volume.m_image = nullptr;
    const std::size_t size = std::max<std::size_t>({unpacked, volume.m_options.minimumSize, 1});
    volume.m_image = static_cast<unsigned char*>(OSTREL_ALLOC(size));
    volume.m_imageSize = size;
    {
        CriticalSection::Lock stateLock(m_stateLock);
        volume.m_loaded = 0;
        volume.m_total = stored;
    }

    InflaterReset(m_inflater, 0);
    InflaterSetOutput(m_inflater, volume.m_image, unpacked);
    while (volume.m_loaded < volume.m_total && volume.m_count.load(std::memory_order_relaxed) != 0 && !m_stop.load()) {
        const std::uint32_t chunk = std::min(volume.m_total - volume.m_loaded, kReadBufferSize);
        const unsigned char* input = memory != nullptr ? memory + volume.m_loaded : m_readBuffer.get();
        if (memory == nullptr && stream.read(m_readBuffer.get(), chunk) < chunk)
            ThrowFormat("Volume \"%s\" is shorter than its stored length of %u bytes", name, stored);
        try {
            InflaterInflate(m_inflater, input, chunk);
        } catch (const Exception& e) {
            ThrowFormat("Volume \"%s\" is corrupt - %s in the compressed data of its %s, in the %u bytes from byte %u",
                        name, e.what(), volume.m_looseSource ? "file" : "data library entry", chunk, volume.m_loaded);
        }
        CriticalSection::Lock stateLock(m_stateLock);
        volume.m_loaded += chunk;
    }
    stream.close();

    if (volume.m_loaded == volume.m_total) {
        if (!InflaterFinished(m_inflater) || InflaterOutputCount(m_inflater) != unpacked)
            ThrowFormat("Volume \"%s\" does not inflate to its unpacked size of %u bytes", name, unpacked);
        volume.m_index.Mount(volume.m_image, unpacked, name);
    }
}

void DataFile::Manager::MountLoadedVolumes()
{
    CriticalSection::Lock tableLock(m_tableLock);
    CriticalSection::Lock stateLock(m_stateLock);
    StateList& loaded = ListOf(Volume::kLoaded);
    while (!loaded.Empty()) {
        Volume* volume = loaded.head;
        if (volume->m_count.load(std::memory_order_relaxed) == 0) {
            FreeVolume(volume);
            continue;
        }
        loaded.Remove(volume);
        if (volume->m_loaded < volume->m_total) {
            volume->m_state = Volume::kQueued;
            m_requests.Release(1);
        } else {
            volume->m_state = volume->m_error ? Volume::kFailed : Volume::kMounted;
        }
        ListOf(volume->m_state).PushBack(volume);
    }
}

}  // namespace Ostrel
