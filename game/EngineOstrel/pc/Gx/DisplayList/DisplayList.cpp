/*
 * Records draw commands into one growing byte arena, then orders, batches and plays them back.
 * AddCommand stores a command's keys, header and payload and notes the payload's offset; the Push
 * methods change which projection and view the next header refers to. Sort orders small copies of
 * the commands inside each group and leaves batch sizes and payload pointers, which Execute then
 * walks. Offsets stay good when the arena grows but those pointers do not, so nothing may be
 * recorded between Sort and the end of the walk. Reset empties the list and keeps its storage for
 * the next round.
 */
#include "Gx/DisplayList/DisplayList.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "Gx/DisplayList/GpuClient.h"
#include "Win/Os/Exception.h"

namespace Ostrel::Gx {

// A command's header and first key words copied out of the arena for sorting, so that
// comparisons read neighbouring memory.
struct DisplayListSortEntry {
    std::uint64_t header;
    std::uint64_t keys01;  // key word 0 above key word 1
    std::uint64_t keys23;
    std::uint32_t key4;
    std::uint32_t offset;  // of the payload
};

namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kPayloadAlignment = 8;
// Header fields are 16 bits wide.
constexpr std::size_t kMaxRecorded = 0x10000;

// The header as one number: word 1 (renderer id, view index) above word 0 (projection index,
// key word count), so that comparing it compares the words in command order.
std::uint64_t HeaderAt(const std::byte* payload)
{
    std::uint32_t words[2];
    std::memcpy(words, payload - kHeaderSize, sizeof words);
    // Renderer 2, view 1, projection 0 and 3 key words give 0x0002000100000003. The renderer
    // therefore weighs most in a comparison, then view, projection and key count, which keeps each
    // renderer's commands together within a group.
    return std::uint64_t(words[1]) << 32 | words[0];
}

unsigned KeyCountOf(std::uint64_t header)
{
    return unsigned(header & 0xFFFF);
}

unsigned ProjectionIndexOf(std::uint64_t header)
{
    return unsigned(header >> 16 & 0xFFFF);
}

unsigned ViewIndexOf(std::uint64_t header)
{
    return unsigned(header >> 32 & 0xFFFF);
}

unsigned RendererOf(std::uint64_t header)
{
    return unsigned(header >> 48);
}

// Payloads are 8-aligned, so the key words before the header are 4-aligned.
const std::uint32_t* KeysAt(const std::byte* payload, unsigned keyCount)
{
    // With the payload at offset 24 and 3 key words, the header starts at 16 and the keys at 4.
    return reinterpret_cast<const std::uint32_t*>(payload - kHeaderSize) - keyCount;
}

bool KeysLess(const std::uint32_t* a, const std::uint32_t* b, unsigned count)
{
    for (unsigned i = 0; i < count; ++i) {
        if (a[i] != b[i]) {
            return a[i] < b[i];
        }
    }
    return false;
}

bool KeysEqual(const std::uint32_t* a, const std::uint32_t* b, unsigned count)
{
    // Byte comparison is enough for equality, but it could not replace KeysLess: on a
    // little-endian machine the lowest byte of a word comes first.
    return std::memcmp(a, b, count * sizeof(std::uint32_t)) == 0;
}

// The key words a sort entry holds; those past them are compared in the arena.
constexpr unsigned kEntryKeys = 5;

DisplayListSortEntry MakeSortEntry(const std::byte* arena, std::uint32_t offset)
{
    const std::byte* payload = arena + offset;
    const std::uint64_t header = HeaderAt(payload);
    const unsigned keyCount = KeyCountOf(header);
    // The zeros stand in for absent keys, so the fixed-size comparisons need no test of the key
    // count.
    std::uint32_t keys[kEntryKeys] = {};
    std::memcpy(keys, KeysAt(payload, keyCount), std::min(keyCount, kEntryKeys) * sizeof(std::uint32_t));
    // With the earlier word in the upper half, one 64-bit comparison gives the same order as
    // comparing two words in turn.
    return {header, std::uint64_t(keys[0]) << 32 | keys[1], std::uint64_t(keys[2]) << 32 | keys[3], keys[4], offset};
}

// As comparing the headers, then the key words in order. Key words an entry does not have are
// zero in both, since equal headers have equal key counts.
bool EntryLess(const std::byte* arena, const DisplayListSortEntry& a, const DisplayListSortEntry& b)
{
    if (a.header != b.header) {
        return a.header < b.header;
    }
    if (a.keys01 != b.keys01) {
        return a.keys01 < b.keys01;
    }
    if (a.keys23 != b.keys23) {
        return a.keys23 < b.keys23;
    }
    if (a.key4 != b.key4) {
        return a.key4 < b.key4;
    }
    // The headers are equal here, so one count serves both commands. With 7 key words, the first 5
    // were settled by the entries and the last 2 are read from the arena.
    const unsigned keyCount = KeyCountOf(a.header);
    return keyCount > kEntryKeys && KeysLess(KeysAt(arena + a.offset, keyCount) + kEntryKeys,
                                             KeysAt(arena + b.offset, keyCount) + kEntryKeys, keyCount - kEntryKeys);
}

bool EntryEqual(const std::byte* arena, const DisplayListSortEntry& a, const DisplayListSortEntry& b)
{
    if (a.header != b.header || a.keys01 != b.keys01 || a.keys23 != b.keys23 || a.key4 != b.key4) {
        return false;
    }
    const unsigned keyCount = KeyCountOf(a.header);
    return keyCount <= kEntryKeys || KeysEqual(KeysAt(arena + a.offset, keyCount) + kEntryKeys,
                                               KeysAt(arena + b.offset, keyCount) + kEntryKeys, keyCount - kEntryKeys);
}

bool SameView(const DisplayList::View& a, const DisplayList::View& b)
{
    return a.t == b.t && BasisEqual(a.basis, b.basis);
}

bool SameProjection(const DisplayList::Projection& a, const DisplayList::Projection& b)
{
    // Elements compare as floats: 0 and -0 count as the same, while a matrix holding a NaN never
    // equals anything and is recorded on every push.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (a.m[row][column] != b.m[row][column]) {
                return false;
            }
        }
    }
    return true;
}

