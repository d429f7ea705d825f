/*
 * Checks key lookup in two text sheets, one read through localize and the other through
 * localize_pc. Each test writes its sheets to a data folder first, because make_localization loads
 * them both when it is called.
 */
#include "services/localization/localization.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "Win/File/File.h"
#include "engine/Ui/Support/ui_fixtures.h"
#include "text_sheet/TextSheetWriter.h"

namespace {

// Turns a tab-separated table, with the languages in its first row, into the bytes of a text
// sheet.
std::vector<std::uint8_t> sheet(const std::string& table)
{
    std::istringstream in(table);
    return tools::WriteTextSheet(tools::ReadTabSeparated(in));
}

class Localization : public testing::Test {
protected:
    // English is the third column in one sheet and the second in the other, so a lookup has to
    // find it by its heading and not by a fixed place.
    void write_both()
    {
        folder.Write("Talvenor.text", sheet("key\tFrench\tEnglish\n"
                                            "menu_start\tCommencer\tStart\n"
                                            "save_corrupt\tAbime\tThe save is damaged\n"));
        folder.Write("pc.text", sheet("key\tEnglish\n"
                                      "prompt_jump\tPress Space\n"));
    }

    Ostrel::Testing::DataFolder folder;
};

TEST_F(Localization, LooksKeysUpInTheEnglishColumnOfEachSheet)
{
    write_both();
    auto texts = tal::make_localization();
    struct lookup_case {
        const char* (*lookup)(const tal::localization*, const char*);
        const char* key;
        const char* text;
    };
    const lookup_case cases[] = {
        {tal::localize, "menu_start", "Start"},
        {tal::localize, "MENU_START", "Start"},
        {tal::localize, "Save_Corrupt", "The save is damaged"},
        {tal::localize, "prompt_jump", "<String not found>"},
        {tal::localize_pc, "prompt_jump", "Press Space"},
        {tal::localize_pc, "PROMPT_JUMP", "Press Space"},
        {tal::localize_pc, "menu_start", "<String not found>"},
    };
    for (const lookup_case& c : cases)
        EXPECT_STREQ(c.lookup(texts.get(), c.key), c.text) << c.key;
}

TEST_F(Localization, SheetWithoutEnglishGivesTheMissingLanguageText)
{
    write_both();
    // Replaces the sheet just written. Loading still succeeds, and the missing column shows up at
    // lookup.
    folder.Write("pc.text", sheet("key\tFrench\nprompt_jump\tAppuyez\n"));
    auto texts = tal::make_localization();
    EXPECT_STREQ(tal::localize_pc(texts.get(), "prompt_jump"), "<Localization not found>");
}

TEST_F(Localization, MissingSheetThrows)
{
    // With pc.text absent, make_localization itself throws.
    folder.Write("Talvenor.text", sheet("key\tEnglish\na\tb\n"));
    EXPECT_THROW(tal::make_localization(), Ostrel::File::xBase);
}

}  // namespace
