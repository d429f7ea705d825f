// Holds each fdatasync() of the program it is loaded into. With HELD_SYNC_MARKER and
// HELD_SYNC_RELEASE set, a sync first writes the path of the file it syncs into the file the
// marker names (whole, by a rename), then waits until the file the release names exists, and only
// then syncs. A program the test has left waits two minutes at most.

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Mark(const char* marker, int file)
{
    char target[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(file);
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    const std::string partial = std::string(marker) + ".partial";
    if (FILE* out = std::fopen(partial.c_str(), "w")) {
        std::fwrite(target, 1, length > 0 ? std::size_t(length) : 0, out);
        std::fclose(out);
        std::rename(partial.c_str(), marker);
    }
}

void AwaitRelease(const char* release)
{
    for (int waited = 0; ::access(release, F_OK) != 0 && waited < 120000; waited += 10) {
        const timespec pause = {0, 10 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
}

}  // namespace

extern "C" int fdatasync(int file)
{
    using Sync = int (*)(int);
    static const Sync real = reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, "fdatasync"));
    const char* marker = std::getenv("HELD_SYNC_MARKER");
    const char* release = std::getenv("HELD_SYNC_RELEASE");
    if (marker != nullptr && release != nullptr) {
        Mark(marker, file);
        AwaitRelease(release);
    }
    return real(file);
}
