// The text tool's build: a table of UTF-8 cells makes a sheet that lists them as they were; a cell
// that is not UTF-8 is refused by the line and the column a person finds it at in the table, and
// an earlier sheet is left as it was.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/data_folder.h"
#include "support/run_program.h"

namespace {

class TextTool : public testing::Test {
protected:
    testsupport::ProgramResult Text(const std::string& arguments) const
    {
        return testsupport::RunProgram(std::string(OSTREL_TEXT) + " " + arguments);
    }

    std::string Path(const std::string& name) const { return (m_folder.Path() / name).string(); }

    void Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(Path(name), std::ios::binary) << text;
    }

    std::string Read(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    const testsupport::DataFolder m_folder{"text_tool"};
};

TEST_F(TextTool, BuildsASheetOfUtf8Cells)
{
    Write("table.tsv", "key\tEnglish\tFrench\ncafe\tCoffee \xe2\x80\x94 hot\tCaf\xc3\xa9\n");
    const auto [status, output] = Text("build " + Path("table.tsv") + " " + Path("out.text"));
    ASSERT_EQ(status, 0) << output;
    const auto [listed, listing] = Text("list " + Path("out.text"));
    EXPECT_EQ(listed, 0) << listing;
    EXPECT_THAT(listing, testing::HasSubstr("\tCoffee \xe2\x80\x94 hot\tCaf\xc3\xa9\n"));
}

TEST_F(TextTool, RefusesACellThatIsNotUtf8ByItsLineAndColumn)
{
    const struct {
        const char* table;
        const char* cell;
    } cases[] = {
        // The empty line is counted, as an editor counts it.
        {"key\tEnglish\tFrench\n\nhello\tHello\tBonjour\ncafe\tCafe\tCaf\xe9\n", "line 4, column 3 (French)"},
        {"key\tEnglish\r\nhello\tHello\r\n\x80oops\tOops\r\n", "line 3, column 1"},
        {"key\tEngl\xff\n", "line 1, column 2"},
        // A sequence the cell ends inside.
        {"key\tEnglish\ndash\tcut \xe2\x80\n", "line 2, column 2 (English)"},
    };
    for (const auto& c : cases) {
        Write("table.tsv", c.table);
        Write("out.text", "an earlier sheet");
        const auto [status, output] = Text("build " + Path("table.tsv") + " " + Path("out.text"));
        EXPECT_EQ(status, 1) << c.cell;
        EXPECT_EQ(output, "ostrel_text: text sheet: " + std::string(c.cell) + " is not valid UTF-8\n");
        EXPECT_EQ(Read("out.text"), "an earlier sheet") << c.cell;
    }
}

}  // namespace
