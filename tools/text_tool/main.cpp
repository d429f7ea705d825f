// ostrel_text: makes and lists ".text" sheets.
//
//   ostrel_text build table.tsv out.text
//   ostrel_text list file.text
//
// build reads a tab-separated table whose first row names the key column and the languages;
// list prints the languages and every row's strings by column (keys are stored only as hashes),
// or the reader's own message and exit code 1 for a file the engine would refuse.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Ui/TextSheet/TextSheetFile.h"
#include "Win/Os/Exception.h"
#include "text_sheet/TextSheetWriter.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: ostrel_text build table.tsv out.text\n       ostrel_text list file.text\n");
    return 2;
}

int Build(const char* tablePath, const char* outPath)
{
    std::ifstream table(tablePath);
    if (!table) {
        std::fprintf(stderr, "ostrel_text: cannot read %s\n", tablePath);
        return 1;
    }
    const std::vector<std::uint8_t> file = tools::WriteTextSheet(tools::ReadTabSeparated(table));
    std::ofstream out(outPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    if (!out) {
        std::fprintf(stderr, "ostrel_text: cannot write %s\n", outPath);
        return 1;
    }
    return 0;
}

// Control characters are shown escaped, so that one row stays one line.
std::string Escaped(const char* text)
{
    std::string out;
    for (; *text != 0; ++text)
        out += *text == '\n' ? std::string("\\n") : *text == '\t' ? std::string("\\t") : std::string(1, *text);
    return out;
}

int List(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "ostrel_text: cannot read %s\n", path);
        return 1;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    const Ostrel::TextSheetFile sheet(bytes.data(), bytes.size(), path);
    std::printf("%s: %u languages, %u rows\n", path, sheet.ColumnCount(), sheet.RowCount());
    for (std::uint32_t c = 0; c < sheet.ColumnCount(); ++c)
        std::printf("  language %u: hash %08X\n", c, sheet.LanguageHash(c));
    for (std::uint32_t row = 0; row < sheet.RowCount(); ++row) {
        std::printf("  key %08X", sheet.KeyHash(row));
        for (std::uint32_t c = 0; c < sheet.ColumnCount(); ++c)
            std::printf("\t%s", Escaped(sheet.String(row, c)).c_str());
        std::printf("\n");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    try {
        if (command == "build" && argc == 4)
            return Build(argv[2], argv[3]);
        if (command == "list" && argc == 3)
            return List(argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ostrel_text: %s\n", error.what());
        return 1;
    }
    return Usage();
}
