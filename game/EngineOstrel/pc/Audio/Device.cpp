/*
 * Mixes the registered sources of one output device into per-channel float buffers and governs how
 * long devices and sources live. In Mix each source renders, is ramped by its own gain, tested for
 * silence and summed; the master gain is then applied to the sum. The device lock guards the
 * source list and the gains, so registering, unlinking and mixing exclude each other. Each source
 * holds a reference to its device, which therefore outlives it.
 */
#include "Audio/Device.h"

#include <algorithm>

#include "Ostrel/core/SingletonHolder.h"
#include "Win/Hash/Random.h"
#include "Win/Os/Memory.h"
#include "kernel32/wait.h"

namespace Ostrel::Audio {
namespace {

constinit SingletonHolder<SharedDeviceLock> s_sharedDeviceLock;

}  // namespace

SharedDeviceLock& AcquireSharedDeviceLock()
{
    return *s_sharedDeviceLock.Acquire();
}

void ReleaseSharedDeviceLock()
{
    s_sharedDeviceLock.Release();
}

Device::Device()
{
    AcquireSharedDeviceLock();
}

Device::~Device()
{
    ReleaseSharedDeviceLock();
}

bool Device::TryAddRef()
{
    std::uint32_t seen = m_references.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so 0 is tested again: if seen was 1 and another thread drops
    // the count to 0, the loop ends and the result is false.
    while (seen > 0 && !m_references.compare_exchange_weak(seen, seen + 1, std::memory_order_relaxed)) {
    }
    return seen > 0;
}

void Device::Release()
{
    if (m_references.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // Lookups under the shared lock take references only through TryAddRef, so the count
    // stays at 0 and this release destroys the device.
    SharedDeviceLock& shared = AcquireSharedDeviceLock();
    {
        // Deleting the device gives up its own user of the shared lock; the extra user taken above
        // keeps the lock object alive until this guard has left it.
        CriticalSection::Lock lock(shared.lock);
        delete static_cast<Device_impl*>(this);
    }
    ReleaseSharedDeviceLock();
}

Device_impl::Device_impl(std::uint32_t rate, std::uint32_t channels) : m_rate(rate), m_channels(channels) {}

Device_impl::~Device_impl() = default;

bool Device_impl::Failed()
{
    CriticalSection::Lock lock(m_errorLock);
    return !m_error.empty();
}

std::string Device_impl::ErrorText()
{
    CriticalSection::Lock lock(m_errorLock);
    return m_error;
}

void Device_impl::SetError(const std::string& text)
{
    CriticalSection::Lock lock(m_lock);
    {
        // The text is stored before the sources are notified, so one that reacts by asking Failed
        // gets true. Empty text is replaced because Failed reads an empty m_error as no error.
        CriticalSection::Lock errorLock(m_errorLock);
        m_error = text.empty() ? "An unknown exception was thrown" : text;
    }
    for (DeviceSource* source = m_sourceHead; source; source = source->next)
        if (source->notify)
            source->notify();
}

void Device_impl::ResizeBuffers(std::uint32_t frames)
{
    // Mix already holds this lock when it calls here, so its owner must be able to enter it again.
    CriticalSection::Lock lock(m_lock);
    m_bufferFrames = frames;
    m_sourceBuffers.assign(m_channels, std::vector<float>(frames, 0.0f));
    m_accumulators.assign(m_channels, std::vector<float>(frames, 0.0f));
    m_sourcePointers.resize(m_channels);
    m_accumulatorPointers.resize(m_channels);
    // Assigning the vectors may move their storage, so the pointers handed to sources are taken
    // afresh.
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        m_sourcePointers[c] = m_sourceBuffers[c].data();
        m_accumulatorPointers[c] = m_accumulators[c].data();
    }
}

void Device_impl::FadeOut()
{
    CriticalSection::Lock lock(m_lock);
    m_masterTarget = 0.0f;
    CheckFadedOut();
}

// Under the device lock: once the master is headed for 0 and is there, or has been silent for
// half a second, the device and every source on it are faded out.
void Device_impl::CheckFadedOut()
{
    // At 48000 Hz, 24000 silent frames are not yet enough and 24001 are.
    if (m_masterTarget > 0.0f || (m_masterGain != 0.0f && m_masterSilentFrames <= m_rate / 2))
        return;
    m_masterGain = 0.0f;
    m_fadedOut.Set();
    for (DeviceSource* source = m_sourceHead; source; source = source->next) {
        source->gain = source->target = 0.0f;
        source->fadedOut.Set();
    }
}

bool Device_impl::WaitFadedOut(DWORD timeoutMs)
{
    return WaitForSingleObject(m_fadedOut.GetHandle(), timeoutMs) == WAIT_OBJECT_0;
}

void Device_impl::ApplyGain(float* const* buffers, std::uint32_t n, float& gain, float target, float step)
{
    // The gain moves once per frame, after every channel has used it, and stops exactly at the
    // target. It is updated in place, so a ramp carries on into the next block.
    for (std::uint32_t i = 0; i < n; ++i) {
        for (std::uint32_t c = 0; c < m_channels; ++c)
            buffers[c][i] *= gain;
        if (gain < target)
            gain = std::min(gain + step, target);
        else if (gain > target)
            gain = std::max(gain - step, target);
    }
}

bool Device_impl::ProbesSilent(float* const* buffers, const std::uint32_t* probes, std::uint32_t probeCount)
{
    for (std::uint32_t c = 0; c < m_channels; ++c)
        for (std::uint32_t p = 0; p < probeCount; ++p)
            if (buffers[c][probes[p]] != 0.0f)
                return false;
    return true;
}

void Device_impl::Mix(std::uint32_t n)
{
    if (n == 0)
        return;
    // Silence is judged from at most eight frames: the first, the last and six random ones. For n
    // of 1 or 2 the first two probes already cover the block.
    std::uint32_t probes[8] = {0, n - 1};
    std::uint32_t probeCount = 2;
    if (n >= 3)
        for (; probeCount < 8; ++probeCount)
            probes[probeCount] = static_cast<std::uint32_t>(RandomInt(1, static_cast<int>(n - 1)));

    CriticalSection::Lock lock(m_lock);
    if (n > m_bufferFrames)
        ResizeBuffers(n);
    // A full ramp between 0 and 1 takes 5 ms: 240 frames at 48000 Hz.
    const float step = 1.0f / (static_cast<float>(m_rate) * 0.005f);
    if (!m_sourceHead) {
        for (std::uint32_t c = 0; c < m_channels; ++c)
            std::fill_n(m_accumulatorPointers[c], n, 0.0f);
    }
    for (DeviceSource* source = m_sourceHead; source; source = source->next) {
        const bool first = source == m_sourceHead;
        // The first source renders straight into the accumulators, which saves a clear and an add,
        // so a render function must overwrite its buffers rather than add to them.
        float* const* buffers = first ? m_accumulatorPointers.data() : m_sourcePointers.data();
        source->render(buffers, n);
        if (!(source->gain == source->target && source->gain >= 1.0f))
            ApplyGain(buffers, n, source->gain, source->target, step);
        source->silentFrames = ProbesSilent(buffers, probes, probeCount) ? source->silentFrames + n : 0;
        if (!(source->target > 0.0f) && (source->gain == 0.0f || source->silentFrames > m_rate / 2)) {
            source->gain = 0.0f;
            source->fadedOut.Set();
        }
        if (!first)
            for (std::uint32_t c = 0; c < m_channels; ++c)
                for (std::uint32_t i = 0; i < n; ++i)
                    m_accumulatorPointers[c][i] += buffers[c][i];
    }
    if (!(m_masterGain == m_masterTarget && m_masterGain >= 1.0f))
        ApplyGain(m_accumulatorPointers.data(), n, m_masterGain, m_masterTarget, step);
    m_masterSilentFrames =
        ProbesSilent(m_accumulatorPointers.data(), probes, probeCount) ? m_masterSilentFrames + n : 0;
    CheckFadedOut();
}

DeviceSource* DeviceSource::Create(Device_impl* device, Device_impl::RenderFunction render,
                                   Device_impl::NotifyFunction notify)
{
    auto* source = new (AllocTag{"Device"}) DeviceSource;
    device->AddRef();
    source->device = device;
    source->render = std::move(render);
    source->notify = std::move(notify);
    // The source is linked last, since Mix may call render as soon as the lock is free.
    CriticalSection::Lock lock(device->m_lock);
    AppendNode(device->m_sourceHead, device->m_sourceTail, source);
    return source;
}

void DeviceSource::Release()
{
    if (references.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    Device_impl* owner = device;
    {
        // Under the lock no Mix is inside render, so the callbacks can go. The device reference is
        // dropped only after the lock is left, as that may destroy the device and the lock with
        // it.
        CriticalSection::Lock lock(owner->m_lock);
        UnlinkNode(owner->m_sourceHead, owner->m_sourceTail, this);
        render = nullptr;
        notify = nullptr;
    }
    delete this;
    owner->Release();
}

}  // namespace Ostrel::Audio
