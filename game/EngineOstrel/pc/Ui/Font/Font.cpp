/*
 * Shares one Font among all users of the same open data file. Create derives a key from the
 * address of the file's bytes, looks in the bucket table, and either adds a reference to the live
 * font or builds and links a new one. The table holds plain pointers and no references, so the
 * last Release must unlink a font before deleting it.
 */
#include "Ui/Font/Font.h"

#include "Win/Hash/Hash.h"
#include "Win/Os/Memory.h"

namespace Ostrel {

class FontTable {
public:
    static constexpr unsigned kBuckets = 32;

    static Font* Find(std::uint32_t key, const DataFile& file)
    {
        // The key is only the address of the bytes: a file mapped again where a closed one lay
        // would share it, so the entry decides.
        for (Font* font = s_buckets[key % kBuckets].head; font != nullptr; font = font->m_next)
            if (font->m_key == key && !(font->m_file != file))
                return font;
        return nullptr;
    }

    // Appends at the tail, so Find meets older fonts first. The key must not change while the font
    // is linked, since Unlink finds the bucket from it again.
    static void Link(Font* font)
    {
        Bucket& bucket = s_buckets[font->m_key % kBuckets];
        font->m_previous = bucket.tail;
        font->m_next = nullptr;
        (bucket.tail != nullptr ? bucket.tail->m_next : bucket.head) = font;
        bucket.tail = font;
        ++s_live;
    }

    static void Unlink(Font* font)
    {
        Bucket& bucket = s_buckets[font->m_key % kBuckets];
        (font->m_previous != nullptr ? font->m_previous->m_next : bucket.head) = font->m_next;
        (font->m_next != nullptr ? font->m_next->m_previous : bucket.tail) = font->m_previous;
        --s_live;
    }

    static unsigned Live() { return s_live; }

private:
    struct Bucket {
        Font* head;
        Font* tail;
    };
    static constinit inline Bucket s_buckets[kBuckets] = {};
    static constinit inline unsigned s_live = 0;
};

namespace {

std::uint32_t AddressKey(const void* data)
{
    const auto address = reinterpret_cast<std::uintptr_t>(data);
    // Folds the upper half of the address into the lower: 0x100000010 becomes 0x11. Widening to 64
    // bits first keeps the shift by 32 defined where addresses have 32 bits.
    return HashWord(static_cast<std::uint32_t>(address ^ (std::uint64_t(address) >> 32)));
}

}  // namespace

void ReferenceCounting<Font>::Add(Font* font)
{
    AddRefCounted(font);
}

void ReferenceCounting<Font>::Release(Font* font)
{
    Font::Release(font);
}

// The line height needs m_data, which is declared before it and so is ready. The descent is
// subtracted: 12 and -4 give 16.
Font::Font(const DataFile& file, std::uint32_t key)
    : m_key(key),
      m_file(file),
      m_data(file.Data(), file.Size(), file.Name()),
      m_lineHeight(m_data.Ascent() - m_data.Descent())
{
}

Reference<Font> Font::Create(const DataFile& file)
{
    const std::uint32_t key = AddressKey(file.Data());
    if (Font* font = FontTable::Find(key, file))
        return Reference<Font>::Adopt(AddRefCounted(font));
    Font* font = new (AllocTag{"Font.cpp"}) Font(file, key);
    // Linking comes after construction, so a file that makes the constructor throw leaves no entry
    // behind.
    FontTable::Link(font);
    return Reference<Font>::Adopt(font);
}

Reference<Font> Font::CreateByName(const char* name)
{
    return Create(DataFile::Open(name));
}

void Font::Release(Font* font)
{
    if (--font->referenceCount != 0)
        return;
    FontTable::Unlink(font);
    delete font;
}

std::uint32_t Font::FindGlyph(std::uint32_t codePoint, std::uint32_t defaultIndex) const
{
    // The bucket comes from HashWord of the code point, so the file's buckets must be built with
    // the same hash.
    return m_data.FindGlyph(codePoint, HashWord(codePoint), defaultIndex);
}

unsigned Font::LiveCount()
{
    return FontTable::Live();
}

}  // namespace Ostrel
