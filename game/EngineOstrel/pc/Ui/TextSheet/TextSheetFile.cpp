/*
 * Reads a text sheet in place, without copying its strings. The constructor checks the offsets,
 * index entries and string ends once and throws on a bad one; the accessors rely on that and check
 * nothing. A lookup finds a column by language hash and a row by key hash, each through a bucket
 * index, and String turns the pair into a pointer into the file, so the bytes must outlive this
 * object.
 */
#include "Ui/TextSheet/TextSheetFile.h"

#include <algorithm>
#include <cstring>

#include "Win/Os/Exception.h"

namespace Ostrel {

namespace {

void CheckRange(std::size_t size, const char* name, std::uint64_t offset, std::uint64_t bytes, const char* what)
{
    // An empty table may have any offset, even 0.
    if (bytes == 0)
        return;
    // Comparing with size - offset avoids an overflowing sum, and the test before it keeps the
    // subtraction from wrapping. With 100 bytes, 8 bytes at 96 fail because only 4 are left.
    if (offset == 0 || offset > size || bytes > size - offset)
        ThrowFormat("Text sheet \"%s\": the %s (%Lu bytes at %Lu) lie outside its %Lu bytes", name, what,
                    static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(offset),
                    static_cast<unsigned long long>(size));
}

}  // namespace

std::uint32_t TextSheetFile::U32(std::size_t at) const
{
    std::uint32_t value;
    // Copied bytewise because the offset need not be aligned.
    std::memcpy(&value, m_bytes + at, sizeof value);
    return value;
}

std::uint16_t TextSheetFile::U16(std::size_t at) const
{
    std::uint16_t value;
    std::memcpy(&value, m_bytes + at, sizeof value);
    return value;
}

TextSheetFile::TextSheetFile(const void* data, std::size_t size, const char* name)
    : m_bytes(static_cast<const std::uint8_t*>(data))
{
    if (m_bytes == nullptr || size < kTextSheetHeaderSize)
        ThrowFormat("Text sheet \"%s\" is too short for its header (%Lu bytes)", name,
                    static_cast<unsigned long long>(size));
    const unsigned languageBits = m_bytes[8];
    const unsigned keyBits = m_bytes[9];
    if (languageBits > kTextSheetMaxBucketBits || keyBits > kTextSheetMaxBucketBits)
        ThrowFormat("Text sheet \"%s\" has %u language and %u key bucket bits; the most is %u", name, languageBits,
                    keyBits, kTextSheetMaxBucketBits);
    // 3 bits give mask 7 and 8 buckets. The index then has 9 entries, as each bucket ends where
    // the next begins, hence the mask + 2 below.
    m_languageMask = (1u << languageBits) - 1;
    m_keyMask = (1u << keyBits) - 1;
    m_columns = U16(10);
    m_languages = U32(12);
    m_languageIndex = U32(16);
    m_rowTable = U32(24);
    m_keyIndex = U32(28);

    CheckRange(size, name, m_languages, std::uint64_t(m_columns) * 4, "language list");
    CheckRange(size, name, m_languageIndex, (m_languageMask + 2ull) * 2, "language bucket index");
    for (std::uint32_t b = 0; b <= m_languageMask + 1; ++b)
        if (U16(m_languageIndex + b * 2u) > m_columns)
            ThrowFormat("Text sheet \"%s\": language bucket index entry %u reaches past its %u languages", name, b,
                        m_columns);
    CheckRange(size, name, m_keyIndex, (m_keyMask + 2ull) * 4, "key bucket index");
    // The row count is taken as the largest index entry, so no bucket can reach past the rows
    // checked next.
    for (std::uint32_t b = 0; b <= m_keyMask + 1; ++b)
        m_rows = std::max(m_rows, U32(m_keyIndex + std::size_t(b) * 4));
    // A row is its key hash followed by one string offset per language: 12 bytes for two
    // languages.
    const std::uint64_t rowBytes = (1ull + m_columns) * 4;
    CheckRange(size, name, m_rowTable, rowBytes * m_rows, "rows");

    // A string is terminated inside the file exactly when it starts at or before the last NUL.
    std::size_t end = size;
    // One backward scan serves all strings. If the last NUL is at 8, end stops at 9 and a string
    // starting at 9 is refused.
    while (end != 0 && m_bytes[end - 1] != 0)
        --end;
    const bool terminated = end != 0;
    const std::size_t lastNul = end - 1;
    for (std::uint32_t row = 0; row < m_rows; ++row)
        for (std::uint32_t column = 0; column < m_columns; ++column) {
            const std::uint32_t at = U32(m_rowTable + row * rowBytes + 4 + column * 4u);
            // Without any NUL lastNul has wrapped round, so terminated is tested first.
            if (!terminated || at > lastNul)
                ThrowFormat("Text sheet \"%s\": the string of row %u, column %u (at %u) is not ended inside the file",
                            name, row, column, at);
        }
}

std::uint32_t TextSheetFile::LanguageHash(std::uint32_t column) const
{
    return U32(m_languages + std::size_t(column) * 4);
}

std::uint32_t TextSheetFile::KeyHash(std::uint32_t row) const
{
    return U32(m_rowTable + std::size_t(row) * (1 + m_columns) * 4);
}

const char* TextSheetFile::String(std::uint32_t row, std::uint32_t column) const
{
    // With two languages, row 3 and column 1 give (3 * 3 + 1 + 1) * 4 = 44 bytes into the rows.
    const std::uint32_t at = U32(m_rowTable + (std::size_t(row) * (1 + m_columns) + 1 + column) * 4);
    return reinterpret_cast<const char*>(m_bytes + at);
}

// The low bits of the hash choose the bucket: with 8 buckets, 0x2D falls in bucket 5, bounded by
// entries 5 and 6. The list has to be grouped by bucket, since only that stretch is searched; of
// equal hashes the first wins.
std::uint32_t TextSheetFile::FindColumn(std::uint32_t languageHash) const
{
    const std::uint32_t bucket = languageHash & m_languageMask;
    const std::uint32_t end = U16(m_languageIndex + (bucket + 1) * 2u);
    for (std::uint32_t i = U16(m_languageIndex + bucket * 2u); i < end; ++i)
        if (LanguageHash(i) == languageHash)
            return i;
    return kNone;
}

// Works like FindColumn, but with 32-bit index entries and hashes read from the rows themselves.
std::uint32_t TextSheetFile::FindRow(std::uint32_t keyHash) const
{
    const std::uint32_t bucket = keyHash & m_keyMask;
    const std::uint32_t end = U32(m_keyIndex + (bucket + 1) * 4ull);
    for (std::uint32_t j = U32(m_keyIndex + bucket * 4ull); j < end; ++j)
        if (KeyHash(j) == keyHash)
            return j;
    return kNone;
}

}  // namespace Ostrel
