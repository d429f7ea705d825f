/*
 * Makes and ends the shared data-file manager and picks its data folder. The static holder counts
 * users: Get and TryGet give handles, while AddUser and DropUser change the count without one, so
 * each AddUser needs a matching DropUser. The constructor prepares the folder, buffer and inflater
 * before it starts the loader thread, and the destructor joins that thread before releasing the
 * inflater.
 */
#include "Win/DataFile/Manager.h"

#include "Win/File/File.h"

namespace Ostrel {
namespace {

constinit SingletonHolder<DataFile::Manager> s_manager;

// Searched in order, relative to the current directory, when OSTREL_RESOURCE_PATH is unset.
const char* const kDataFolders[] = {"DataPc", "Build/DataPc", "../Build/DataPc", "../../Build/DataPc",
                                    "Data",   "Build/Data",   "../Build/Data",   "../../Build/Data"};

std::string FindDataFolder()
{
    // An empty variable counts as unset.
    std::string folder = File::GetEnvironmentString("OSTREL_RESOURCE_PATH", "");
    if (!folder.empty())
        return folder;
    for (const char* candidate : kDataFolders) {
        if (File::IsDirectory(candidate))
            return candidate;
    }
    return folder;
}

}  // namespace

DataFile::Manager::Holder::Handle DataFile::Manager::Get()
{
    return s_manager.Get();
}

DataFile::Manager::Holder::Handle DataFile::Manager::TryGet()
{
    return s_manager.TryGet();
}

DataFile::Manager& DataFile::Manager::AddUser()
{
    return *s_manager.Acquire();
}

void DataFile::Manager::DropUser()
{
    s_manager.Release();
}

DataFile::Manager::Manager()
    : m_tables(NonVolatileFiles::Get()),
      m_dataFolder(FindDataFolder()),
      m_readBuffer(new unsigned char[kReadBufferSize]),
      m_inflater(InflaterCreate(0))
{
    try {
        m_loader.StartWith(&Manager::LoaderMain, this, 0, THREAD_PRIORITY_NORMAL);
    } catch (...) {
        // The destructor does not run when a constructor throws, and the inflater is a plain
        // pointer, so it is released here.
        InflaterRelease(m_inflater);
        throw;
    }
}

DataFile::Manager::~Manager()
{
    // The flag is set before the semaphore wakes the loader, so the woken thread can see it.
    m_stop.store(true);
    m_requests.Release(1);
    try {
        m_loader.Join();
    } catch (...) {
        // How the loader ended no longer matters to anybody.
    }
    InflaterRelease(m_inflater);
}

}  // namespace Ostrel
