#include "Audio/Tremor/VorbisDecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "Audio/Tremor/TremorLibrary.h"
#include "Audio/Tremor/VorbisSetupCheck.h"
#include "Win/Os/Memory.h"
#include "Win/Os/Trace.h"
#include "Win/Thread/CriticalSection.h"

namespace Ostrel::Audio {
namespace {

// Made by its first user and deleted when the last lets go.
constinit SharedCriticalSection s_libraryLock;

DecoderArena* g_currentArena = nullptr;
// Where the running library call goes when its arena cannot serve an allocation.
std::jmp_buf* g_exhaustedExit = nullptr;

// The data source the library reads through the callbacks.
struct MemorySource {
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    std::uint32_t position = 0;
};

// Every library call runs inside one of these: one decoder at a time, its arena current.
class LibraryScope {
public:
    explicit LibraryScope(DecoderArena& arena) : m_lock(s_libraryLock.Acquire())
    {
        m_lock.Enter();
        g_currentArena = &arena;
    }
    ~LibraryScope()
    {
        g_currentArena = nullptr;
        g_exhaustedExit = nullptr;
        m_lock.Leave();
        s_libraryLock.Release();
    }
    LibraryScope(const LibraryScope&) = delete;
    LibraryScope& operator=(const LibraryScope&) = delete;

private:
    CriticalSection& m_lock;
};

// Runs `call` on the library in a scope of `arena`. The library does not check its allocations,
// so one the arena refuses leaves the call for good, back here: false, and the library state
// that lives in the arena is lost. `call` must own nothing that needs destroying.
template <class Call>
bool CallLibrary(DecoderArena& arena, Call call)
{
    LibraryScope scope(arena);
    std::jmp_buf exit;
    if (setjmp(exit) != 0)
        return false;
    g_exhaustedExit = &exit;
    call();
    return true;
}

size_t ReadCallback(void* buffer, size_t elementSize, size_t count, void* source)
{
    auto* memory = static_cast<MemorySource*>(source);
    if (elementSize == 0 || memory->position >= memory->size)
        return 0;
    const size_t elements = std::min<size_t>(count, (memory->size - memory->position) / elementSize);
    std::memcpy(buffer, memory->data + memory->position, elements * elementSize);
    memory->position += static_cast<std::uint32_t>(elements * elementSize);
    return elements;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence)
{
    auto* memory = static_cast<MemorySource*>(source);
    const auto low = static_cast<std::uint32_t>(offset);
    if (whence == 1)
        memory->position += low;
    else if (whence == 2)
        memory->position = memory->size + low;
    else
        memory->position = low;
    return 0;
}

int CloseCallback(void*)
{
    return 0;
}

long TellCallback(void* source)
{
    return static_cast<long>(static_cast<MemorySource*>(source)->position);
}

}  // namespace

struct VorbisDecoder::Impl {
    std::uint32_t references = 1;
    std::unique_ptr<std::uint8_t[]> arenaMemory{new (AllocTag{"TremorOstrel"}) std::uint8_t[kArenaBlockBytes]};
    DecoderArena arena{arenaMemory.get(), kArenaBlockBytes};
    MemorySource source;
    OggVorbis_File file{};
    bool open = false;    // ov_open_callbacks was called and ov_clear is owed
    bool usable = false;  // the stream opened with the expected channel count and has not ended
    std::uint32_t channels = 0;

    void Forget()
    {
        file = OggVorbis_File{};
        open = false;
        usable = false;
        source = MemorySource{};
    }

    // After an abandoned call: nothing in the arena is the library's any more.
    void Abandon()
    {
        Trace("Vorbis decoder heap of %u bytes exhausted; the stream goes silent", unsigned(kArenaBytes));
        arena = DecoderArena(arenaMemory.get(), kArenaBlockBytes);
        Forget();
    }
};

VorbisDecoder::VorbisDecoder() : m_impl(std::make_unique<Impl>()) {}

VorbisDecoder::~VorbisDecoder() = default;

VorbisDecoder* VorbisDecoder::Create()
{
    return new (AllocTag{"VorbisDecoder"}) VorbisDecoder();
}

bool VorbisDecoder::IsOpen() const
{
    return m_impl->open;
}

DecoderArena& VorbisDecoder::Arena()
{
    return m_impl->arena;
}

void VorbisDecoder::Open(const std::uint8_t* data, std::uint32_t size, std::uint32_t channels)
{
    Clear();
    Impl& impl = *m_impl;
    impl.channels = channels;
    if (const char* problem = CheckVorbisSetups(data, size)) {
        Trace("Vorbis stream not decoded (%s); it plays as silence", problem);
        return;
    }
    impl.source = MemorySource{data, size, 0};
    impl.open = true;
    const bool completed = CallLibrary(impl.arena, [&impl] {
        const ov_callbacks callbacks = {ReadCallback, SeekCallback, CloseCallback, TellCallback};
        const int result = ov_open_callbacks(&impl.source, &impl.file, nullptr, 0, callbacks);
        const vorbis_info* info = result == 0 ? ov_info(&impl.file, -1) : nullptr;
        impl.usable = info && info->channels == static_cast<int>(impl.channels);
    });
    if (!completed)
        impl.Abandon();
}

std::uint32_t VorbisDecoder::Read(std::int16_t* out, std::uint32_t frames)
{
    Impl& impl = *m_impl;
    const std::uint32_t channels = impl.channels;
    std::uint32_t delivered = 0;
    if (impl.open && impl.usable && channels) {
        const bool completed = CallLibrary(impl.arena, [&] {
            while (delivered < frames) {
                const std::uint32_t bytes = std::min<std::uint32_t>((frames - delivered) * channels * 2, 0x40000000);
                int bitstream = 0;
                const long got = ov_read(&impl.file, reinterpret_cast<char*>(out + delivered * channels),
                                         static_cast<int>(bytes), &bitstream);
                // A hole is skipped; an error or the end of the data ends the stream for good: after
                // an error the library's next call may use tables the failed one freed.
                if (got == OV_HOLE)
                    continue;
                if (got <= 0) {
                    impl.usable = false;
                    break;
                }
                delivered += static_cast<std::uint32_t>(got) / 2 / channels;
            }
        });
        if (!completed)
            impl.Abandon();
    }
    if (delivered < frames)
        std::fill(out + delivered * channels, out + frames * channels, std::int16_t{0});
    return delivered;
}

void VorbisDecoder::Clear()
{
    Impl& impl = *m_impl;
    if (!impl.open)
        return;
    // Clearing only frees: it cannot be abandoned.
    CallLibrary(impl.arena, [&impl] { ov_clear(&impl.file); });
    impl.Forget();
}

void VorbisDecoder::Release()
{
    if (--m_impl->references == 0) {
        Clear();
        delete this;
    }
}

void SetCurrentTremorArena(DecoderArena* arena)
{
    g_currentArena = arena;
}

namespace {

void* Served(void* payload)
{
    if (!payload && g_exhaustedExit)
        std::longjmp(*g_exhaustedExit, 1);
    return payload;
}

}  // namespace

void* TremorMalloc(std::size_t bytes)
{
    return Served(g_currentArena->Allocate(bytes));
}

void* TremorCalloc(std::size_t count, std::size_t size)
{
    return Served(g_currentArena->AllocateZeroed(count, size));
}

void* TremorRealloc(void* payload, std::size_t bytes)
{
    return Served(g_currentArena->Reallocate(payload, bytes));
}

void TremorFree(void* payload)
{
    g_currentArena->Free(payload);
}

}  // namespace Ostrel::Audio
