// Text sheets written by the kit: lookup by key and language in any letter case, the two
// placeholders and their order, the shared sheet per file, the tab-separated source, and the
// checks that refuse a sheet whose tables or strings do not fit.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "Ui/TextSheet/TextSheet.h"
#include "Win/Hash/Hash.h"
#include "Win/Os/Exception.h"
#include "engine/Ui/Support/ui_fixtures.h"
#include "text_sheet/TextSheetWriter.h"

namespace Ostrel {
namespace {

using testing::HasSubstr;
using testing::StrEq;

// The doubled backslashes put the two characters \n and \t into the table text, so turning them
// into a line break and a tab is the reader's work. The "empty" row keeps its key with an empty
// English cell, to tell an empty string from a missing one.
tools::TextSheetSource Sheet()
{
    std::istringstream table("key\tEnglish\tFrench\n"
                             "menu_start\tStart\tCommencer\n"
                             "menu_quit\tQuit\tQuitter\n"
                             "empty\t\tvide\n"
                             "two_lines\tOne\\nTwo\tUn\\tDeux\n");
    return tools::ReadTabSeparated(table);
}

class TextSheetTest : public testing::Test {
protected:
    // Reuses one file name, and a sheet that is still held is shared by name. A test that opens
    // different bytes here must first let go of the earlier sheet.
    Reference<TextSheet> Open(const std::vector<std::uint8_t>& bytes)
    {
        folder.Write("sheet.text", bytes);
        return TextSheet::CreateByName("sheet.text");
    }

    Testing::DataFolder folder;
};

TEST_F(TextSheetTest, LookupByKeyAndLanguage)
{
    const Reference<TextSheet> sheet = Open(tools::WriteTextSheet(Sheet()));
    struct Case {
        const char* key;
        const char* language;
        const char* expected;
    };
    // The language is settled before the key: "no_such_key" in German reports the missing
    // language, and the missing key shows up only under a language the sheet has.
    const Case cases[] = {
        {"menu_start", "English", "Start"},
        {"menu_start", "French", "Commencer"},
        {"MENU_Quit", "english", "Quit"},
        {"two_lines", "English", "One\nTwo"},
        {"two_lines", "French", "Un\tDeux"},
        {"empty", "English", ""},
        {"menu_start", "German", "<Localization not found>"},
        {"no_such_key", "German", "<Localization not found>"},
        {"no_such_key", "English", "<String not found>"},
    };
    for (const Case& c : cases)
        EXPECT_THAT(sheet->Lookup(c.key, c.language), StrEq(c.expected)) << c.key << " / " << c.language;
    // The hashed form takes HashFileName of both the key and the language.
    EXPECT_THAT(sheet->LookupHashed(HashFileName("menu_quit"), HashFileName("French")), StrEq("Quitter"));
    EXPECT_TRUE(sheet->HasKey("Menu_Start"));
    EXPECT_FALSE(sheet->HasKey("menu_stop"));
}

TEST_F(TextSheetTest, OneSharedSheetPerFile)
{
    const std::vector<std::uint8_t> bytes = tools::WriteTextSheet(Sheet());
    Reference<TextSheet> first = Open(bytes);
    const Reference<TextSheet> second = TextSheet::CreateByName("Sheet.TEXT");
    EXPECT_EQ(first.Get(), second.Get());
    // The two references are the ones held here, so the sharing itself adds none to the count.
    EXPECT_EQ(second->ReferenceCount(), 2u);
    first.Reset();
    EXPECT_EQ(second->ReferenceCount(), 1u);
    EXPECT_THAT(second->Lookup("menu_quit", "English"), StrEq("Quit"));
}

TEST_F(TextSheetTest, SheetsWhoseTablesOrStringsDoNotFitAreRefusedByName)
{
    const std::vector<std::uint8_t> good = tools::WriteTextSheet(Sheet());
    // Works on a copy of the good file, so the cases do not build on one another's damage.
    const auto patched = [&](std::size_t at, std::uint32_t value) {
        std::vector<std::uint8_t> file = good;
        std::memcpy(&file[at], &value, 4);
        return file;
    };
    // The word at byte 24 is the offset of the rows, needed below to reach a string offset inside
    // the first row.
    std::uint32_t rows;
    std::memcpy(&rows, &good[24], 4);
    // Dropping the trailing zeros takes away the last string's terminator, so that string runs up
    // to the end of the file.
    std::vector<std::uint8_t> unterminated = good;
    while (unterminated.back() == 0)
        unterminated.pop_back();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        const char* message;
    };
    // The rows case starts the table 4 bytes before the end: the offset itself is inside the file,
    // but the rows do not fit behind it. The string case points 10 bytes past the end.
    const Case cases[] = {
        {"short", std::vector<std::uint8_t>(good.begin(), good.begin() + 20), "too short for its header"},
        {"language list outside", patched(12, std::uint32_t(good.size())), "language list"},
        {"rows outside", patched(24, std::uint32_t(good.size() - 4)), "rows"},
        {"string past the end", patched(rows + 4, std::uint32_t(good.size() + 10)), "is not ended inside"},
        {"last string unterminated", unterminated, "is not ended inside"},
    };
    for (const Case& c : cases) {
        folder.Write("bad.text", c.file);
        try {
            TextSheet::CreateByName("bad.text");
            // ADD_FAILURE records the failure and goes on, so one accepted sheet does not hide the
            // remaining cases.
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const Exception& error) {
            EXPECT_THAT(error.what(), HasSubstr("\"bad.text\"")) << c.what;
            EXPECT_THAT(error.what(), HasSubstr(c.message)) << c.what;
        }
    }
}

TEST(TextSheetWriterTest, RefusesWhatASheetCannotHold)
{
    std::istringstream ragged("key\tEnglish\tFrench\nok\ta\tb\nshort\tonly\n");
    // The inner catch checks the message and throws again, so that EXPECT_THROW still sees the
    // exception and its type.
    EXPECT_THROW(
        {
            try {
                tools::ReadTabSeparated(ragged);
            } catch (const std::runtime_error& error) {
                EXPECT_THAT(error.what(), HasSubstr("line 3"));
                throw;
            }
        },
        std::runtime_error);
    // The second key now differs from "menu_start" in letter case alone. Lookup ignores case, so
    // the two would be the same key and the writer has to refuse them.
    tools::TextSheetSource twice = Sheet();
    twice.keys[1] = "MENU_START";
    EXPECT_THROW(tools::WriteTextSheet(twice), std::runtime_error);
}

}  // namespace
}  // namespace Ostrel
