// ostrel_text: makes and lists ".text" sheets.
//
//   ostrel_text build table.tsv out.text
//   ostrel_text list file.text
//
// build reads a tab-separated table whose first row names the key column and the languages;
// list prints the languages and every row's strings by column (keys are stored only as hashes),
// or the reader's own message and exit code 1 for a file the engine would refuse.

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Ui/TextSheet/TextSheetFile.h"
#include "command_line/CommandLine.h"
#include "files/Files.h"
#include "text_sheet/TextSheetWriter.h"

namespace {

constexpr const char* kUsage = "usage: ostrel_text build table.tsv out.text\n"
                               "       ostrel_text list file.text\n";

int Build(const std::string& tablePath, const std::string& outPath)
{
    const std::vector<std::uint8_t> bytes = tools::ReadFile(tablePath);
    std::istringstream table(std::string(bytes.begin(), bytes.end()));
    tools::ReplaceFile(outPath, tools::WriteTextSheet(tools::ReadTabSeparated(table)));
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

int List(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = tools::ReadFile(path);
    const Ostrel::TextSheetFile sheet(bytes.data(), bytes.size(), path.c_str());
    std::printf("%s: %u languages, %u rows\n", path.c_str(), sheet.ColumnCount(), sheet.RowCount());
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

int Run(const std::vector<std::string>& args)
{
    if (args.size() == 3 && args[0] == "build")
        return Build(args[1], args[2]);
    if (args.size() == 2 && args[0] == "list")
        return List(args[1]);
    throw tools::xUsage(args.empty() ? "say build or list" : "cannot run \"" + args[0] + "\" with these arguments");
}

}  // namespace

int main(int argc, char** argv)
{
    return tools::RunCommandLine("ostrel_text", kUsage, argc, argv, Run);
}
