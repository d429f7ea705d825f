#include "user32/box_process.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <new>

namespace platform::user32 {

namespace {

// Mapped shared, so that the box's process and this one see each other's writes after the fork.
struct Shared {
    std::atomic<pid_t> showing{0};  // the process whose box is up; 0: none
    std::atomic<pid_t> child{0};    // the process forked to show it, as soon as it has started
    std::atomic<bool> closed{false};
};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

std::atomic<Shared*> g_shared{nullptr};
// The process that forks, as its child finds it in its copy of this process's memory.
std::atomic<pid_t> g_forking{0};
// Whether the thread shows the box that is up; in a forked child, whether the thread that forked did.
thread_local bool t_showsTheBox = false;

void BeforeFork()
{
    g_forking = getpid();
}

// A box's process always ends by SIGKILL when it is not answered: an exit status could read as
// an answer (zenity's 1 is its cancel). A child of another thread than the box's is not the box.
void InForkedChild()
{
    Shared* shared = g_shared.load();
    if (shared == nullptr || shared->showing.load() != g_forking || !t_showsTheBox)
        return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have ended before the line above: nothing would end this process then.
    if (getppid() != g_forking)
        raise(SIGKILL);
    shared->child = getpid();
    if (shared->closed)
        raise(SIGKILL);
}

Shared* MapShared()
{
    void* memory = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    pthread_atfork(BeforeFork, nullptr, InForkedChild);
    return new (memory) Shared;
}

}  // namespace

BoxProcess::BoxProcess()
{
    static std::once_flag mapped;
    std::call_once(mapped, [] { g_shared = MapShared(); });
    if (Shared* shared = g_shared.load()) {
        shared->closed = false;
        shared->child = 0;
        shared->showing = getpid();
    }
    t_showsTheBox = true;
}

BoxProcess::~BoxProcess()
{
    t_showsTheBox = false;
    if (Shared* shared = g_shared.load()) {
        shared->child = 0;
        shared->showing = 0;
    }
}

bool BoxProcess::Closed() const
{
    Shared* shared = g_shared.load();
    return shared != nullptr && shared->closed;
}

bool BoxIsUp()
{
    // A child forked without a new program shares the mapping: its box is not this process's.
    Shared* shared = g_shared.load();
    return shared != nullptr && shared->showing.load() == getpid();
}

void CloseBox()
{
    if (!BoxIsUp())
        return;
    Shared* shared = g_shared.load();
    shared->closed = true;
    if (const pid_t child = shared->child.load(); child > 0)
        kill(child, SIGKILL);
}

}  // namespace platform::user32
