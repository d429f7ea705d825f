#pragma once
// The ".text" file (a sheet of strings by key and language), read where it lies: the bytes are
// never changed and the prepared flag at byte 6 is not consulted. Layout (little-endian, offsets
// from the file start):
//   8 u8 language bucket bits; 9 u8 key bucket bits; 10 u16 column count C;
//   12 u32 language list (C u32 language-name hashes, in column order);
//   16 u32 language bucket index (2^bits + 1 u16: bucket b is list entries [index[b], index[b + 1]));
//   24 u32 rows (each the key-name hash and C u32 string offsets);
//   28 u32 key bucket index (2^bits + 1 u32 over the rows).
// Strings are NUL-terminated UTF-8. Hashes are HashFileName's, so names match in any letter case.
// The rows are as many as the key bucket index reaches.

#include <cstddef>
#include <cstdint>

namespace Ostrel {

inline constexpr std::size_t kTextSheetHeaderSize = 32;
// The most bucket bits a sheet may declare.
inline constexpr unsigned kTextSheetMaxBucketBits = 16;

class TextSheetFile {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    TextSheetFile() = default;
    // Checks every table against the file's size, every bucket range against its list or rows
    // (a range that does not rise is an empty bucket) and every string for a terminating NUL
    // inside the file. Throws Ostrel::Exception naming the file otherwise.
    TextSheetFile(const void* data, std::size_t size, const char* name);

    std::uint32_t ColumnCount() const { return m_columns; }
    std::uint32_t RowCount() const { return m_rows; }
    std::uint32_t LanguageHash(std::uint32_t column) const;
    std::uint32_t KeyHash(std::uint32_t row) const;
    const char* String(std::uint32_t row, std::uint32_t column) const;

    // The column of the language hash, or kNone.
    std::uint32_t FindColumn(std::uint32_t languageHash) const;
    // The row of the key hash, or kNone.
    std::uint32_t FindRow(std::uint32_t keyHash) const;

private:
    std::uint32_t U32(std::size_t at) const;
    std::uint16_t U16(std::size_t at) const;

    const std::uint8_t* m_bytes = nullptr;
    std::uint32_t m_columns = 0;
    std::uint32_t m_rows = 0;
    std::uint32_t m_languageMask = 0;
    std::uint32_t m_keyMask = 0;
    std::uint32_t m_languages = 0;
    std::uint32_t m_languageIndex = 0;
    std::uint32_t m_rowTable = 0;
    std::uint32_t m_keyIndex = 0;
};

}  // namespace Ostrel
