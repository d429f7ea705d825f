#pragma once
// Text sheets: tables of localised strings made from ".text" data files
// (Ui/TextSheet/TextSheetFile.h), looked up by key name and language name. One sheet exists per
// open file, shared through a table of 32 buckets by the file's name hash; the strings stay
// valid while the sheet lives. Game thread only: counts are plain.

#include <cstdint>

#include "Ostrel/core/Counted.h"
#include "Ostrel/core/Reference.h"
#include "Ui/TextSheet/TextSheetFile.h"
#include "Win/DataFile/DataFile.h"

namespace Ostrel {

class TextSheet;

template <>
struct ReferenceCounting<TextSheet> {
    static void Add(TextSheet* sheet);
    static void Release(TextSheet* sheet);
};

class TextSheet : public PlainCounted {
public:
    static constexpr const char* kLanguageNotFound = "<Localization not found>";
    static constexpr const char* kStringNotFound = "<String not found>";

    // The sheet of the named data file: the live one when there is one. A missing file throws its
    // Ostrel::File::xBase; a file that is not a valid sheet throws Ostrel::Exception naming it.
    static Reference<TextSheet> CreateByName(const char* name);
    static void Release(TextSheet* sheet);

    // Never fails: a language the sheet lacks gives kLanguageNotFound (whatever the key), a
    // key it lacks gives kStringNotFound. Names are matched in any letter case.
    const char* Lookup(const char* key, const char* language) const;
    const char* LookupHashed(std::uint32_t keyHash, std::uint32_t languageHash) const;
    bool HasKey(const char* key) const;

    const char* Name() const { return m_file.Name(); }
    const TextSheetFile& Data() const { return m_data; }
    std::uint32_t ReferenceCount() const { return referenceCount; }

    TextSheet(const TextSheet&) = delete;
    TextSheet& operator=(const TextSheet&) = delete;

private:
    friend class TextSheetTable;
    explicit TextSheet(DataFile file);

    std::uint32_t m_key;
    TextSheet* m_previous = nullptr;
    TextSheet* m_next = nullptr;
    DataFile m_file;
    TextSheetFile m_data;
};

}  // namespace Ostrel
