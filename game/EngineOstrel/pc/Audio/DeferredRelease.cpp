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
    Releaser() { thread_.Start(&Releaser::Run, this, {THREAD_PRIORITY_NORMAL, 0}); }
    ~Releaser()
    {
        quit_ = true;
        work_.Release(1);
        try {
            thread_.Join();
        } catch (...) {
        }
    }

    void Add(Wave* wave, std::uint32_t users)
    {
        CriticalSection::Lock guard(lock_);
        if (wave)
            waves_.push_back(wave);
        users_ += users;
    }

    // Runs are serialised, so a caller returns only once everything handed over before its
    // call has been released, whichever thread took it.
    void RunNow()
    {
        CriticalSection::Lock running(runLock_);
        std::vector<Wave*> waves;
        std::uint32_t users;
        {
            CriticalSection::Lock guard(lock_);
            waves.swap(waves_);
            users = std::exchange(users_, 0);
        }
        for (Wave* wave : waves)
            ReleaseReference(wave);
        for (; users > 0; --users)
            GlobalData::Release();
    }

    void Wake() { work_.Release(1); }

private:
    static int Run(void* self)
    {
        auto* releaser = static_cast<Releaser*>(self);
        SetThreadName("Ostrel::Audio::Release");
        for (;;) {
            releaser->work_.Wait();
            if (releaser->quit_)
                return 0;
            releaser->RunNow();
        }
    }

    CriticalSection runLock_;
    CriticalSection lock_;
    std::vector<Wave*> waves_;
    std::uint32_t users_ = 0;
    Semaphore work_;
    std::atomic<bool> quit_{false};
    Ostrel::Thread thread_;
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