template <class Function, class... Arguments>
void Call(Function function, Arguments&&... arguments)
{
    // A client may leave a callback null; that step is then skipped.
    if (function != nullptr) {
        function(std::forward<Arguments>(arguments)...);
    }
}

}  // namespace

std::shared_ptr<DisplayList> DisplayList::Create()
{
    return std::make_shared<DisplayList>();
}

DisplayList::DisplayList()
{
    // Besides clearing, Reset puts the identity projection and view at index 0. Without them
    // AddCommand would have no index to write and the Push methods no last element to compare
    // with.
    Reset();
}

DisplayList::~DisplayList()
{
    Reset();
}

void* DisplayList::ReserveArena(std::size_t size)
{
    const std::size_t needed = m_arenaSize + size;
    // Command references are 32-bit arena offsets.
    if (needed > std::numeric_limits<std::uint32_t>::max()) {
        throw std::bad_alloc();
    }
    if (needed > m_arenaCapacity) {
        // Doubling keeps repeated copying rare: a full 4096-byte arena that needs 4100 bytes grows
        // to 8192. A single request larger than double the capacity gets just what it needs,
        // rounded up to whole units.
        const std::size_t capacity = std::max<std::size_t>({needed, m_arenaCapacity * 2, 4096});
        const std::size_t units = (capacity + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
        std::unique_ptr<std::max_align_t[]> grown(new std::max_align_t[units]);
        if (m_arenaSize != 0) {
            std::memcpy(grown.get(), m_arena.get(), m_arenaSize);
        }
        // The old block is freed here, which ends the life of every payload pointer handed out
        // before.
        m_arena = std::move(grown);
        m_arenaCapacity = units * sizeof(std::max_align_t);
    }
    std::byte* at = reinterpret_cast<std::byte*>(m_arena.get()) + m_arenaSize;
    m_arenaSize = needed;
    return at;
}

void* DisplayList::AddCommand(bool barrier, unsigned rendererId, const std::uint32_t* keys, unsigned keyCount,
                              std::size_t payloadSize)
{
    if (keyCount >= kMaxRecorded || rendererId >= kMaxRecorded) {
        ThrowFormat("DisplayList::AddCommand() - %u key words for renderer %u do not fit a command header", keyCount,
                    rendererId);
    }
    // For 3 key words in an empty arena, keys and header take 12 + 8 = 20 bytes, so 4 bytes of
    // padding go first: the keys start at 4, the header at 16 and the payload at 24.
    const std::size_t keyBytes = keyCount * sizeof(std::uint32_t);
    // Pad so that the payload lands on an 8-byte boundary.
    const std::size_t padding =
        (kPayloadAlignment - (m_arenaSize + keyBytes + kHeaderSize) % kPayloadAlignment) % kPayloadAlignment;
    const std::size_t commandOffset = m_arenaSize + padding;
    const std::size_t payloadOffset = commandOffset + keyBytes + kHeaderSize;
    // A failed allocation leaves no part of the command behind.
    const std::size_t index = m_commands.size();
    const std::size_t arenaBefore = m_arenaSize;
    const std::size_t groupsBefore = m_groupSizes.size();
    try {
        // The offset is stored before the arena has grown; it is worked out from the old size,
        // which ReserveArena extends by exactly the padding, keys, header and payload.
        m_commands.push_back(std::uint32_t(payloadOffset));
        ReserveArena(padding + keyBytes + kHeaderSize + payloadSize);
        if (barrier) {
            // The barrier closes the open group and forms one of its own.
            if (index > m_groupStart) {
                // With 3 commands in the open group, a barrier records the sizes 3 and 1, and the
                // next group starts at index 4. A barrier that follows another directly finds no
                // open group and adds only its 1.
                m_groupSizes.push_back(std::uint32_t(index - m_groupStart));
            }
            m_groupSizes.push_back(1);
        }
    } catch (...) {
        m_commands.resize(index);
        // Needed even when the arena grew successfully, because storing a group size can still
        // fail after that.
        m_arenaSize = arenaBefore;
        m_groupSizes.resize(groupsBefore);
        throw;
    }
    if (barrier) {
        // Moved only once nothing can throw any more, as the handler above does not restore it.
        m_groupStart = index + 1;
    }
    // Fetched after the reservation, which may have replaced the block.
    std::byte* arena = reinterpret_cast<std::byte*>(m_arena.get());

    if (keyBytes != 0) {
        std::memcpy(arena + commandOffset, keys, keyBytes);
    }
    // The newest projection and view apply. Both lists hold between 1 and 65536 elements, so the
    // last index always fits 16 bits.
    const std::uint16_t header[4] = {std::uint16_t(keyCount), std::uint16_t(m_projections.size() - 1),
                                     std::uint16_t(m_views.size() - 1), std::uint16_t(rendererId)};
    std::memcpy(arena + commandOffset + keyBytes, header, sizeof header);
    std::byte* payload = arena + payloadOffset;
    m_sorted = false;
    return payload;
}

void DisplayList::HoldReference(CountedHeader* object)
{
    // Stored before it is counted: if the list cannot grow, the object's count is still untouched.
    m_held.push_back(object);
    AddReference(object);
}

void DisplayList::PushProjection(const Projection& projection)
{
    // Only the last projection is compared, so going back to an earlier one records it again under
    // a new index, and its commands do not batch with the earlier ones.
    if (SameProjection(m_projections.back(), projection)) {
        return;
    }
    if (m_projections.size() == kMaxRecorded) {
        Throw("DisplayList::PushProjection() - more than 65536 projections in one frame");
    }
    m_projections.push_back(projection);
}

void DisplayList::PushView(const View& view)
{
    if (SameView(m_views.back(), view)) {
        return;
    }
    if (m_views.size() == kMaxRecorded) {
        Throw("DisplayList::PushView() - more than 65536 views in one frame");
    }
    m_views.push_back(view);
}

void DisplayList::CloseGroup()
{
    // An open group without commands is not recorded, so calling this twice adds nothing.
    if (m_commands.size() > m_groupStart) {
        m_groupSizes.push_back(std::uint32_t(m_commands.size() - m_groupStart));
        m_groupStart = m_commands.size();
    }
}

void DisplayList::Sort()
{
    // From here the group sizes add up to the number of commands, which the loop over the groups
    // relies on.
    CloseGroup();
    const std::byte* arena = reinterpret_cast<const std::byte*>(m_arena.get());

    m_sortEntries.clear();
    m_sortEntries.reserve(m_commands.size());
    for (std::uint32_t offset : m_commands) {
        m_sortEntries.push_back(MakeSortEntry(arena, offset));
    }
    // The entries compare exactly as the commands in the arena do, so std::sort arranges them,
    // equal ones included, as it would arrange the commands themselves.
    auto less = [arena](const DisplayListSortEntry& a, const DisplayListSortEntry& b) {
        return EntryLess(arena, a, b);
    };
    auto first = m_sortEntries.begin();
    for (std::uint32_t size : m_groupSizes) {
        // Runs of equal commands (many instances of one mesh) are common and already in order.
        if (!std::is_sorted(first, first + size, less)) {
            std::sort(first, first + size, less);
        }
        first += size;
    }

    m_batchSizes.clear();
    m_payloads.clear();
    m_payloads.reserve(m_commands.size());
    const DisplayListSortEntry* batch = nullptr;
    for (std::size_t i = 0; i < m_sortEntries.size(); ++i) {
        const DisplayListSortEntry& entry = m_sortEntries[i];
        // Group borders are not looked at: equal commands that meet across one share a batch,
        // still in order. A sorted run A A B B B gives the batch sizes 2 and 3.
        if (batch != nullptr && EntryEqual(arena, entry, *batch)) {
            ++m_batchSizes.back();
        } else {
            m_batchSizes.push_back(1);
            batch = &entry;
        }
        // The offsets are rewritten in execution order. Commands move only inside their group, so
        // the group sizes still fit.
        m_commands[i] = entry.offset;
        m_payloads.push_back(const_cast<std::byte*>(arena + entry.offset));
    }
    m_sorted = true;
}

void DisplayList::Execute(std::span<const GpuClient> clients, std::span<void* const> clientData)
{
    // The list is reset however execution ends, so held references never outlive the frame.
    struct ResetOnExit {
        DisplayList& list;
        ~ResetOnExit() { list.Reset(); }
    } resetOnExit{*this};

    // Wider than any 16-bit index, so it never matches a recorded projection or view.
    constexpr unsigned kNone = ~0u;
    unsigned current = 0;
    // Client 0 is current from the start without a beginRenderer call. clientData needs an entry
    // for each client, since the renderer id is tested against the length of clients.
    void* data = clientData[0];
    unsigned lastProjection = kNone;
    unsigned lastView = kNone;

    std::size_t first = 0;
    for (std::uint32_t size : m_batchSizes) {
        // Commands of a batch have equal headers and keys, so the first one speaks for all of
        // them.
        const std::byte* payload = static_cast<const std::byte*>(m_payloads[first]);
        const std::uint64_t header = HeaderAt(payload);
        const unsigned renderer = RendererOf(header);
        if (renderer != current) {
            if (renderer >= clients.size()) {
                ThrowFormat("DisplayList::Execute() - no GPU client %u", renderer);
            }
            Call(clients[current].endRenderer, data);
            current = renderer;
            data = clientData[current];
            Call(clients[current].beginRenderer, data);
            // Forgetting the transforms makes the new client receive them before its first draw,
            // even if the indices are those the previous client used last.
            lastProjection = kNone;
            lastView = kNone;
        }
        const unsigned projection = ProjectionIndexOf(header);
        const unsigned view = ViewIndexOf(header);
        if (projection != lastProjection || view != lastView) {
            Call(clients[current].setTransforms, data, m_projections[projection], m_views[view]);
            lastProjection = projection;
            lastView = view;
        }
        Call(clients[current].draw, data, KeysAt(payload, KeyCountOf(header)), m_payloads.data() + first, size);
        first += size;
    }
    Call(clients[current].endRenderer, data);
}

void DisplayList::Reset()
{
    m_commands.clear();
    m_sorted = false;
    for (CountedHeader* object : m_held) {
        // Gives back the count that HoldReference took; an object held twice is in the list twice
        // and is released twice.
        ReleaseReference(object);
    }
    m_held.clear();
    m_groupSizes.clear();
    m_groupStart = 0;
    // Only the fill level drops. The block stays allocated, so a later frame of similar size needs
    // no new one.
    m_arenaSize = 0;
    m_batchSizes.clear();
    m_payloads.clear();
    m_projections.resize(1);
    m_projections[0].Identity();
    m_views.resize(1);
    m_views[0].Identity();
    ++m_generation;
}

}  // namespace Ostrel::Gx
