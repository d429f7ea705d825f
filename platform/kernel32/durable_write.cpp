/*
 * Keeps one count of the writes in progress, raised and lowered by WriteInProgress objects under a
 * mutex, so that a thread about to end the process can wait for it to reach zero.
 */
#include "kernel32/durable_write.h"

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "kernel32/running_time.h"

namespace platform {

namespace {

struct Writes {
    std::mutex lock;
    std::condition_variable finished;
    int inProgress = 0;
};

Writes& TheWrites()
{
    static Writes* writes = new Writes;  // the process may end on any thread while others write
    return *writes;
}

std::atomic<void (*)()> g_syncHook{nullptr};

}  // namespace

WriteInProgress::WriteInProgress()
{
    Writes& writes = TheWrites();
    std::lock_guard<std::mutex> guard(writes.lock);
    ++writes.inProgress;
}

WriteInProgress::~WriteInProgress()
{
    Writes& writes = TheWrites();
    std::lock_guard<std::mutex> guard(writes.lock);
    if (--writes.inProgress == 0)
        writes.finished.notify_all();
}

void AwaitWritesInProgress(std::chrono::milliseconds longest)
{
    Writes& writes = TheWrites();
    std::unique_lock<std::mutex> lock(writes.lock);
    RunningTime waited;
    while (writes.inProgress != 0 && waited.Counted() < longest) {
        // The wait releases the lock, so writers can finish. Waking after each slice lets the loop
        // recheck the limit even when no write ends.
        writes.finished.wait_for(lock, RunningTime::kSlice);
        waited.Count();
    }
}

int SyncFileData(int file)
{
    // Loaded once, so a hook cleared by another thread after the test cannot turn into a null
    // call.
    if (auto* hook = g_syncHook.load())
        hook();
    return ::fsync(file);
}

void SetFileSyncHook(void (*hook)())
{
    g_syncHook = hook;
}

}  // namespace platform
