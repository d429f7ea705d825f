/*
 * Reads a tab-separated table of translated strings and packs such a table into a binary sheet
 * that is searched by hash. ReadTabSeparated unescapes and checks the cells; WriteTextSheet checks
 * the table's shape itself, so a TextSheetSource built another way must meet the same rules. Keys
 * and languages are stored only as hashes, grouped into buckets by their low bits, each group with
 * an index of where its buckets start. The texts come last, with equal ones stored once.
 */
#include "text_sheet/TextSheetWriter.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "Win/Hash/Hash.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Utf.h"
#include "bytes/ByteWriter.h"

namespace tools {

namespace {

// Picks the fewest bits that leave about two records to a bucket, with 16 as the limit. Five
// records give 2 bits, so four buckets; two or fewer give 0 bits and a single bucket.
unsigned ChooseBits(std::size_t records)
{
    unsigned bits = 0;
    while (bits < 16 && (std::size_t(2) << bits) < records)
        ++bits;
    return bits;
}

// Returns source positions sorted by bucket and leaves the hashes where they are. With mask 3, the
// hashes 6, 1, 5 fall in buckets 2, 1, 1 and give the order 1, 2, 0; the stable sort keeps source
// order within a bucket.
std::vector<std::size_t> BucketOrder(const std::vector<std::uint32_t>& hashes, std::uint32_t mask)
{
    std::vector<std::size_t> order(hashes.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return (hashes[a] & mask) < (hashes[b] & mask); });
    return order;
}

std::vector<std::uint32_t> Hashes(const std::vector<std::string>& names, const char* what)
{
    std::vector<std::uint32_t> hashes;
    std::set<std::uint32_t> seen;
    for (const std::string& name : names) {
        const std::uint32_t hash = Ostrel::HashFileName(name.c_str());
        // This compares hashes, so two different names with the same hash are refused as well: the
        // sheet could not tell them apart.
        if (!seen.insert(hash).second)
            throw std::runtime_error(std::string("text sheet: the ") + what + " \"" + name + "\" appears twice");
        hashes.push_back(hash);
    }
    return hashes;
}

std::vector<std::string> SplitTabs(const std::string& line)
{
    // Starting with one cell makes the count one more than the number of tabs, so a trailing tab
    // yields an empty last cell.
    std::vector<std::string> cells(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            cells.emplace_back();
        } else if (c == '\\' && i + 1 < line.size()) {
            // Takes the character after the backslash: n and t become newline and tab, any other
            // stands for itself, so a doubled backslash gives one. A backslash that ends the line
            // is kept.
            const char next = line[++i];
            cells.back() += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else if (c != '\r' || i + 1 != line.size()) {
            // Reached by every plain character except a carriage return at the very end, which is
            // left from a CRLF line ending.
            cells.back() += c;
        }
    }
    return cells;
}

// Whether the engine's text layout decodes the whole text, which it cannot show otherwise.
bool DecodesAsUtf8(const std::string& text)
{
    try {
        std::uint32_t codePoint;
        for (std::size_t at = 0, used = 0; at < text.size(); at += used) {
            // The number of bytes used moves the loop on, so a 0 has to end it. Both a 0 and an
            // exception count as not decodable; an empty text passes.
            used = Ostrel::DecodeUtf8(text.data() + at, text.size() - at, codePoint);
            if (used == 0)
                return false;
        }
    } catch (const Ostrel::Exception&) {
        return false;
    }
    return true;
}

// Names a cell that is not UTF-8 as a person finds it in the table: by its line and its column,
// both counted from 1, and by the language of a string's column.
void CheckUtf8(const std::vector<std::string>& cells, unsigned line, const std::vector<std::string>& languages)
{
    for (std::size_t column = 0; column < cells.size(); ++column) {
        if (DecodesAsUtf8(cells[column]))
            continue;
        std::string cell = "line " + std::to_string(line) + ", column " + std::to_string(column + 1);
        // Column 0 is the key, so column c belongs to languages[c - 1]. For the header line the
        // list is empty and no language is named.
        if (column >= 1 && column <= languages.size())
            cell += " (" + languages[column - 1] + ")";
        throw std::runtime_error("text sheet: " + cell + " is not valid UTF-8");
    }
}

}  // namespace

