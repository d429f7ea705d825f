#pragma once
// The save-card registry: the save file is one byte image built from independent participants,
// each appending its data in registration order and reading it back with the same sequence of
// (size, alignment) requests. Participants follow one another with no header or separator;
// every piece starts at the next multiple of its alignment counted from the start of the image,
// with zero bytes in the gap. The layout hash, from the participants' names in order, goes into
// the save file's name, so that a build with another set of participants never reads the file.
// Registration happens during static initialisation; everything else runs on the game thread.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Ostrel::CardSave {

class Image;

void ComputeLayout(std::uint32_t size, Image& image);
void WriteAll(Image& image);

class Image {
public:
    Image() = default;

    // The image becomes a copy of the n bytes, cursor 0.
    void Assign(const void* bytes, std::size_t n);
    std::size_t Size() const { return m_bytes.size(); }
    // Null when the image is empty.
    std::uint8_t* Data() { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    const std::uint8_t* Data() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }

    // Zero-pads to the alignment, then grows by n zero bytes and returns them for the caller to
    // fill before its next Append (the bytes may move when the image grows).
    std::uint8_t* Append(std::size_t n, std::size_t alignment);
    // The n bytes at the cursor rounded up to the alignment; the cursor moves past them. A read
    // that would pass the end of the image throws Ostrel::Exception and leaves the cursor.
    const std::uint8_t* Read(std::size_t n, std::size_t alignment);
    // The bytes from the cursor to the end of the image.
    std::size_t Remaining() const { return m_bytes.size() - static_cast<std::size_t>(m_cursorBits / 8); }

private:
    friend void ComputeLayout(std::uint32_t, Image&);
    friend void WriteAll(Image&);
    // Empties the image, releasing its storage, cursor 0.
    void Reset();

    std::vector<std::uint8_t> m_bytes;
    std::uint64_t m_cursorBits = 0;  // always on a whole byte
};

using ReadFunction = void (*)(Image& image);
using WriteFunction = void (*)(Image& image);

// One participant, a static object: its constructor appends it to the registry, and it stays
// registered until it is destroyed.
class Participant {
public:
    Participant(const char* name, ReadFunction read, WriteFunction write);
    ~Participant();
    Participant(const Participant&) = delete;
    Participant& operator=(const Participant&) = delete;

    // HashString of the name (case-sensitive).
    std::uint32_t NameHash() const { return m_nameHash; }

private:
    friend struct Registry;
    std::uint32_t m_nameHash;
    ReadFunction m_read;
    WriteFunction m_write;
    Participant* m_next = nullptr;
    Participant* m_prev = nullptr;
};

// Sets the layout hash, runs every writer on the emptied image and records the image size: size,
// or the number of bytes written when size is 0. The image is then every participant's default.
void ComputeLayout(std::uint32_t size, Image& image);
std::uint32_t GetLayoutHash();
std::uint32_t GetImageSize();
// Empties the image and runs every writer in registration order.
void WriteAll(Image& image);
// Runs every reader in registration order; the cursor carries on from one to the next.
void ReadAll(Image& image);

}  // namespace Ostrel::CardSave
