#include "Win/File/Inflater.h"

#include <cstdlib>
#include <new>
#include <zlib.h>

#include "Win/Os/Exception.h"
#include "Win/Os/Memory.h"

namespace Ostrel {

struct Inflater {
    // Plain count: the data-file manager owns the inflater and only its loader thread uses it.
    std::uint32_t count;
    z_stream stream;
    std::size_t outputSize;
    unsigned char* arenaBase;
    std::size_t arenaSize;
    std::size_t arenaUsed;
    bool finished;
    // The arena follows the record in the same allocation.
};

namespace {

// zlib expects memory aligned as malloc's is.
constexpr std::size_t kPieceAlignment = 16;

std::size_t RoundPiece(std::size_t size)
{
    return (size + kPieceAlignment - 1) & ~(kPieceAlignment - 1);
}

voidpf ArenaAlloc(voidpf opaque, uInt items, uInt size)
{
    auto* inflater = static_cast<Inflater*>(opaque);
    const std::size_t bytes = RoundPiece(std::size_t{items} * size);
    if (bytes > inflater->arenaSize - inflater->arenaUsed)
        return Z_NULL;  // zlib reports it as Z_MEM_ERROR
    void* piece = inflater->arenaBase + inflater->arenaUsed;
    inflater->arenaUsed += bytes;
    return piece;
}

void ArenaFree(voidpf, voidpf) {}

int WindowBits(int mode)
{
    return mode == 0 ? -15 : mode == 1 ? 15 : 0;
}

void Initialise(Inflater* inflater, int mode)
{
    inflater->arenaUsed = 0;
    inflater->finished = false;
    inflater->stream = z_stream{};
    inflater->stream.zalloc = ArenaAlloc;
    inflater->stream.zfree = ArenaFree;
    inflater->stream.opaque = inflater;
    if (inflateInit2(&inflater->stream, WindowBits(mode)) != Z_OK)
        Throw("inflateInit2() failed");
}

std::size_t g_probeTotal;

voidpf ProbeAlloc(voidpf, uInt items, uInt size)
{
    g_probeTotal += RoundPiece(std::size_t{items} * size);
    return std::calloc(items, size);
}

void ProbeFree(voidpf, voidpf address)
{
    std::free(address);
}

// Counts what the linked zlib allocates to inflate a tiny stream: its state, and the window it
// takes once output has been produced. Every mode asks for the same largest (32 KB) window.
std::size_t MeasureArena()
{
    // A final stored block holding the single byte 'x'.
    unsigned char input[] = {0x01, 0x01, 0x00, 0xFE, 0xFF, 'x'};
    unsigned char output[4];
    g_probeTotal = 0;
    z_stream stream = {};
    stream.zalloc = ProbeAlloc;
    stream.zfree = ProbeFree;
    if (inflateInit2(&stream, -15) != Z_OK)
        Throw("inflateInit2() failed");
    stream.next_in = input;
    stream.avail_in = sizeof input;
    stream.next_out = output;
    stream.avail_out = sizeof output;
    inflate(&stream, Z_NO_FLUSH);
    inflateEnd(&stream);
    return g_probeTotal;
}

}  // namespace

std::size_t InflaterArenaSize()
{
    static const std::size_t size = MeasureArena();
    return size;
}

Inflater* InflaterCreate(int mode)
{
    const std::size_t arena = InflaterArenaSize();
    const std::size_t header = RoundPiece(sizeof(Inflater));
    void* block = OSTREL_ALLOC(header + arena + kPieceAlignment);
    auto* inflater = new (block) Inflater{};
    inflater->count = 1;
    // The arena starts at a 16-byte boundary whatever the heap's own alignment.
    inflater->arenaBase =
        reinterpret_cast<unsigned char*>(RoundPiece(reinterpret_cast<std::uintptr_t>(block) + header));
    inflater->arenaSize = arena;
    try {
        Initialise(inflater, mode);
    } catch (...) {
        inflater->~Inflater();
        Free(block);
        throw;
    }
    return inflater;
}

void InflaterReset(Inflater* inflater, int mode)
{
    inflateEnd(&inflater->stream);
    Initialise(inflater, mode);
}

void InflaterSetOutput(Inflater* inflater, void* buffer, std::size_t size)
{
    inflater->outputSize = size;
    inflater->stream.next_out = static_cast<Bytef*>(buffer);
    inflater->stream.avail_out = static_cast<uInt>(size);
    inflater->stream.total_out = 0;
}

std::uint32_t InflaterInflate(Inflater* inflater, const void* input, std::uint32_t count)
{
    z_stream& stream = inflater->stream;
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(input));
    stream.avail_in = count;
    const int result = inflate(&stream, Z_NO_FLUSH);
    const std::uint32_t consumed = count - stream.avail_in;
    stream.next_in = nullptr;
    stream.avail_in = 0;
    if (result == Z_STREAM_END)
        inflater->finished = true;
    else if (result != Z_OK)
        ThrowFormat("Inflate error %d", result);
    return consumed;
}

bool InflaterFinished(const Inflater* inflater)
{
    return inflater->finished;
}

std::size_t InflaterOutputCount(const Inflater* inflater)
{
    return inflater->stream.total_out;
}

void InflaterRelease(Inflater* inflater)
{
    if (--inflater->count != 0)
        return;
    inflateEnd(&inflater->stream);
    inflater->~Inflater();
    Free(inflater);
}

}  // namespace Ostrel