std::vector<std::uint8_t> WriteTextSheet(const TextSheetSource& sheet)
{
    const std::size_t columns = sheet.languages.size();
    // The count goes into a 16-bit field, and so do the positions in the language index.
    if (columns > 0xFFFF)
        throw std::runtime_error("text sheet: more than 65535 languages");
    if (sheet.strings.size() != sheet.keys.size())
        throw std::runtime_error("text sheet: the strings are not one row per key");
    // The rows are later indexed by language without a check, so each must have exactly one string
    // per language.
    for (std::size_t row = 0; row < sheet.strings.size(); ++row) {
        if (sheet.strings[row].size() != columns)
            throw std::runtime_error("text sheet: the row of \"" + sheet.keys[row] + "\" has " +
                                     std::to_string(sheet.strings[row].size()) + " strings for " +
                                     std::to_string(columns) + " languages");
        // A string is stored with an offset but no length, so a NUL inside it would look like its
        // end.
        for (const std::string& text : sheet.strings[row])
            if (text.find('\0') != std::string::npos)
                throw std::runtime_error("text sheet: a string of \"" + sheet.keys[row] + "\" holds a NUL");
    }
    const std::vector<std::uint32_t> languageHashes = Hashes(sheet.languages, "language");
    const std::vector<std::uint32_t> keyHashes = Hashes(sheet.keys, "key");
    const unsigned languageBits = ChooseBits(columns), keyBits = ChooseBits(sheet.keys.size());
    // With 0 bits the mask is 0 and everything falls into bucket 0.
    const std::uint32_t languageMask = (1u << languageBits) - 1, keyMask = (1u << keyBits) - 1;
    const std::vector<std::size_t> columnOrder = BucketOrder(languageHashes, languageMask);
    const std::vector<std::size_t> rowOrder = BucketOrder(keyHashes, keyMask);

    ByteWriter out;
    out.Zeros(8);
    out.U8(std::uint8_t(languageBits));
    out.U8(std::uint8_t(keyBits));
    out.U16(std::uint16_t(columns));
    const std::size_t languagesField = out.Reserve32();
    const std::size_t languageIndexField = out.Reserve32();
    out.U32(0);
    const std::size_t rowsField = out.Reserve32();
    const std::size_t keyIndexField = out.Reserve32();

    out.PatchHere32(languagesField);
    for (const std::size_t c : columnOrder)
        out.U32(languageHashes[c]);
    out.PatchHere32(languageIndexField);
    // Entry b is the first position whose bucket is b or higher, so bucket b runs from entry b up
    // to entry b + 1; that is why there is one entry more than buckets. Buckets 0, 2, 2 under mask
    // 3 give 0, 1, 1, 3, 3.
    for (std::uint32_t b = 0, i = 0; b <= languageMask + 1; ++b) {
        while (i < columns && (languageHashes[columnOrder[i]] & languageMask) < b)
            ++i;
        out.U16(std::uint16_t(i));
    }
    // The 16-bit entries can end off a 4-byte boundary: two buckets make three entries, 6 bytes.
    out.Align(4);
    out.PatchHere32(keyIndexField);
    // Built like the language index, but with 32-bit entries, since the number of keys is not
    // limited to 65535.
    for (std::uint32_t b = 0, j = 0; b <= keyMask + 1; ++b) {
        while (j < rowOrder.size() && (keyHashes[rowOrder[j]] & keyMask) < b)
            ++j;
        out.U32(j);
    }
    out.PatchHere32(rowsField);
    std::vector<std::pair<std::size_t, const std::string*>> strings;
    for (const std::size_t row : rowOrder) {
        out.U32(keyHashes[row]);
        // The strings follow columnOrder, not the source order, so the n-th offset of a row
        // belongs to the n-th language hash written above.
        for (const std::size_t c : columnOrder)
            strings.emplace_back(out.Reserve32(), &sheet.strings[row][c]);
    }
    std::map<std::string, std::uint32_t> placed;
    for (const auto& [field, text] : strings) {
        // The offset is taken before the text is written, so it marks the text's start. For a text
        // already placed, emplace keeps the earlier offset and nothing is written: "OK" in three
        // languages is stored once with three fields pointing at it.
        auto [at, fresh] = placed.emplace(*text, out.Offset32());
        if (fresh)
            out.Text(*text);
        out.Patch32(field, at->second);
    }
    return out.Take();
}

TextSheetSource ReadTabSeparated(std::istream& in)
{
    TextSheetSource sheet;
    std::string line;
    bool header = true;
    for (unsigned number = 1; std::getline(in, line); ++number) {
        // Blank lines are skipped but still counted, so the numbers in messages match the file.
        if (line.empty() || line == "\r")
            continue;
        std::vector<std::string> cells = SplitTabs(line);
        if (header) {
            if (cells.size() < 2)
                throw std::runtime_error("text sheet: line 1 names no language");
            CheckUtf8(cells, number, {});
            // The header's first cell stands above the keys and is not kept.
            sheet.languages.assign(cells.begin() + 1, cells.end());
            header = false;
            continue;
        }
        if (cells.size() != sheet.languages.size() + 1)
            throw std::runtime_error("text sheet: line " + std::to_string(number) + " has " +
                                     std::to_string(cells.size()) + " cells where " +
                                     std::to_string(sheet.languages.size() + 1) + " are needed");
        CheckUtf8(cells, number, sheet.languages);
        sheet.keys.push_back(cells[0]);
        sheet.strings.emplace_back(cells.begin() + 1, cells.end());
    }
    // Still set only when no line with content was found. A header alone passes and gives a sheet
    // without keys.
    if (header)
        throw std::runtime_error("text sheet: the table is empty");
    return sheet;
}

}  // namespace tools
