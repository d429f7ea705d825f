// Every text of the demo's sheets suits the way its screen lays it out. The menus, the message
// boxes, the message cards and the heads-up display lay their texts out plainly, in one font, so
// a tag there would show as it is written; the cutscenes' lines and the credits are laid out with
// markup, so every tag there must be one the layout knows (a tag it does not know is dropped,
// and whatever it meant to end goes on). Every character must be in the demo's fonts, which show
// '*' for one they lack. And the stores name every item they sell as a player reads it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Ui/Font/Font.h"
#include "Ui/TextSheet/TextSheet.h"
#include "Ui/TextSheet/TextSheetFile.h"
#include "Win/DataFile/DataFile.h"
#include "Win/DataFile/Manager.h"
#include "Win/Hash/Hash.h"
#include "Win/Os/Utf.h"
#include "services/campaign/campaign_table.h"
#include "services/items/items.h"
#include "support/volumes/mounted_volumes.h"

namespace {

using Ostrel::DataFile;

using font_list = std::vector<Ostrel::Reference<Ostrel::Font>>;

// The tags of the layout's markup: bold, italic, both, their ends, and the ten font slots.
bool known_tag(const std::string& tag)
{
    static const std::set<std::string> tags = {"b", "/b", "i", "/i", "bi", "/bi"};
    return tags.count(tag) != 0 || (tag.size() == 1 && tag[0] >= '0' && tag[0] <= '9');
}

// What is wrong with the text laid out with or without markup; empty when nothing is.
std::string fault(const std::string& text, bool markup, const font_list& fonts)
{
    for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
        if (!markup)
            return "a tag in a text laid out plainly";
        const std::size_t end = text.find('>', at);
        if (end == std::string::npos)
            return "a '<' without its '>'";
        if (!known_tag(text.substr(at + 1, end - at - 1)))
            return "the tag " + text.substr(at, end - at + 1) + ", which the layout drops";
    }
    std::size_t at = 0;
    while (at < text.size()) {
        std::uint32_t code = 0;
        const std::size_t used = Ostrel::DecodeUtf8(text.data() + at, text.size() - at, code);
        if (used == 0)
            return "broken UTF-8";
        for (const auto& font : fonts)
            if (code != '\n' && font->FindGlyph(code, 0) == 0)
                return "a character a font lacks: " + text.substr(at, used);
        at += used;
    }
    return {};
}

std::vector<std::string> sheet_texts(const void* data, std::size_t size, const char* name, const char* only_language)
{
    const Ostrel::TextSheetFile sheet(data, size, name);
    std::vector<std::string> texts;
    for (std::uint32_t column = 0; column < sheet.ColumnCount(); ++column) {
        if (only_language != nullptr && sheet.LanguageHash(column) != Ostrel::HashFileName(only_language))
            continue;
        for (std::uint32_t row = 0; row < sheet.RowCount(); ++row)
            texts.push_back(sheet.String(row, column));
    }
    return texts;
}

TEST(DemoTexts, EveryTextSuitsTheWayItsScreenLaysItOut)
{
    ::setenv("OSTREL_RESOURCE_PATH", DEMO_DATA_FOLDER, 1);
    {
        const auto volumes = testsupport::MountVolumes({"boot.vol", "permanent.vol", "front_end.vol"});
        ASSERT_FALSE(DataFile::IsLoading());
        font_list fonts;
        for (const char* name :
             {"DedorivIvodor_BTN_Wide_Small.font", "DedorivIvodor_BTN_Wide_XS.font", "DedorivIvodor_BTN_Wide_XXS.font"})
            fonts.push_back(Ostrel::Font::CreateByName(name));
        // Plain: every language of the two sheets the screens look their texts up in.
        for (const char* name : {"Talvenor.text", "pc.text"}) {
            const DataFile file = DataFile::Open(name);
            for (const std::string& text : sheet_texts(file.Data(), file.Size(), name, nullptr))
                EXPECT_EQ(fault(text, false, fonts), "") << name << ": \"" << text << "\"";
        }
        // Marked up: the credits and the spoken lines of every cutscene of the campaign.
        const DataFile credits = DataFile::Open("credits.txt");
        const std::string credits_text(static_cast<const char*>(credits.Data()), credits.Size());
        EXPECT_EQ(fault(credits_text, true, fonts), "") << "credits.txt";
        for (const tal::campaign_row& row : tal::campaign_table) {
            if (row.kind != tal::campaign_cinematic)
                continue;
            const auto cutscene = testsupport::MountVolumes({tal::cinematic_volume_name(row.name)});
            const DataFile file = DataFile::Open("CinematicDialogs.text");
            for (const std::string& text : sheet_texts(file.Data(), file.Size(), row.name, "English"))
                EXPECT_EQ(fault(text, true, fonts), "") << "cutscene " << row.name << ": \"" << text << "\"";
        }
    }
    EXPECT_FALSE(DataFile::Manager::TryGet()) << "a volume or file was left open";
    ::unsetenv("OSTREL_RESOURCE_PATH");
}

// The store shows each item under the text its id keys: a name of its own within its category,
// never the id itself.
TEST(DemoTexts, EveryItemTheStoresSellHasAPlayersName)
{
    ::setenv("OSTREL_RESOURCE_PATH", DEMO_DATA_FOLDER, 1);
    {
        const auto volumes = testsupport::MountVolumes({"boot.vol"});
        ASSERT_FALSE(DataFile::IsLoading());
        const auto sheet = Ostrel::TextSheet::CreateByName("Talvenor.text");
        for (int category = 0; category < tal::item_category_count(); ++category) {
            if (!tal::is_wearable_category(category) && category != tal::chip_category)
                continue;
            std::set<std::string> names;
            for (int item = 0; item < tal::item_count(category); ++item) {
                const char* id = tal::get_item(category, item)->id;
                ASSERT_TRUE(sheet->HasKey(id)) << id;
                const std::string name = sheet->Lookup(id, "English");
                EXPECT_NE(name, id);
                EXPECT_TRUE(names.insert(name).second) << tal::item_category_name(category) << ": " << name;
            }
        }
    }
    ::unsetenv("OSTREL_RESOURCE_PATH");
}

}  // namespace
