/*
 * Shares one TextSheet among all users of the same data file and answers string lookups from it.
 * CreateByName opens the file, searches the table of live sheets and builds a sheet only when none
 * matches. The table holds plain pointers that are not counted, so Release takes a sheet out of it
 * before deleting it. Lookups hash the two names and search the sheet's language and key indexes.
 */
#include "Ui/TextSheet/TextSheet.h"

#include <utility>

#include "Win/Hash/Hash.h"
#include "Win/Os/Memory.h"

namespace Ostrel {

class TextSheetTable {
public:
    static constexpr unsigned kBuckets = 32;

    static TextSheet* Find(const DataFile& file)
    {
        // Two files can share a name hash, so the files themselves are compared as well.
        for (TextSheet* sheet = s_buckets[file.NameHash() % kBuckets].head; sheet != nullptr; sheet = sheet->m_next)
            if (sheet->m_key == file.NameHash() && !(sheet->m_file != file))
                return sheet;
        return nullptr;
    }

    // Appends at the tail of the bucket. The bucket comes from the stored key, so Unlink finds the
    // same one later; key 70 goes to bucket 6.
    static void Link(TextSheet* sheet)
    {
        Bucket& bucket = s_buckets[sheet->m_key % kBuckets];
        sheet->m_previous = bucket.tail;
        sheet->m_next = nullptr;
        (bucket.tail != nullptr ? bucket.tail->m_next : bucket.head) = sheet;
        bucket.tail = sheet;
    }

    static void Unlink(TextSheet* sheet)
    {
        Bucket& bucket = s_buckets[sheet->m_key % kBuckets];
        (sheet->m_previous != nullptr ? sheet->m_previous->m_next : bucket.head) = sheet->m_next;
        (sheet->m_next != nullptr ? sheet->m_next->m_previous : bucket.tail) = sheet->m_previous;
    }

private:
    struct Bucket {
        TextSheet* head;
        TextSheet* tail;
    };
    static constinit inline Bucket s_buckets[kBuckets] = {};
};

void ReferenceCounting<TextSheet>::Add(TextSheet* sheet)
{
    AddRefCounted(sheet);
}

void ReferenceCounting<TextSheet>::Release(TextSheet* sheet)
{
    TextSheet::Release(sheet);
}

// The order of the members matters: the hash is read before the file is moved from, and m_data is
// built last because it points into the bytes of m_file.
TextSheet::TextSheet(DataFile file)
    : m_key(file.NameHash()),
      m_file(std::move(file)),
      m_data(m_file.Data(), m_file.Size(), m_file.Name())
{
}

Reference<TextSheet> TextSheet::CreateByName(const char* name)
{
    DataFile file = DataFile::Open(name);
    if (TextSheet* sheet = TextSheetTable::Find(file))
        return Reference<TextSheet>::Adopt(AddRefCounted(sheet));
    TextSheet* sheet = new (AllocTag{"TextSheet.cpp"}) TextSheet(std::move(file));
    // Linked only once the constructor has succeeded, so an invalid file leaves no entry behind.
    TextSheetTable::Link(sheet);
    return Reference<TextSheet>::Adopt(sheet);
}

void TextSheet::Release(TextSheet* sheet)
{
    if (--sheet->referenceCount != 0)
        return;
    TextSheetTable::Unlink(sheet);
    delete sheet;
}

const char* TextSheet::LookupHashed(std::uint32_t keyHash, std::uint32_t languageHash) const
{
    const std::uint32_t column = m_data.FindColumn(languageHash);
    if (column == TextSheetFile::kNone)
        return kLanguageNotFound;
    const std::uint32_t row = m_data.FindRow(keyHash);
    if (row == TextSheetFile::kNone)
        return kStringNotFound;
    return m_data.String(row, column);
}

const char* TextSheet::Lookup(const char* key, const char* language) const
{
    return LookupHashed(HashFileName(key), HashFileName(language));
}

bool TextSheet::HasKey(const char* key) const
{
    return m_data.FindRow(HashFileName(key)) != TextSheetFile::kNone;
}

}  // namespace Ostrel
