/*
 * Builds and reads back one save image through a linked list of participants, which join on
 * construction and leave on destruction. WriteAll empties the image and runs the write functions
 * in list order; ReadAll runs the read functions in the same order, so readers must consume the
 * bytes with the sizes and alignments their writers used. ComputeLayout stores the layout hash and
 * image size for the two getters, which return 0 until then.
 */
#include "Win/CardSave/CardSave.h"

#include "Win/Hash/Hash.h"
#include "Win/Os/Exception.h"

#include <cstring>

namespace Ostrel::CardSave {

namespace {

std::size_t RoundUp(std::size_t value, std::size_t alignment)
{
    if (alignment <= 1)
        return value;
    return (value + alignment - 1) / alignment * alignment;
}

}  // namespace

// Constant-initialised, so participants in any translation unit may register during static
// initialisation.
struct Registry {
    Participant* head;
    Participant* tail;
    std::uint32_t layoutHash;
    std::uint32_t imageSize;

    static void Link(Participant* p)
    {
        p->m_prev = s.tail;
        (s.tail ? s.tail->m_next : s.head) = p;
        s.tail = p;
    }
    static void Unlink(Participant* p)
    {
        (p->m_prev ? p->m_prev->m_next : s.head) = p->m_next;
        (p->m_next ? p->m_next->m_prev : s.tail) = p->m_prev;
    }
    static void RunWriters(Image& image)
    {
        for (Participant* p = s.head; p; p = p->m_next)
            p->m_write(image);
    }
    static void RunReaders(Image& image)
    {
        for (Participant* p = s.head; p; p = p->m_next)
            p->m_read(image);
    }
    static std::uint32_t LayoutHash()
    {
        // Name hashes go in low byte first and in list order, so adding, removing or reordering
        // participants changes the hashed bytes.
        std::vector<std::uint8_t> bytes;
        for (Participant* p = s.head; p; p = p->m_next)
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<std::uint8_t>(p->m_nameHash >> shift));
        return HashLookup2(bytes.data(), bytes.size());
    }

    static Registry s;
};

constinit Registry Registry::s = {nullptr, nullptr, 0, 0};

void Image::Assign(const void* bytes, std::size_t n)
{
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    m_bytes.assign(first, first + n);
    m_cursorBits = 0;
}

std::uint8_t* Image::Append(std::size_t n, std::size_t alignment)
{
    // With 5 bytes held, Append(4, 4) pads with zeros to 8, grows to 12 and leaves the cursor at
    // bit 96. The returned pointer holds only until the next Append, which may reallocate.
    const std::size_t position = RoundUp(m_bytes.size(), alignment);
    m_bytes.resize(position + n, 0);
    m_cursorBits = static_cast<std::uint64_t>(m_bytes.size()) * 8;
    return m_bytes.data() + position;
}

const std::uint8_t* Image::Read(std::size_t n, std::size_t alignment)
{
    const std::size_t position = RoundUp(static_cast<std::size_t>((m_cursorBits + 7) / 8), alignment);
    // Comparing n with what is left after the position avoids a sum that could wrap; on a throw
    // the cursor has not moved.
    if (position > m_bytes.size() || n > m_bytes.size() - position)
        ThrowFormat("CardSave : reading %Lu bytes at offset %Lu passes the end of the image (%Lu bytes)",
                    static_cast<unsigned long long>(n), static_cast<unsigned long long>(position),
                    static_cast<unsigned long long>(m_bytes.size()));
    m_cursorBits = static_cast<std::uint64_t>(position + n) * 8;
    return m_bytes.data() + position;
}

void Image::Reset()
{
    // Swapping with an empty vector gives the storage back, which clear() would not.
    std::vector<std::uint8_t>().swap(m_bytes);
    m_cursorBits = 0;
}

Participant::Participant(const char* name, ReadFunction read, WriteFunction write)
    : m_nameHash(HashString(name)),
      m_read(read),
      m_write(write)
{
    Registry::Link(this);
}

Participant::~Participant()
{
    Registry::Unlink(this);
}

void ComputeLayout(std::uint32_t size, Image& image)
{
    Registry::s.layoutHash = Registry::LayoutHash();
    WriteAll(image);
    // A size of 0 means the size the writers just produced; any other value is stored as given.
    Registry::s.imageSize = size != 0 ? size : static_cast<std::uint32_t>(image.Size());
}

std::uint32_t GetLayoutHash()
{
    return Registry::s.layoutHash;
}

std::uint32_t GetImageSize()
{
    return Registry::s.imageSize;
}

void WriteAll(Image& image)
{
    image.Reset();
    Registry::RunWriters(image);
}

void ReadAll(Image& image)
{
    // Reading starts wherever the cursor stands: Assign puts it at 0, Append at the end.
    Registry::RunReaders(image);
}

}  // namespace Ostrel::CardSave
