#pragma once
// Writes that must reach the disk whole, such as a save. A process ended from within for a reason
// outside the program's own flow (its display went away, a second quit request) lets the writes in
// progress finish first.

#include <chrono>

namespace platform {

// Marks a write as in progress for its lifetime.
class WriteInProgress {
public:
    WriteInProgress();
    ~WriteInProgress();
    WriteInProgress(const WriteInProgress&) = delete;
    WriteInProgress& operator=(const WriteInProgress&) = delete;
};

// Returns once no write is in progress, or once the program has run for `longest` (time it spends
// stopped does not count: kernel32/running_time.h).
void AwaitWritesInProgress(std::chrono::milliseconds longest);

// fsync(2) of a file's data, as its write ends. The test hooks may hold it, standing for a slow disk.
int SyncFileData(int file);

// The hook is called, on the writing thread, before each SyncFileData; null: none.
void SetFileSyncHook(void (*hook)());

}  // namespace platform
