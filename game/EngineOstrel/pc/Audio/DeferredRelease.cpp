/*
 * Collects wave references and global data uses to be dropped, and drops them in batches away from
 * the code that gave them up. Handing one over only stores it; the batch runs when the release
 * thread is woken by ScheduleDeferredReleases, or on the caller's own thread in
 * RunDeferredReleases.
 */
#include "Audio/DeferredRelease.h"

#include <atomic>
#include <utility>
#include <vector>

#include "Audio/GlobalData.h"
#include "Audio/Wave.h"
#include "Win/Thread/CriticalSection.h"
#include "Win/Thread/Sync.h"
#include "Win/Thread/Thread.h"

namespace Ostrel::Audio {
namespace {

class Releaser {
public:
    Releaser() { m_thread.Start(&Releaser::Run, this, {THREAD_PRIORITY_NORMAL, 0}); }
    ~Releaser()
    {
        m_quit = true;
        m_work.Release(1);
        try {
            m_thread.Join();
        } catch (...) {
        }
    }

    // A null wave adds only to the user count, which is how ReleaseGlobalLater comes through here.
    void Add(Wave* wave, std::uint32_t users)
    {
        CriticalSection::Lock guard(m_lock);
        if (wave)
            m_waves.push_back(wave);
        m_users += users;
    }

    // Runs are serialised, so a caller returns only once everything handed over before its
    // call has been released, whichever thread took it.
    void RunNow()
    {
        CriticalSection::Lock running(m_runLock);
        std::vector<Wave*> waves;
        std::uint32_t users;
        {
            // Held just long enough to take the batch, so Add need not wait while the releases
            // run.
            CriticalSection::Lock guard(m_lock);
            waves.swap(m_waves);
            users = std::exchange(m_users, 0);
        }
        for (Wave* wave : waves)
            ReleaseReference(wave);
        // After the waves, so the global uses of a batch outlast its wave references.
        for (; users > 0; --users)
            GlobalData::Release();
    }

    void Wake() { m_work.Release(1); }

private:
    static int Run(void* self)
    {
        auto* releaser = static_cast<Releaser*>(self);
        SetThreadName("Ostrel::Audio::Release");
        for (;;) {
            releaser->m_work.Wait();
            if (releaser->m_quit)
                return 0;
            // Wakes may outnumber batches; a run with nothing collected does nothing.
            releaser->RunNow();
        }
    }

    // Held for a whole run and taken before m_lock.
    CriticalSection m_runLock;
    CriticalSection m_lock;
    std::vector<Wave*> m_waves;
    std::uint32_t m_users = 0;
    Semaphore m_work;
    std::atomic<bool> m_quit{false};
    Ostrel::Thread m_thread;
};

Releaser& TheReleaser()
{
    static Releaser releaser;
    return releaser;
}

}  // namespace

void ReleaseWaveLater(Wave* wave)
{
    TheReleaser().Add(wave, 0);
}

void ReleaseGlobalLater()
{
    TheReleaser().Add(nullptr, 1);
}

void RunDeferredReleases()
{
    TheReleaser().RunNow();
}

void ScheduleDeferredReleases()
{
    TheReleaser().Wake();
}

}  // namespace Ostrel::Audio
