#pragma once
// Writes ".text" sheets (the layout is described in the engine's Ui/TextSheet/TextSheetFile.h):
// languages and rows grouped by the bucket of their HashFileName, each distinct string stored
// once. Bytes the engine does not read are written as zero.

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace tools {

struct TextSheetSource {
    std::vector<std::string> languages;
    std::vector<std::string> keys;
    // One row per key, one string per language.
    std::vector<std::vector<std::string>> strings;
};

// Throws std::runtime_error for a repeated key or language (in any letter case), a row of the
// wrong length or a string holding a NUL.
std::vector<std::uint8_t> WriteTextSheet(const TextSheetSource& sheet);

// A tab-separated table: the first row names the key column and then the languages; each
// further row is a key and its strings. In cells "\n", "\t" and "\\" stand for a line feed, a tab
// and a backslash. Empty lines are skipped. Throws std::runtime_error naming the line of a
// row with the wrong number of cells, and the line and column of a cell that is not UTF-8.
TextSheetSource ReadTabSeparated(std::istream& in);

}  // namespace tools
